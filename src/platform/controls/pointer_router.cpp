#include "platform/controls/pointer_router.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QWindow>
#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <utility>

#include "platform/controls/control.h"
#include "platform/controls/pointer_pixel.h"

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
// remembers which widget each held button was pressed on. Qt grabs the pointer for the widget
// that got the first button pressed, whatever the button, until every button is up; here only a
// left press captures, and without a capture every event goes to the widget under the pointer.
// Only a press begins anything: a release reaches the widget only when that button was pressed
// on it, and a move brings the held buttons only to a widget that got the press of one of them;
// elsewhere it is a move with no button held. So a button pressed outside the window (or in a
// dialog that closed on the press) and released over a control neither clicks nor paints.
//
// Each event is decided when it reaches its window; Qt then delivers it as usual (with its enter
// and leave bookkeeping) when it picks the same widget with the same buttons, and otherwise it
// is sent to the chosen widget instead. A move or release that Qt drops, having forgotten its
// grab (the grabbing widget was hidden), is sent to the chosen widget too.
//
// When the window loses the pointer while buttons are held (hidden, minimised, unmapped,
// deactivated, Qt's grab taken away, the pointer seen in another window, or a button found up
// or pressed again without its release), their releases will never come: every held button is
// forgotten at once, and a capturing control ends its gesture through Control::LoseCapture.
class PointerRouter : public QObject {
 public:
  static PointerRouter* instance() { return instance_; }
  static void install() {
    if (instance_) return;
    instance_ = new PointerRouter(qApp);
    qApp->installEventFilter(instance_);
  }

  bool buttonsHeld() const {
    return std::any_of(pressedOn_.begin(), pressedOn_.end(),
                       [](const QPointer<QWidget>& w) { return !w.isNull(); });
  }

 protected:
  bool eventFilter(QObject* object, QEvent* event) override {
    if (buttonsHeld() && losesPointer(object, event)) loseButtons();
    if (!IsPointerEvent(event->type())) return false;
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (object->isWindowType()) {
      const int serial = ++serial_;
      if (!decide(static_cast<QWindow*>(object), mouse, serial)) return false;
      object->event(event);  // Qt's own delivery, through the widget branch below
      if (decision_ && decision_->serial == serial) {
        const Decision decision = *std::exchange(decision_, std::nullopt);
        // A press Qt keeps back is the first half of a double click, delivered as one.
        if (decision.target && !IsPress(event->type()))
          send(decision.target, mouse, decision.global, decision.buttons);
      }
      return true;
    }
    if (!object->isWidgetType() || !event->spontaneous() || !isDecided(mouse)) return false;
    const Decision decision = *std::exchange(decision_, std::nullopt);
    // Qt's own delivery where it picks the same widget at the same position with the same
    // buttons; otherwise the event goes to the chosen widget at the position the window got.
    if (decision.target == object && decision.global == mouse->globalPosition() &&
        decision.buttons == mouse->buttons())
      return false;
    mouse->accept();
    if (decision.target) send(decision.target, mouse, decision.global, decision.buttons);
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
    Qt::MouseButtons buttons;  // the held buttons the target is told of
  };

  static constexpr std::array<Qt::MouseButton, 3> kButtons{Qt::LeftButton, Qt::RightButton,
                                                           Qt::MiddleButton};

  static void send(QWidget* target, const QMouseEvent* mouse, QPointF global,
                   Qt::MouseButtons buttons) {
    QMouseEvent routed(mouse->type(), target->mapFromGlobal(global), mouse->scenePosition(), global,
                       mouse->button(), buttons, mouse->modifiers(), mouse->pointingDevice());
    QCoreApplication::sendEvent(target, &routed);
  }

  // The widget the held `button` was pressed on; nothing when it is up or other than these.
  QPointer<QWidget>* pressedOn(Qt::MouseButton button) {
    for (std::size_t i = 0; i < kButtons.size(); ++i)
      if (kButtons[i] == button) return &pressedOn_[i];
    return nullptr;
  }
  QWidget* capture() const { return pressedOn_[0]; }

  Qt::MouseButtons remembered() const {
    Qt::MouseButtons buttons;
    for (std::size_t i = 0; i < kButtons.size(); ++i)
      if (pressedOn_[i]) buttons |= kButtons[i];
    return buttons;
  }

  bool pressedOnAny(const QWidget* widget, Qt::MouseButtons buttons) const {
    for (std::size_t i = 0; i < kButtons.size(); ++i)
      if ((buttons & kButtons[i]) && pressedOn_[i] == widget) return true;
    return false;
  }

  // The window the held buttons were pressed in.
  QWidget* heldWindow() const {
    for (const QPointer<QWidget>& widget : pressedOn_)
      if (widget) return widget->window();
    return nullptr;
  }

  bool losesPointer(QObject* object, const QEvent* event) const {
    QWidget* window = heldWindow();
    const auto isHeldWidget = [&] {
      return std::any_of(pressedOn_.begin(), pressedOn_.end(),
                         [&](const QPointer<QWidget>& w) { return w == object; });
    };
    switch (event->type()) {
      case QEvent::Hide:
      case QEvent::WindowDeactivate:
        return object == window || isHeldWidget();
      case QEvent::WindowStateChange:
        return object == window && window->isMinimized();
      case QEvent::UngrabMouse:
        return object == window || isHeldWidget() || object == window->windowHandle();
      case QEvent::Expose:  // unmapped by the window system: nothing of it shows any more
        return object == window->windowHandle() && !window->windowHandle()->isExposed();
      default:
        return false;
    }
  }

  void loseButtons() {
    const QPointer<QWidget> lost = capture();
    pressedOn_ = {};
    decision_.reset();
    if (auto* control = qobject_cast<Control*>(lost.data())) control->LoseCapture();
  }

  bool decide(const QWindow* window, const QMouseEvent* event, int serial) {
    decision_.reset();
    QWidget* top = TopLevelOf(window);
    const QEvent::Type type = event->type();
    const Qt::MouseButton button = event->button();
    const bool release = type == QEvent::MouseButtonRelease;
    // Held buttons whose releases were lost: the pointer shows up in another window (a box
    // opened meanwhile), a remembered button is up without its release having come, or one is
    // pressed again.
    const Qt::MouseButtons down = event->buttons() | (release ? button : Qt::NoButton);
    QPointer<QWidget>* slot = pressedOn(button);
    if ((heldWindow() && heldWindow() != top) || (remembered() & ~down) ||
        (type == QEvent::MouseButtonPress && slot && *slot))
      loseButtons();
    if (!top || QApplication::activePopupWidget() || !top->findChild<Control*>()) return false;
    QWidget* under = top->childAt(PixelAt(event->position()));
    QWidget* target = capture() ? capture() : under ? under : top;
    if (IsPress(type) && slot) *slot = target;
    if (release) {
      // Ended before the release is handled, so that a dialog opened by a click sees no capture.
      if (!slot || *slot != target) target = nullptr;  // not pressed there: it reaches no widget
      if (slot) *slot = nullptr;
    }
    const Qt::MouseButtons told = target && (release || pressedOnAny(target, event->buttons()))
                                      ? event->buttons()
                                      : Qt::NoButton;
    decision_ = Decision{serial, type, button, event->globalPosition(), target, told};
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
  // By button (left, right, middle): the widget its press went to while it is held. The left
  // one is the capture.
  std::array<QPointer<QWidget>, 3> pressedOn_;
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
