#include "platform/desktop_integration.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include "platform/accessibility/accessible_control.h"

namespace {

constexpr Qt::WindowStates kEnlarged = Qt::WindowMaximized | Qt::WindowFullScreen;

class FixedSizeKeeper : public QObject {
 public:
  explicit FixedSizeKeeper(QWidget* window)
      : QObject(window),
        window_(window),
        wayland_(QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
    Watch();
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != window_) return false;
    if (wayland_ && event->type() == QEvent::WinIdChange) Watch();
    if (!wayland_ && event->type() == QEvent::WindowStateChange &&
        (window_->windowState() & kEnlarged)) {
      // After the change has been delivered, so that the platform window takes the undo too.
      QTimer::singleShot(0, window_, [window = window_] {
        window->setWindowState(window->windowState() & ~kEnlarged);
      });
    }
    return false;
  }

 private:
  // On Wayland the request is already on its way when the state changes, and it cannot be
  // withdrawn. Once Qt has acknowledged the compositor's maximised configure, every frame must
  // have the compositor's size (weston ends the client otherwise), Qt keeps the fixed size, and
  // a request to unmaximise made before the next frame may get no answer at all. So the
  // window's surface is given up at once, before it can be configured or drawn again, and the
  // window comes back on a new one in its normal state.
  void Watch() {
    QWindow* handle = window_->windowHandle();
    if (!wayland_ || !handle || handle == watched_) return;
    watched_ = handle;
    connect(handle, &QWindow::windowStateChanged, this, [this, handle](Qt::WindowState state) {
      if (!(state & kEnlarged)) return;
      const bool shown = window_->isVisible();
      if (shown) window_->hide();
      // Qt's title bar asks the QWindow alone, which the widget does not hear of.
      window_->setWindowState(window_->windowState() & ~kEnlarged);
      handle->setWindowStates(handle->windowStates() & ~kEnlarged);
      if (shown) window_->show();
    });
  }

  QWidget* window_;
  const bool wayland_;
  QPointer<QWindow> watched_;
};

}  // namespace

void JoinDesktop() {
  const QString id = QString::fromLatin1(kDesktopFileId);
  // The Wayland app id comes from the desktop file name; the X11 window class from the
  // application name (its instance stays the program's name).
  QGuiApplication::setDesktopFileName(id);
  QCoreApplication::setApplicationName(id);
  InstallAccessibleControls();
}

void KeepFixedSize(QWidget* window) {
  window->installEventFilter(new FixedSizeKeeper(window));
}
