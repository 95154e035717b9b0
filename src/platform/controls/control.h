// The base of the editor's controls: pointer events reach the handlers as (button, shift set,
// x, y) in the control's own pixels, with these rules in this one place:
//
// - Only a press begins a gesture or a click. A release reaches the control only when that
//   button was pressed on it; moves bring the held buttons (in the shift set) only while the
//   control got the press of one of them, and otherwise come as moves with no button held. A
//   button pressed outside the window, or in a dialog that closed on the press, and released over
//   a control runs nothing there.
// - Only a left-button press captures: until its release the control gets every move and the
//   release, wherever the pointer is (coordinates may be negative or beyond the size). The
//   router in pointer_router.cpp is the one place that holds the capture and remembers which
//   control each held button was pressed on.
// - A capture whose window loses the pointer before the release ends as a cancelled gesture:
//   LoseCapture (and OnCaptureLost) instead of the release; the rest of that drag runs nothing.
// - Positions are floored to whole pixels, the same way for choosing the control and for its
//   handlers.
// - Without that capture every press, move and release goes to the control under the pointer,
//   also while another button is held: a press with another button captures nothing.
//   (Qt grabs the pointer for whichever button comes first; the router routes around that.)
// - A click is a left press and release over the control; it comes before that release's
//   OnMouseUp.
// - Every handler runs inside the error guard.
// - Pointer events never pass through to the parent, whether a handler is set or not.
#pragma once

#include <QWidget>
#include <functional>

enum class MouseButton { Left, Right, Middle };

// The held buttons and modifier keys.
enum ShiftKey : unsigned {
  ssShift = 1,
  ssAlt = 2,
  ssCtrl = 4,
  ssLeft = 8,
  ssRight = 16,
  ssMiddle = 32,
};
using ShiftState = unsigned;

using MouseButtonHandler = std::function<void(MouseButton, ShiftState, int x, int y)>;
using MouseMoveHandler = std::function<void(ShiftState, int x, int y)>;
using ClickHandler = std::function<void()>;

class Control : public QWidget {
  // Its own meta-object, so that a window can be asked whether it holds controls.
  Q_OBJECT

 public:
  explicit Control(QWidget* parent);

  MouseButtonHandler OnMouseDown;
  MouseMoveHandler OnMouseMove;
  MouseButtonHandler OnMouseUp;
  ClickHandler OnClick;
  // The capture ended without its release: the window lost the pointer (hidden, minimised,
  // unmapped, deactivated) during a left drag. No release follows.
  ClickHandler OnCaptureLost;

  // Ends the gesture of a left press here whose release will never come; called by the router.
  // Runs OnCaptureLost.
  virtual void LoseCapture();

  // The tooltip shown while the pointer rests on the control.
  void SetHint(const QString& hint) { setToolTip(hint); }

  // The parent's background colour, which shows where this control paints nothing.
  QColor ParentColour() const;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
};
