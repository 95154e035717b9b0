// The standard keys of the four commands and of closing, through real key events on the window.
#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QTimer>
#include <functional>
#include <utility>

#include "codecs/file_error.h"
#include "support/modal_answer.h"
#include "support/pointer.h"
#include "support/temporary_folder.h"
#include "support/window_fixture.h"

namespace {

class Keys : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    window->activateWindow();
    QApplication::setActiveWindow(window.get());
  }
  void Key(Qt::Key key) { QTest::keyClick(window.get(), key, Qt::ControlModifier); }
  void PaintCell(int cx, int cy) {
    Pointer::Press(window->Image1, At(cx, cy));
    Pointer::Release(window->Image1, At(cx, cy));
  }
};

TEST_F(Keys, EachKeyRunsItsCommand) {
  TemporaryFolder folder;
  PaintCell(2, 2);
  PaintCell(3, 3);
  Key(Qt::Key_Z);  // Undo
  EXPECT_EQ(Cell(2, 2), clBlack);
  EXPECT_EQ(Cell(3, 3), clWhite);

  const std::string saved = folder / "keys.ico";
  nextAnswer = FileDialogAnswer{QString::fromStdString(saved), 1};
  Key(Qt::Key_S);  // Save
  ASSERT_EQ(dialogsSeen.size(), 1u);
  EXPECT_EQ(dialogsSeen[0].kind, FileDialogKind::Save);
  EXPECT_EQ(ReadBytes(saved).size(), 766u);

  Key(Qt::Key_N);  // New
  EXPECT_EQ(Cell(2, 2), clWhite);

  nextAnswer = FileDialogAnswer{QString::fromStdString(saved), 1};
  Key(Qt::Key_O);  // Open
  ASSERT_EQ(dialogsSeen.size(), 2u);
  EXPECT_EQ(dialogsSeen[1].kind, FileDialogKind::Open);
  EXPECT_EQ(Cell(2, 2), clBlack);
  EXPECT_TRUE(errors.empty());
}

TEST_F(Keys, AFailingCommandShowsTheErrorBoxAsItsButtonWould) {
  Key(Qt::Key_S);  // Save before the first composition: no icon yet
  nextAnswer = FileDialogAnswer{QString("/nonexistent-folder/x.ico"), 1};
  Key(Qt::Key_S);
  EXPECT_EQ(errors, (std::vector<QString>{"Icon image is not valid."}));
}

TEST_F(Keys, QuitClosesTheWindowAsTheCloseBoxDoes) {
  const bool quitOnClose = QApplication::quitOnLastWindowClosed();
  QApplication::setQuitOnLastWindowClosed(false);
  Key(Qt::Key_Q);
  EXPECT_FALSE(window->isVisible());
  QApplication::setQuitOnLastWindowClosed(quitOnClose);
}

// During a drag on the grid or a rubber band no key acts, whichever button is held, and the
// gesture ends as it would have.
TEST_F(Keys, NoKeyActsWhileAButtonIsHeld) {
  PaintCell(0, 0);
  for (const Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}) {
    SCOPED_TRACE(::testing::Message() << "button " << button);
    Pointer::Press(window->Image1, At(5, 5), button);  // any button paints the pressed cell
    Pointer::Move(window->Image1, At(6, 5));
    Key(Qt::Key_Z);
    Key(Qt::Key_N);
    Pointer::Move(window->Image1, At(7, 5));
    Pointer::Release(window->Image1, At(7, 5), button);
    EXPECT_EQ(Cell(0, 0), clBlack);
    EXPECT_EQ(Cell(5, 5), clBlack);
    if (button == Qt::LeftButton) {
      for (int cx : {6, 7})
        EXPECT_EQ(Cell(cx, 5), clBlack) << cx;
    }
  }

  Pointer::Click(window->BuBox);
  Pointer::Press(window->ImOvr, At(10, 10));
  Pointer::Move(window->ImOvr, At(12, 12));
  Key(Qt::Key_N);
  Key(Qt::Key_Z);
  Pointer::Move(window->ImOvr, At(13, 12));
  Pointer::Release(window->ImOvr, At(13, 12));
  for (int cx = 10; cx <= 13; ++cx)
    for (int cy = 10; cy <= 12; ++cy)
      EXPECT_EQ(Cell(cx, cy), clBlack) << cx << "," << cy;
  EXPECT_EQ(Cell(0, 0), clBlack);
  EXPECT_TRUE(dialogsSeen.empty());
}

// Once a modal window is up, runs `whileUp` and closes the modal. Should one still be up at the
// deadline (the close refused, or the modal late), the fallback ends every modal dialog there
// is and fails the test, so that nothing waits on a modal for ever.
class ModalCloser {
 public:
  explicit ModalCloser(std::function<void()> whileUp) : whileUp_(std::move(whileUp)) {
    QObject::connect(&poll_, &QTimer::timeout, [this] {
      QWidget* modal = QApplication::activeModalWidget();
      if (modal == nullptr) return;
      poll_.stop();
      seen = true;
      whileUp_();
      modal->close();
    });
    QObject::connect(&deadline_, &QTimer::timeout, &EndDialogsLeftOpen);
    poll_.start(10);
    deadline_.setSingleShot(true);
    deadline_.start(30'000);
  }
  bool seen = false;

 private:
  std::function<void()> whileUp_;
  QTimer poll_;
  QTimer deadline_;
};

// While the real file dialog or the real error box is open, the keys are theirs: a key sent to
// the window meanwhile runs no command.
TEST_F(Keys, TheKeysDoNothingWhileADialogOrTheErrorBoxIsOpen) {
  PaintCell(4, 4);
  SetFileDialogScript({});
  SetErrorBoxHook({});
  const auto keys = [this] {
    QTest::keyClick(window.get(), Qt::Key_N, Qt::ControlModifier);
    QTest::keyClick(window.get(), Qt::Key_Z, Qt::ControlModifier);
  };
  {
    ModalCloser closer(keys);
    Pointer::Click(window->BuOpen);  // the real file dialog, closed without an answer
    EXPECT_TRUE(closer.seen);
  }
  EXPECT_EQ(Cell(4, 4), clBlack);
  {
    ModalCloser closer(keys);
    RunGuarded([] { throw FileError("Stream read error"); });  // the real error box
    EXPECT_TRUE(closer.seen);
  }
  EXPECT_EQ(Cell(4, 4), clBlack);
}

}  // namespace
