// What the desktop and its assistive technology need from the running editor: its desktop
// file's id (the Wayland app id and the X11 window class that docks, task switchers and
// portals match to io.github.icondraw.icondraw.desktop) and the controls' accessible
// interfaces.
#pragma once

inline constexpr const char* kDesktopFileId = "io.github.icondraw.icondraw";

// Call once the application object exists, before the window is made.
void JoinDesktop();
