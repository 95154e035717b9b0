#include "platform/controls/control.h"

#include <QMouseEvent>
#include <cmath>
#include <optional>

#include "platform/application.h"

namespace {

ShiftState ShiftOf(const QMouseEvent* event) {
  ShiftState shift = 0;
  const Qt::KeyboardModifiers keys = event->modifiers();
  if (keys & Qt::ShiftModifier) shift |= ssShift;
  if (keys & Qt::ControlModifier) shift |= ssCtrl;
  if (keys & Qt::AltModifier) shift |= ssAlt;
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
    default:
      return std::nullopt;
  }
}

QPoint PixelOf(const QMouseEvent* event) {
  const QPointF p = event->position();
  return {static_cast<int>(std::floor(p.x())), static_cast<int>(std::floor(p.y()))};
}

}  // namespace

QColor ToQColor(Colour colour) {
  const Colour c = PaintableColour(colour);
  return QColor(RedOf(c), GreenOf(c), BlueOf(c));
}

Control::Control(QWidget* parent) : QWidget(parent) {
  setMouseTracking(true);
  setFocusPolicy(Qt::NoFocus);
}

QColor Control::ParentColour() const {
  return parentWidget() ? parentWidget()->palette().color(QPalette::Window) : QColor(Qt::white);
}

void Control::mousePressEvent(QMouseEvent* event) {
  event->accept();
  const auto button = ButtonOf(event);
  const QPoint p = PixelOf(event);
  if (!button || (!leftCaptured_ && !rect().contains(p))) return;
  if (*button == MouseButton::Left) leftCaptured_ = true;
  if (OnMouseDown) RunGuarded([&] { OnMouseDown(*button, ShiftOf(event), p.x(), p.y()); });
}

void Control::mouseMoveEvent(QMouseEvent* event) {
  event->accept();
  const QPoint p = PixelOf(event);
  if (!leftCaptured_ && !rect().contains(p)) return;
  if (OnMouseMove) RunGuarded([&] { OnMouseMove(ShiftOf(event), p.x(), p.y()); });
}

void Control::mouseReleaseEvent(QMouseEvent* event) {
  event->accept();
  const auto button = ButtonOf(event);
  const QPoint p = PixelOf(event);
  const bool inside = rect().contains(p);
  if (!button || (!leftCaptured_ && !inside)) return;
  if (*button == MouseButton::Left) {
    leftCaptured_ = false;
    if (inside && OnClick) RunGuarded([&] { OnClick(); });
  }
  if (OnMouseUp) RunGuarded([&] { OnMouseUp(*button, ShiftOf(event), p.x(), p.y()); });
}
