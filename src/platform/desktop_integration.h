// What the desktop and its assistive technology need from the running editor: its desktop
// file's id (the Wayland app id and the X11 window class that docks, task switchers and
// portals match to io.github.icondraw.icondraw.desktop) and the controls' accessible
// interfaces.
#pragma once

class QWidget;

inline constexpr const char* kDesktopFileId = "io.github.icondraw.icondraw";

// Call once the application object exists, before the window is made.
void JoinDesktop();

// Keeps a window of fixed size (minimum = maximum) from being maximised or made full-screen: a
// window manager or a client-side decoration that asks for it (Qt's own on Wayland shows a
// maximise button whatever the window's size limits) gets the normal state back at once. On
// Wayland the window is shown again on a new surface, which the compositor never maximised.
void KeepFixedSize(QWidget* window);
