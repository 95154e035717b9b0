// Unsaved changes and the question before closing, through real events: the modified rule over
// a table of operations, the question's three answers with the drawing and the file checked
// after each, and close requests while a mouse button is held.
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <filesystem>
#include <string>
#include <vector>

#include "support/modal_answer.h"
#include "support/pointer.h"
#include "support/temporary_folder.h"
#include "support/window_fixture.h"
#include "window/texts.h"

namespace {

class Unsaved : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    quitOnClose_ = QApplication::quitOnLastWindowClosed();
    QApplication::setQuitOnLastWindowClosed(false);
    window->activateWindow();
    QApplication::setActiveWindow(window.get());
  }
  void TearDown() override {
    QApplication::setQuitOnLastWindowClosed(quitOnClose_);
    WindowTest::TearDown();
  }
  void PaintCell(int cx, int cy) {
    Pointer::Press(window->Image1, At(cx, cy));
    Pointer::Release(window->Image1, At(cx, cy));
  }
  void Save(const std::string& path) {
    nextAnswer = FileDialogAnswer{QString::fromStdString(path), 1};
    Pointer::Click(window->BuSave);
  }
  void Open(const std::string& path) {
    nextAnswer = FileDialogAnswer{QString::fromStdString(path), 1};
    Pointer::Click(window->BuOpen);
  }
  void Background(TShape* swatch) {
    Pointer::Click(swatch);
    Pointer::Click(window->STransparent);
  }
  TemporaryFolder folder;

 private:
  bool quitOnClose_ = true;
};

// One operation and whether the drawing is modified after it.
struct Step {
  char action;  // 'P' paint a cell of its own, 'U' Undo, 'R' Redo, 'S' Save, 'O' Open the saved
                // file, 'N' New, 'r' red background, 'w' white background, 'V' paste a red picture
  bool modified;
};

struct ModifiedCase {
  const char* name;
  std::vector<Step> steps;
};

void PrintTo(const ModifiedCase& c, std::ostream* out) {
  *out << c.name;
}

const ModifiedCase kModifiedCases[] = {
    {"TheStartIsUnmodified", {}},
    {"APencilPressModifiesAndItsUndoDoesNot", {{'P', true}, {'U', false}, {'R', true}}},
    {"SaveMakesTheDrawingUnmodified",
     {{'P', true}, {'S', false}, {'P', true}, {'U', false}, {'U', true}}},
    {"TheBackgroundColourIsPartOfWhatSaveWrites", {{'r', true}, {'w', false}}},
    {"NewOnABlankDrawingChangesNothing", {{'N', false}, {'P', true}, {'N', false}}},
    {"OpenMakesTheOpenedDrawingTheUnmodifiedOne",
     {{'P', true},
      {'S', false},
      {'N', true},
      {'O', false},
      {'P', true},
      {'U', false},
      {'U', true}}},
    {"APasteIsAnEdit", {{'V', true}, {'U', false}}},
};

class ModifiedRule : public Unsaved, public ::testing::WithParamInterface<ModifiedCase> {};

TEST_P(ModifiedRule, FollowsWhatSaveWouldWrite) {
  EXPECT_FALSE(window->IsModified()) << "at start";
  const std::string saved = folder / "saved.ico";
  int cell = 0;
  for (std::size_t n = 0; n < GetParam().steps.size(); ++n) {
    const Step& step = GetParam().steps[n];
    switch (step.action) {
      case 'P':
        ++cell;
        PaintCell(cell, cell);
        break;
      case 'U':
        Pointer::Click(window->BuUndo);
        break;
      case 'R':
        QTest::keyClick(window.get(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        break;
      case 'S':
        Save(saved);
        break;
      case 'O':
        Open(saved);
        break;
      case 'N':
        Pointer::Click(window->BuNew);
        break;
      case 'r':
        Background(window->Shape10);
        break;
      case 'w':
        Background(window->Shape16);
        break;
      case 'V': {
        QImage red(32, 32, QImage::Format_RGB32);
        red.fill(Qt::red);
        QGuiApplication::clipboard()->setImage(red);
        QTest::keyClick(window.get(), Qt::Key_V, Qt::ControlModifier);
        break;
      }
    }
    ASSERT_TRUE(errors.empty()) << errors.front().toStdString();
    EXPECT_EQ(window->IsModified(), step.modified)
        << "after step " << n + 1 << " (" << step.action << ")";
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, ModifiedRule, ::testing::ValuesIn(kModifiedCases),
                         [](const auto& info) { return std::string(info.param.name); });

// How the question was answered, and what must hold after it.
struct CloseCase {
  const char* name;
  Qt::Key key;
  Qt::KeyboardModifiers modifiers;
  bool dialogAnswers;  // the save dialog (if it comes) answers with a file; else Cancel
  bool closed;
  bool fileWritten;
};

void PrintTo(const CloseCase& c, std::ostream* out) {
  *out << c.name;
}

const CloseCase kCloseCases[] = {
    {"ReturnSavesAndCloses", Qt::Key_Return, Qt::NoModifier, true, true, true},
    {"ASaveCancelledInItsDialogKeepsTheWindow", Qt::Key_Return, Qt::NoModifier, false, false,
     false},
    {"CloseWithoutSaving", Qt::Key_N, Qt::AltModifier, true, true, false},
    {"EscapeCancels", Qt::Key_Escape, Qt::NoModifier, true, false, false},
    {"TheBoxsOwnCloseCancels", ModalAnswer::kCloseTheBox, Qt::NoModifier, true, false, false},
};

class CloseQuestion : public Unsaved, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(CloseQuestion, IsAnsweredAsAsked) {
  const CloseCase& c = GetParam();
  PaintCell(4, 4);
  const Raster drawing = *window->Image1->Bitmap();
  const std::string target = folder / "closing.ico";
  if (c.dialogAnswers) nextAnswer = FileDialogAnswer{QString::fromStdString(target), 1};
  ModalAnswer answer(c.key, c.modifiers);
  window->close();
  ASSERT_TRUE(answer.seen);
  EXPECT_EQ(answer.title, ApplicationTitle());
  EXPECT_EQ(answer.text, QString::fromUtf8(texts::kCloseQuestion));
  EXPECT_EQ(answer.detail, QString::fromUtf8(texts::kCloseDetail));
  EXPECT_EQ(window->isVisible(), !c.closed);
  EXPECT_EQ(std::filesystem::exists(target), c.fileWritten);
  EXPECT_TRUE(SamePixels(*window->Image1->Bitmap(), drawing));
  if (c.fileWritten) {
    EXPECT_EQ(ReadBytes(target).size(), 766u);
    EXPECT_FALSE(window->IsModified());
  }
  EXPECT_TRUE(errors.empty());
}

INSTANTIATE_TEST_SUITE_P(Answers, CloseQuestion, ::testing::ValuesIn(kCloseCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Unsaved, AFailedSaveKeepsTheWindowWithItsMessage) {
  PaintCell(4, 4);
  nextAnswer = FileDialogAnswer{QString::fromStdString(folder / "missing/x.ico"), 1};
  ModalAnswer answer(Qt::Key_Return);
  window->close();
  ASSERT_TRUE(answer.seen);
  EXPECT_TRUE(window->isVisible());
  EXPECT_TRUE(window->IsModified());
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_TRUE(errors[0].startsWith("Cannot create file ")) << errors[0].toStdString();
}

TEST_F(Unsaved, TheQuitKeyAsksAsTheCloseBoxDoes) {
  PaintCell(4, 4);
  {
    ModalAnswer answer(Qt::Key_Escape);
    QTest::keyClick(window.get(), Qt::Key_Q, Qt::ControlModifier);
    EXPECT_TRUE(answer.seen);
    EXPECT_TRUE(window->isVisible());
  }
  QApplication::setActiveWindow(window.get());
  ModalAnswer answer(Qt::Key_N, Qt::AltModifier);
  QTest::keyClick(window.get(), Qt::Key_Q, Qt::ControlModifier);
  EXPECT_TRUE(answer.seen);
  EXPECT_FALSE(window->isVisible());
}

TEST_F(Unsaved, AnUnmodifiedDrawingClosesWithoutAQuestion) {
  PaintCell(4, 4);
  Pointer::Click(window->BuUndo);
  ModalAnswer answer(Qt::Key_Escape);
  window->close();
  EXPECT_FALSE(answer.seen);
  EXPECT_FALSE(window->isVisible());
}

// While a button pressed in the window is held, a close request is refused, with no question;
// once it is released the window closes as usual.
TEST_F(Unsaved, ACloseRequestWhileAButtonIsHeldIsRefused) {
  for (const bool modified : {false, true}) {
    SCOPED_TRACE(modified ? "modified" : "unmodified");
    if (modified) PaintCell(1, 1);
    Pointer::Press(window->Image1, At(5, 5));
    {
      ModalAnswer answer(Qt::Key_Escape);
      window->close();
      QTest::keyClick(window.get(), Qt::Key_Q, Qt::ControlModifier);
      EXPECT_FALSE(answer.seen);
      EXPECT_TRUE(window->isVisible());
    }
    Pointer::Release(window->Image1, At(5, 5));
    Pointer::Click(window->BuUndo);
  }
  ModalAnswer answer(Qt::Key_N, Qt::AltModifier);
  window->close();
  EXPECT_TRUE(answer.seen);
  EXPECT_FALSE(window->isVisible());
}

// A session manager's request to end the session, as the session's glue hands it over.
struct SessionCase {
  const char* name;
  bool mayAsk;  // the session manager lets the editor ask
  bool held;    // a mouse button pressed on the grid is held
  Qt::Key key;  // the answer, if a question comes
  bool asked;
  bool mayEnd;
  bool fileWritten;   // the save dialog answers with a file
  bool recoveryKept;  // the recovery file stays once the window is gone
};

void PrintTo(const SessionCase& c, std::ostream* out) {
  *out << c.name;
}

const SessionCase kSessionCases[] = {
    {"ReturnSavesAndLetsTheSessionEnd", true, false, Qt::Key_Return, true, true, true, false},
    {"CloseWithoutSavingLetsItEnd", true, false, Qt::Key_N, true, true, false, false},
    {"EscapeCancelsTheEnd", true, false, Qt::Key_Escape, true, false, false, true},
    {"NoQuestionAllowedLeavesTheDrawingToTheRecoveryFile", false, false, Qt::Key_Escape, false,
     true, false, true},
    {"AGestureUnderWayLeavesTheDrawingToTheRecoveryFile", true, true, Qt::Key_Escape, false, true,
     false, true},
};

class SessionEnd : public Unsaved, public ::testing::WithParamInterface<SessionCase> {};

TEST_P(SessionEnd, AsksAsTheCloseBoxDoesWhereItMay) {
  const SessionCase& c = GetParam();
  const bool quitOnClose = QApplication::quitOnLastWindowClosed();
  PaintCell(4, 4);
  const Colour painted = Cell(4, 4);
  ASSERT_NE(painted, clWhite);
  const std::string recovery = window->SettledRecoveryFile();
  ASSERT_TRUE(std::filesystem::exists(recovery));
  const std::string target = folder / "session.ico";
  nextAnswer = FileDialogAnswer{QString::fromStdString(target), 1};
  if (c.held) Pointer::Press(window->Image1, At(6, 6));
  bool mayEnd = false;
  {
    ModalAnswer answer(c.key, c.key == Qt::Key_N ? Qt::AltModifier : Qt::NoModifier);
    mayEnd = window->MayEndSession(c.mayAsk);
    EXPECT_EQ(answer.seen, c.asked);
    if (c.asked) {
      EXPECT_EQ(answer.text, QString::fromUtf8(texts::kCloseQuestion));
    }
  }
  if (c.held) Pointer::Release(window->Image1, At(6, 6));
  EXPECT_EQ(mayEnd, c.mayEnd);
  EXPECT_EQ(std::filesystem::exists(target), c.fileWritten);
  EXPECT_EQ(Cell(4, 4), painted);
  EXPECT_TRUE(errors.empty());
  window.reset();  // the end of the session, or of the program later on
  EXPECT_EQ(std::filesystem::exists(recovery), c.recoveryKept);
  QApplication::setQuitOnLastWindowClosed(quitOnClose);
}

INSTANTIATE_TEST_SUITE_P(Requests, SessionEnd, ::testing::ValuesIn(kSessionCases),
                         [](const auto& info) { return std::string(info.param.name); });

// "Close without saving" holds for the drawing it was given for: a logout answered so and then
// cancelled by another program, followed by more drawing, asks again at the next close.
TEST_F(Unsaved, AnAnswerHoldsOnlyForTheDrawingItWasGivenFor) {
  PaintCell(4, 4);
  {
    ModalAnswer answer(Qt::Key_N, Qt::AltModifier);
    EXPECT_TRUE(window->MayEndSession(true));
    EXPECT_TRUE(answer.seen);
  }
  EXPECT_TRUE(window->MayEndSession(true));  // the same drawing: no second question
  PaintCell(5, 5);
  QApplication::setActiveWindow(window.get());
  {
    ModalAnswer answer(Qt::Key_Escape);
    window->close();
    EXPECT_TRUE(answer.seen);
    EXPECT_TRUE(window->isVisible());
  }
  const std::string recovery = window->SettledRecoveryFile();
  window.reset();
  EXPECT_TRUE(std::filesystem::exists(recovery));
}

}  // namespace
