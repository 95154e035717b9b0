// The recovery file of an unsaved drawing, through the real window: kept after each finished
// operation while the drawing is modified, removed when it is not, kept or removed at the end as
// the answer says, and a dead run's drawing offered back with the real question answered by keys.
#include <QApplication>
#include <filesystem>
#include <optional>
#include <string>

#include "codecs/icon/icon_writer.h"
#include "files/recovery_store.h"
#include "picture/composition.h"
#include "support/modal_answer.h"
#include "support/pointer.h"
#include "support/temporary_folder.h"
#include "support/window_fixture.h"
#include "window/texts.h"

namespace {

class Recovery : public WindowTest {
 protected:
  void PaintCell(int cx, int cy) {
    Pointer::Press(window->Image1, At(cx, cy));
    Pointer::Release(window->Image1, At(cx, cy));
  }
  std::string Folder() const { return stateFolder / "icondraw"; }
  std::optional<RecoveryRecord> Kept(const std::string& path) const {
    if (!std::filesystem::exists(path)) return std::nullopt;
    return DecodeRecovery(ReadBytes(path));
  }
  std::vector<std::uint8_t> IconShown() const {
    return IconFileImage(*window->ImIcon->IconPicture());
  }
  // A drawing left by a run that ended without closing: two red cells on a blank drawing.
  RecoveryRecord LeaveDeadRunsDrawing(const std::string& origin = {}) {
    Raster cells(32, 32, clWhite);
    cells.setPixel(3, 4, clRed);
    cells.setPixel(5, 6, clRed);
    RecoveryRecord record{EncodeIconFile(ComposeIconImage(cells, clWhite, IconSize{})), clWhite,
                          origin};
    {
      OwnRecoveryFile dead(Folder());
      EXPECT_TRUE(dead.Write(record));
    }  // its lock goes with it: the run is over
    return record;
  }
};

TEST_F(Recovery, AModifiedDrawingIsKeptAfterEachOperationAndAnUnmodifiedOneIsNot) {
  EXPECT_EQ(window->SettledRecoveryFile(), "");  // nothing drawn, nothing kept
  PaintCell(2, 2);
  const std::string path = window->SettledRecoveryFile();
  ASSERT_NE(path, "");
  std::optional<RecoveryRecord> kept = Kept(path);
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->icon, IconShown());
  EXPECT_EQ(kept->transparent, clWhite);
  EXPECT_EQ(kept->origin, "");

  PaintCell(3, 3);
  kept = Kept(window->SettledRecoveryFile());
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->icon, IconShown());

  Pointer::Click(window->BuUndo);
  Pointer::Click(window->BuUndo);  // back to the start: unmodified
  EXPECT_EQ(window->SettledRecoveryFile(), path);
  EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(Recovery, SaveRemovesTheFileAndTheNextEditKeepsItsOrigin) {
  TemporaryFolder files;
  PaintCell(2, 2);
  const std::string path = window->SettledRecoveryFile();
  ASSERT_TRUE(std::filesystem::exists(path));
  nextAnswer = FileDialogAnswer{QString::fromStdString(files / "a.ico"), 1};
  Pointer::Click(window->BuSave);
  window->SettledRecoveryFile();
  EXPECT_FALSE(std::filesystem::exists(path));
  PaintCell(3, 3);
  std::optional<RecoveryRecord> kept = Kept(window->SettledRecoveryFile());
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->origin, files / "a.ico");
}

// The normal end removes the file once the drawing has been answered for; a window that ends
// with a modified drawing no one answered for (the session ended) leaves it for the next start.
TEST_F(Recovery, TheEndRemovesTheFileOnlyWhenTheDrawingWasAnsweredFor) {
  const bool quitOnClose = QApplication::quitOnLastWindowClosed();
  QApplication::setQuitOnLastWindowClosed(false);
  PaintCell(2, 2);
  const std::string kept = window->SettledRecoveryFile();
  window.reset();
  EXPECT_TRUE(std::filesystem::exists(kept));

  window = std::make_unique<TIconDraw>();
  window->show();
  PaintCell(2, 2);
  const std::string answered = window->SettledRecoveryFile();
  {
    ModalAnswer answer(Qt::Key_N, Qt::AltModifier);  // close without saving
    window->close();
    EXPECT_TRUE(answer.seen);
  }
  window.reset();
  EXPECT_FALSE(std::filesystem::exists(answered));
  EXPECT_TRUE(std::filesystem::exists(kept));
  QApplication::setQuitOnLastWindowClosed(quitOnClose);
}

TEST_F(Recovery, TheDeadRunsDrawingIsRestoredByReturn) {
  const RecoveryRecord left = LeaveDeadRunsDrawing("/somewhere/house.ico");
  const std::vector<std::string> before = NamesInFolder(Folder());
  ASSERT_EQ(before.size(), 2u);  // its lock and its drawing
  const Raster blank = *window->Image1->Bitmap();
  ModalAnswer answer(Qt::Key_Return);
  window->OfferRecovery();
  ASSERT_TRUE(answer.seen);
  EXPECT_EQ(answer.text, QString::fromUtf8(texts::kRestoreQuestion));
  EXPECT_TRUE(answer.detail.contains("/somewhere/house.ico")) << answer.detail.toStdString();
  EXPECT_EQ(Cell(3, 4), clRed);
  EXPECT_EQ(Cell(5, 6), clRed);
  EXPECT_EQ(Cell(4, 4), clWhite);
  EXPECT_EQ(IconShown(), left.icon);
  EXPECT_TRUE(window->IsModified());
  EXPECT_EQ(window->SaveDialog1->FileName, "/somewhere/house.ico");
  // The drawing is this run's now: the dead run's files are gone, this run's file holds it.
  const std::optional<RecoveryRecord> kept = Kept(window->SettledRecoveryFile());
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->icon, left.icon);
  for (const std::string& name : before)
    EXPECT_FALSE(std::filesystem::exists(Folder() + "/" + name)) << name;
  Pointer::Click(window->BuUndo);
  EXPECT_TRUE(SamePixels(*window->Image1->Bitmap(), blank));
}

TEST_F(Recovery, EscapeKeepsTheFileForLaterAndDropRemovesIt) {
  LeaveDeadRunsDrawing();
  const std::vector<std::string> left = NamesInFolder(Folder());
  {
    ModalAnswer answer(Qt::Key_Escape);
    window->OfferRecovery();
    ASSERT_TRUE(answer.seen);
    EXPECT_TRUE(answer.detail.contains(QString::fromUtf8(texts::kRestoreNew)));
  }
  EXPECT_EQ(Cell(3, 4), clWhite);
  EXPECT_FALSE(window->IsModified());
  EXPECT_EQ(NamesInFolder(Folder()), left);
  {
    ModalAnswer answer(Qt::Key_E, Qt::AltModifier);  // "Eldobás"
    window->OfferRecovery();
    ASSERT_TRUE(answer.seen);
  }
  EXPECT_EQ(Cell(3, 4), clWhite);
  EXPECT_EQ(NamesInFolder(Folder()), std::vector<std::string>{});
  ModalAnswer none(Qt::Key_Escape);
  window->OfferRecovery();
  EXPECT_FALSE(none.seen);
}

// A living editor's drawing is never offered to another.
TEST_F(Recovery, ALivingRunsDrawingIsNotOffered) {
  PaintCell(2, 2);
  window->SettledRecoveryFile();
  auto other = std::make_unique<TIconDraw>();
  ModalAnswer answer(Qt::Key_Return);
  other->OfferRecovery();
  EXPECT_FALSE(answer.seen);
  EXPECT_EQ(other->Image1->Bitmap()->pixel(CellCentre(2), CellCentre(2)), clWhite);
}

// Any answer but an explicit "drop" keeps the dead run's drawing for the next start: the box's own
// close is "later", as Escape is.
TEST_F(Recovery, TheBoxsOwnCloseKeepsTheFileForLater) {
  LeaveDeadRunsDrawing();
  const std::vector<std::string> left = NamesInFolder(Folder());
  ModalAnswer answer(ModalAnswer::kCloseTheBox);
  window->OfferRecovery();
  ASSERT_TRUE(answer.seen);
  EXPECT_EQ(Cell(3, 4), clWhite);
  EXPECT_FALSE(window->IsModified());
  EXPECT_EQ(NamesInFolder(Folder()), left);
}

// A dead run's file that is not a recovery record exactly is passed over without a box and
// removed, and the start goes on with the blank drawing.
TEST_F(Recovery, ADamagedFileIsRemovedWithoutAWord) {
  LeaveDeadRunsDrawing();
  std::string kept;
  for (const std::string& name : NamesInFolder(Folder()))
    if (name.ends_with(".recovery")) kept = Folder() + "/" + name;
  ASSERT_NE(kept, "");
  std::vector<std::uint8_t> damaged = ReadBytes(kept);
  damaged.resize(damaged.size() / 2);
  WriteBytes(kept, damaged);
  ModalAnswer answer(Qt::Key_Return);
  window->OfferRecovery();
  EXPECT_FALSE(answer.seen);
  EXPECT_TRUE(errors.empty());
  EXPECT_EQ(NamesInFolder(Folder()), std::vector<std::string>{});
  EXPECT_EQ(Cell(3, 4), clWhite);
}

// A state folder that cannot be used (here a file stands where the folder should be, as a full or
// read-only disk refuses it) costs the recovery and nothing else: no box, not at the strokes nor
// at the end, and the window goes on as usual.
TEST_F(Recovery, AnUnusableStateFolderCostsOnlyTheRecovery) {
  const std::string file = stateFolder / "not-a-folder";
  WriteBytes(file, {1, 2, 3});
  qputenv("XDG_STATE_HOME", file.c_str());
  window = std::make_unique<TIconDraw>();  // a window reads the folder when it is made
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  for (int cell = 0; cell < 4; ++cell)
    PaintCell(cell, cell);
  EXPECT_EQ(window->SettledRecoveryFile(), "");
  Pointer::Click(window->BuUndo);
  EXPECT_EQ(Cell(3, 3), clWhite);
  EXPECT_EQ(Cell(2, 2), clBlack);
  ModalAnswer none(Qt::Key_Escape);
  window->OfferRecovery();
  EXPECT_FALSE(none.seen);
  window.reset();
  EXPECT_TRUE(errors.empty());
  EXPECT_EQ(ReadBytes(file), (std::vector<std::uint8_t>{1, 2, 3}));
}

}  // namespace
