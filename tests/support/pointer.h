// Drives the real pointer through the window system, as a person would: events go to the window
// and Qt routes them to the widget under the pointer (or to the one holding the grab).
#pragma once

#include <QPoint>
#include <QTest>
#include <QWidget>
#include <QWindow>

class Pointer {
 public:
  // `local` is a position in `widget`'s own pixels; it may lie outside the widget.
  static void Press(QWidget* widget, QPoint local, Qt::MouseButton button = Qt::LeftButton,
                    Qt::KeyboardModifiers keys = Qt::NoModifier) {
    QTest::mousePress(WindowOf(widget), button, keys, InWindow(widget, local));
  }
  static void Move(QWidget* widget, QPoint local, Qt::KeyboardModifiers keys = Qt::NoModifier) {
    QTest::mouseEvent(QTest::MouseMove, WindowOf(widget), Qt::NoButton, keys,
                      InWindow(widget, local));
  }
  static void Release(QWidget* widget, QPoint local, Qt::MouseButton button = Qt::LeftButton,
                      Qt::KeyboardModifiers keys = Qt::NoModifier) {
    QTest::mouseRelease(WindowOf(widget), button, keys, InWindow(widget, local));
  }
  // One event at a fractional position in `widget`'s own pixels, as a scaled screen gives them.
  // `held` is the set of buttons held after the event.
  static void AtFraction(QWidget* widget, QPointF local, QEvent::Type type,
                         Qt::MouseButton button = Qt::NoButton,
                         Qt::MouseButtons held = Qt::NoButton) {
    static int timestamp = 1 << 20;
    timestamp += 1000;  // never close enough to the last press to make a double click
    const QPointF inWindow = QPointF(widget->mapTo(widget->window(), QPoint(0, 0))) + local;
    QWindow* window = WindowOf(widget);
    qt_handleMouseEvent(window, inWindow, window->mapToGlobal(inWindow), held, button, type,
                        Qt::NoModifier, timestamp);
  }
  // A button pressed outside the window (on the desktop, in another program, or in a dialog that
  // closed on the press) and still held: nothing reaches the window, but the moves and the
  // release that follow carry it, as the window system reports them.
  static void PressElsewhere(Qt::MouseButton button = Qt::LeftButton) {
    QTestPrivate::qtestMouseButtons.setFlag(button, true);
  }
  static void Click(QWidget* widget, QPoint local = QPoint(-1, -1)) {
    if (local == QPoint(-1, -1)) local = widget->rect().center();
    Press(widget, local);
    Release(widget, local);
  }

 private:
  static QWindow* WindowOf(QWidget* widget) { return widget->window()->windowHandle(); }
  static QPoint InWindow(QWidget* widget, QPoint local) {
    return widget->mapTo(widget->window(), local);
  }
};
