// The pixel a pointer position lies in, shared by the router's choice of the control and the
// control's handlers.
#pragma once

#include <QPoint>
#include <QPointF>
#include <cmath>

// Positions are floored, alike in the router and in the handlers, so that a fractional position
// (a scaled screen) never falls outside the control that was chosen for it.
inline QPoint PixelAt(QPointF p) {
  return {static_cast<int>(std::floor(p.x())), static_cast<int>(std::floor(p.y()))};
}
