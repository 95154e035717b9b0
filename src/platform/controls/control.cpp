/*
 * Turns Qt's mouse events into handler calls. It relies on the router for which control gets an
 * event and keeps no record of presses itself, so a left release becomes a click by its position
 * alone. Events are accepted before any handler is looked at, which keeps them from reaching the
 * parent.
 */
#include "platform/controls/control.h"

#include <QApplication>
#include <QMouseEvent>
#include <optional>

#include "platform/application.h"
#include "platform/controls/pointer_pixel.h"

namespace {

ShiftState ShiftOf(const QMouseEvent* event) {
  ShiftState shift = 0;
  const Qt::KeyboardModifiers keys = event->modifiers();
  if (keys & Qt::ShiftModifier) shift |= ssShift;
  if (keys & Qt::ControlModifier) shift |= ssCtrl;
  if (keys & Qt::AltModifier) shift |= ssAlt;
  // Qt's buttons() is the state after the event: a press includes its own button, a release no
  // longer does.
  const Qt::MouseButtons buttons = event->buttons();
  if (buttons & Qt::LeftButton) shift |= ssLeft;
  if (buttons & Qt::RightButton) shift |= ssRight;
  if (buttons & Qt::MiddleButton) shift |= ssMiddle;
  return shift;
}

std::optional<MouseButton> ButtonOf(const QMouseEvent* event) {
  switch (event->button()) {
    case Qt::LeftButton:
      return MouseButton::Left;
    case Qt::RightButton:
      return MouseButton::Right;
    case Qt::MiddleButton:
      return MouseButton::Middle;
    // Other buttons, such as the side ones, give no value, and their presses and releases run no
    // handler.
    default:
      return std::nullopt;
  }
}

}  // namespace

Control::Control(QWidget* parent) : QWidget(parent) {
  // Without tracking, Qt sends moves only while a button is held.
  setMouseTracking(true);
  setFocusPolicy(Qt::NoFocus);
}

QColor Control::ParentColour() const {
  return parentWidget() ? parentWidget()->palette().color(QPalette::Window) : QColor(Qt::white);
}

void Control::LoseCapture() {
  if (OnCaptureLost) RunGuarded([&] { OnCaptureLost(); });
}

// Every pointer event that reaches a control is its own: the router has chosen it, the control
// under the pointer or the one holding the capture.
void Control::mousePressEvent(QMouseEvent* event) {
  event->accept();
  const auto button = ButtonOf(event);
  const QPoint p = PixelAt(event->position());
  if (button && OnMouseDown)
    RunGuarded([&] { OnMouseDown(*button, ShiftOf(event), p.x(), p.y()); });
}

void Control::mouseMoveEvent(QMouseEvent* event) {
  event->accept();
  const QPoint p = PixelAt(event->position());
  if (OnMouseMove) RunGuarded([&] { OnMouseMove(ShiftOf(event), p.x(), p.y()); });
}

void Control::mouseReleaseEvent(QMouseEvent* event) {
  event->accept();
  const auto button = ButtonOf(event);
  const QPoint p = PixelAt(event->position());
  if (!button) return;
  // A left drag that ends outside gets OnMouseUp but no OnClick; at a width of 20, x from 0 to 19
  // counts as inside.
  if (*button == MouseButton::Left && rect().contains(p) && OnClick) RunGuarded([&] { OnClick(); });
  if (OnMouseUp) RunGuarded([&] { OnMouseUp(*button, ShiftOf(event), p.x(), p.y()); });
}
