#include "platform/desktop_integration.h"

#include <QGuiApplication>

#include "platform/accessibility/accessible_control.h"

void JoinDesktop() {
  const QString id = QString::fromLatin1(kDesktopFileId);
  // The Wayland app id comes from the desktop file name; the X11 window class from the
  // application name (its instance stays the program's name).
  QGuiApplication::setDesktopFileName(id);
  QCoreApplication::setApplicationName(id);
  InstallAccessibleControls();
}
