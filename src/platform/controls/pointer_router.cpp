#include "platform/controls/pointer_router.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QWindow>
#include <cmath>
#include <optional>
#include <utility>

#include "platform/application.h"
#include "platform/controls/control.h"

QPoint PixelAt(QPointF p) {
  return {static_cast<int>(std::floor(p.x())), static_cast<int>(std::floor(p.y()))};
}

namespace {

bool IsPointerEvent(QEvent::Type type) {
  return type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
         type == QEvent::MouseMove || type == QEvent::MouseButtonDblClick;
}

bool IsPress(QEvent::Type type) {
  return type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick;
}

QWidget* TopLevelOf(const QWindow* window) {
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (widget->windowHandle() == window) return widget;
  return nullptr;
}

// Decides who gets the pointer in the windows that hold controls, and is the one place that
// holds the capture. Qt grabs the pointer for the widget that got the first button pressed,
// whatever the button, until every button is up; here only a left press captures, and without a
// capture every event goes to the widget under the pointer. Each event is decided when it
// reaches its window; Qt then delivers it as usual (with its enter and leave bookkeeping) when it
// picks the same widget, and otherwise it is sent to the chosen widget instead. A move or release
// that Qt drops, having forgotten its grab (the grabbing widget was hidden), is sent to the
// chosen widget too.
//
// A capture whose window loses the pointer (hidden, minimised, deactivated, or Qt's grab taken
// away) ends as a cancelled gesture: the release will never come, so the capturing control is
// told through OnCaptureLost instead, and the next press starts afresh.
class PointerRouter : public QObject {
 public:
  static PointerRouter* instance() { return instance_; }
  static void install() {
    if (instance_) return;
    instance_ = new PointerRouter(qApp);
    qApp->installEventFilter(instance_);
  }

  bool buttonsHeld() const { return held_ != Qt::NoButton; }

 protected:
  bool eventFilter(QObject* object, QEvent* event) override {
    if (capture_ && losesPointer(object, event)) cancelCapture();
    if (!IsPointerEvent(event->type())) return false;
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (object->isWindowType()) {
      const int serial = ++serial_;
      if (!decide(static_cast<QWindow*>(object), mouse, serial)) return false;
      object->event(event);  // Qt's own delivery, through the widget branch below
      if (decision_ && decision_->serial == serial) {
        const QPointer<QWidget> target = std::exchange(decision_, std::nullopt)->target;
        // A press Qt keeps back is the first half of a double click, delivered as one.
        if (target && !IsPress(event->type())) send(target, mouse, mouse->globalPosition());
      }
      return true;
    }
    if (!object->isWidgetType() || !event->spontaneous() || !isDecided(mouse)) return false;
    const Decision decision = *std::exchange(decision_, std::nullopt);
    // Qt's own delivery where it picks the same widget at the same position; otherwise the event
    // goes to the chosen widget at the position the window got.
    if (decision.target == object && decision.global == mouse->globalPosition()) return false;
    mouse->accept();
    if (decision.target) send(decision.target, mouse, decision.global);
    return true;
  }

 private:
  using QObject::QObject;

  struct Decision {
    int serial;
    QEvent::Type type;
    Qt::MouseButton button;
    QPointF global;
    QPointer<QWidget> target;
  };

  static void send(QWidget* target, const QMouseEvent* mouse, QPointF global) {
    QMouseEvent routed(mouse->type(), target->mapFromGlobal(global), mouse->scenePosition(), global,
                       mouse->button(), mouse->buttons(), mouse->modifiers(),
                       mouse->pointingDevice());
    QCoreApplication::sendEvent(target, &routed);
  }

  bool losesPointer(QObject* object, const QEvent* event) const {
    QWidget* window = capture_->window();
    switch (event->type()) {
      case QEvent::Hide:
      case QEvent::WindowDeactivate:
        return object == window || object == capture_;
      case QEvent::WindowStateChange:
        return object == window && window->isMinimized();
      case QEvent::UngrabMouse:
        return object == window || object == capture_ || object == window->windowHandle();
      case QEvent::Expose:  // unmapped by the window system: nothing of it shows any more
        return object == window->windowHandle() && !window->windowHandle()->isExposed();
      default:
        return false;
    }
  }

  void cancelCapture() {
    const QPointer<QWidget> lost = std::exchange(capture_, nullptr);
    held_ = Qt::NoButton;
    cancelled_ = true;
    decision_.reset();
    if (auto* control = qobject_cast<Control*>(lost.data()); control && control->OnCaptureLost)
      RunGuarded([&] { control->OnCaptureLost(); });
  }

  bool decide(const QWindow* window, const QMouseEvent* event, int serial) {
    decision_.reset();
    QWidget* top = TopLevelOf(window);
    // A capture ends when the pointer is seen in another window (a modal box opened meanwhile).
    if (capture_ && capture_->window() != top) capture_ = nullptr;
    if (!top || QApplication::activePopupWidget() || !top->findChild<Control*>()) return false;
    const bool left = event->button() == Qt::LeftButton;
    // A left press with no other button held cannot belong to a capture: one still held lost its
    // release.
    if (capture_ && left && event->type() == QEvent::MouseButtonPress &&
        event->buttons() == Qt::LeftButton) {
      cancelCapture();
      cancelled_ = false;  // this press starts the next gesture
    }
    held_ = event->buttons();
    // The rest of a cancelled drag (moves while its left button is still down, and its release)
    // reaches no control; other buttons go on as usual.
    if (cancelled_ && !(event->buttons() & Qt::LeftButton) &&
        !(left && event->type() == QEvent::MouseButtonRelease))
      cancelled_ = false;
    if (cancelled_ && (event->type() == QEvent::MouseMove || left)) {
      decision_ = Decision{serial, event->type(), event->button(), event->globalPosition(), nullptr};
      return true;
    }
    QWidget* under = top->childAt(PixelAt(event->position()));
    QWidget* target = capture_ ? capture_.data() : under ? under : top;
    if (left && event->type() != QEvent::MouseButtonRelease) capture_ = target;
    // Ended before the release is handled, so that a dialog opened by a click sees no capture.
    if (left && event->type() == QEvent::MouseButtonRelease) capture_ = nullptr;
    decision_ = Decision{serial, event->type(), event->button(), event->globalPosition(), target};
    return true;
  }

  // Qt hands the widget a copy of the window's event, its global position possibly rounded to a
  // whole pixel: the same event is within a pixel of the decided one.
  bool isDecided(const QMouseEvent* event) const {
    if (!decision_ || decision_->type != event->type() || decision_->button != event->button())
      return false;
    const QPointF apart = decision_->global - event->globalPosition();
    return std::abs(apart.x()) < 1 && std::abs(apart.y()) < 1;
  }

  static inline PointerRouter* instance_ = nullptr;
  QPointer<QWidget> capture_;
  Qt::MouseButtons held_ = Qt::NoButton;
  bool cancelled_ = false;
  std::optional<Decision> decision_;
  int serial_ = 0;
};

}  // namespace

void InstallPointerRouter() {
  PointerRouter::install();
}

bool PointerButtonsHeld() {
  return PointerRouter::instance() && PointerRouter::instance()->buttonsHeld();
}
