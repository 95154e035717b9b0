// Who gets the pointer in the windows that hold controls: the rules of control.h, kept in one
// place (pointer_router.cpp).
#pragma once

// Puts the pointer rules in force for the application's windows that hold controls. Called
// once, after the QApplication exists and before the first window shows.
void InstallPointerRouter();
// Whether a mouse button pressed in a window that holds controls is held (a drag, a rubber
// band). A button pressed elsewhere and held over the window is not counted.
bool PointerButtonsHeld();
