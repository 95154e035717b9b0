// Who gets the pointer in the windows that hold controls: the rules of control.h, kept in one
// place (pointer_router.cpp).
#pragma once

#include <QPoint>
#include <QPointF>

// Puts the pointer rules in force for the application's windows that hold controls. Called
// once, after the QApplication exists and before the first window shows.
void InstallPointerRouter();
// Whether a mouse button pressed in a window that holds controls is held (a drag, a rubber
// band). A button pressed elsewhere and held over the window is not counted.
bool PointerButtonsHeld();

// The pixel a pointer position lies in: positions are floored, here and in the router's choice
// of the widget, so that a fractional position (a scaled screen) never falls outside the control
// that was chosen for it.
QPoint PixelAt(QPointF p);
