// The ways a shown window loses the pointer while a button is held, as the window system and the
// desktop cause them, and the way back to a shown, active window.
#pragma once

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <QApplication>
#include <QGuiApplication>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <string>
#include <vector>

enum class WindowLoss { Hidden, Minimised, Unmapped, Deactivated };

inline std::string NameOf(WindowLoss loss) {
  switch (loss) {
    case WindowLoss::Hidden:
      return "hidden";
    case WindowLoss::Minimised:
      return "minimised";
    case WindowLoss::Unmapped:
      return "unmapped";
    default:
      return "deactivated";
  }
}

class WindowLosses {
 public:
  WindowLosses() { elsewhere_.resize(50, 50); }

  // The losses this platform can cause. Only an X server unmaps a window behind the program's
  // back (a desktop switching workspaces, or xdotool); the offscreen platform cannot, so the
  // tests that take these losses also run under Xvfb (the x11. tests of CTest).
  static std::vector<WindowLoss> Available() {
    if (!X11()) return {WindowLoss::Hidden, WindowLoss::Minimised, WindowLoss::Deactivated};
    return {WindowLoss::Hidden, WindowLoss::Minimised, WindowLoss::Unmapped,
            WindowLoss::Deactivated};
  }

  void Lose(QWidget& window, WindowLoss loss) {
    switch (loss) {
      case WindowLoss::Hidden:
        window.hide();
        break;
      case WindowLoss::Minimised:
        window.showMinimized();
        break;
      case WindowLoss::Unmapped:
        if (!SetMapped(window, false)) ADD_FAILURE() << "the window was not unmapped";
        break;
      case WindowLoss::Deactivated:
        elsewhere_.show();
        elsewhere_.activateWindow();
        QApplication::setActiveWindow(&elsewhere_);
        break;
    }
    QCoreApplication::processEvents();
  }

  // The window shown, mapped and active again; false when it does not come back.
  bool Restore(QWidget& window) {
    elsewhere_.hide();
    window.showNormal();
    if (!window.windowHandle()->isExposed() && X11() && !SetMapped(window, true)) return false;
    window.activateWindow();
    QApplication::setActiveWindow(&window);
    return QTest::qWaitForWindowExposed(&window);
  }

 private:
  // The connection to the X server the windows live on, if they do.
  static xcb_connection_t* X11() {
    if (QGuiApplication::platformName() != "xcb") return nullptr;
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
  }

  // Maps or unmaps the window through the X server itself, and waits until Qt has seen it.
  static bool SetMapped(QWidget& window, bool mapped) {
    xcb_connection_t* connection = X11();
    const auto id = static_cast<xcb_window_t>(window.winId());
    if (mapped)
      xcb_map_window(connection, id);
    else
      xcb_unmap_window(connection, id);
    xcb_flush(connection);
    return QTest::qWaitFor([&] { return window.windowHandle()->isExposed() == mapped; }, 5000);
  }

  QWidget elsewhere_;  // another window of the program, to take the focus
};
