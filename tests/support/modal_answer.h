// Answers the next modal box as a person would, with a real key press on it, or with the box's own
// close (kCloseTheBox: the close request the title bar's button sends): a timer waits for the box
// to be up, records what it says and answers. Should no box come up by the
// deadline, nothing is pressed and `seen` stays false; should the key not close it, the deadline
// ends it and fails the test, so that nothing waits on a modal for ever.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

// The fallback at a modal's deadline: ends every dialog still up and fails the test for each, so
// that nothing waits on a modal for ever.
inline void EndDialogsLeftOpen() {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    auto* dialog = qobject_cast<QDialog*>(widget);
    if (dialog != nullptr && dialog->isVisible()) {
      ADD_FAILURE() << "a modal " << widget->metaObject()->className()
                    << " was still open at the deadline";
      dialog->done(QDialog::Rejected);
    }
  }
}

class ModalAnswer {
 public:
  static constexpr Qt::Key kCloseTheBox = Qt::Key_unknown;

  ModalAnswer(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QObject::connect(&poll_, &QTimer::timeout, [this, key, modifiers] {
      QWidget* modal = QApplication::activeModalWidget();
      if (modal == nullptr || seen) return;
      seen = true;
      if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        title = box->windowTitle();
        text = box->text();
        detail = box->informativeText();
      }
      // The box's own keys (Alt with a button's letter) are the active window's.
      QApplication::setActiveWindow(modal);
      if (key == kCloseTheBox)
        modal->close();
      else
        QTest::keyClick(modal, key, modifiers);
    });
    QObject::connect(&deadline_, &QTimer::timeout, &EndDialogsLeftOpen);
    poll_.start(5);
    deadline_.setSingleShot(true);
    deadline_.start(20'000);
  }

  bool seen = false;
  QString title, text, detail;

 private:
  QTimer poll_;
  QTimer deadline_;
};
