#include "platform/desktop_integration.h"

#include <QEvent>
#include <QGuiApplication>
#include <QTimer>
#include <QWidget>

#include "platform/accessibility/accessible_control.h"

namespace {

class FixedSizeKeeper : public QObject {
 public:
  explicit FixedSizeKeeper(QWidget* window) : QObject(window), window_(window) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == window_ && event->type() == QEvent::WindowStateChange &&
        (window_->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))) {
      // After the change has been delivered, so that the platform window takes the undo too.
      QTimer::singleShot(0, window_, [window = window_] {
        window->setWindowState(window->windowState() &
                               ~(Qt::WindowMaximized | Qt::WindowFullScreen));
      });
    }
    return false;
  }

 private:
  QWidget* window_;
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
