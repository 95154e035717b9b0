// The main window. Its controls are created in the order of the layout (later ones lie on
// top); its methods live in the file of the feature they belong to, so this class body is the
// table of contents of the editor.
#pragma once

#include <QWidget>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "picture/cell_geometry.h"
#include "picture/colour.h"
#include "picture/undo_history.h"
#include "platform/controls/control.h"
#include "platform/controls/image.h"
#include "platform/controls/label.h"
#include "platform/controls/panel.h"
#include "platform/controls/shape.h"
#include "platform/controls/speed_button.h"
#include "platform/dialogs.h"
#include "window/tools.h"

class QScrollArea;
class QTimer;
class RecoveryWriter;
struct RecoveryRecord;
struct UnmodifiedDrawing;

// What outlives a handler: it lives as long as the window.
struct EditorState {
  Tool CurrentTool = Tool::Pencil;
  int AnchorX = 0;
  int AnchorY = 0;
  int LastX = 0;
  int LastY = 0;
  Colour TransparentColor = clWhite;
  CellRectTable CellRects{};
  CellRectTable FillRects{};
};

class TIconDraw : public QWidget {
 public:
  explicit TIconDraw(QWidget* parent = nullptr);
  ~TIconDraw() override;

  const EditorState& State() const { return state_; }
  // Opens the file of that name (on the command line, or dropped) as Open does after its dialog
  // (a failure throws the reader's FileError); the dialog then starts from that file's full
  // path. The name is bytes, opened as it is, whether or not it is UTF-8.
  void OpenNamedFile(const std::string& path);
  // The scrolled client area that holds the controls.
  QWidget* ClientArea() const { return client_; }
  QScrollArea* Scroller() const { return scroller_; }

  // Whether Save would now write anything other than it wrote last, or than the last Open or the
  // start gave (src/window/unsaved.cpp).
  bool IsModified() const;
  // A session manager's request to end the session: whether it may end, after the close
  // question when the drawing is modified and the session manager lets the editor ask.
  bool MayEndSession(bool mayAsk);
  // At start without a file: offers the drawing a dead run left behind, if there is one
  // (src/window/recovery.cpp).
  void OfferRecovery();
  // Returns once the recovery file is as the last finished operation left the drawing; its path
  // (empty while the run keeps none).
  std::string SettledRecoveryFile();

  // Controls, in creation order.
  TShape* ShPalet;
  TImage* Image1;
  // The palette's sixteen swatches, Shape1 … Shape16.
  std::array<TShape*, 16> Swatches{};
  TShape*& Shape1 = Swatches[0];
  TShape*& Shape2 = Swatches[1];
  TShape*& Shape3 = Swatches[2];
  TShape*& Shape4 = Swatches[3];
  TShape*& Shape5 = Swatches[4];
  TShape*& Shape6 = Swatches[5];
  TShape*& Shape7 = Swatches[6];
  TShape*& Shape8 = Swatches[7];
  TShape*& Shape9 = Swatches[8];
  TShape*& Shape10 = Swatches[9];
  TShape*& Shape11 = Swatches[10];
  TShape*& Shape12 = Swatches[11];
  TShape*& Shape13 = Swatches[12];
  TShape*& Shape14 = Swatches[13];
  TShape*& Shape15 = Swatches[14];
  TShape*& Shape16 = Swatches[15];
  TShape* SaLMB;
  TImage* ImOvr;
  TSpeedButton* BuSave;
  TShape* STransparent;
  TSpeedButton* BuOpen;
  TImage* ImLoad;
  TImage* ImTrans;
  TLabel* Label1;
  TLabel* Label2;
  TImage* ImOr;
  TSpeedButton* BuUndo;
  // The undo history, ImUndo1 (newest) … ImUndo8 (oldest).
  std::array<TImage*, 8> UndoSlots{};
  TImage*& ImUndo1 = UndoSlots[0];
  TImage*& ImUndo2 = UndoSlots[1];
  TImage*& ImUndo3 = UndoSlots[2];
  TImage*& ImUndo4 = UndoSlots[3];
  TImage*& ImUndo5 = UndoSlots[4];
  TImage*& ImUndo6 = UndoSlots[5];
  TImage*& ImUndo7 = UndoSlots[6];
  TImage*& ImUndo8 = UndoSlots[7];
  TSpeedButton* BuNew;
  TPanel* Panel2;
  TImage* ImTool;
  TLabel* Label3;
  TSpeedButton *BuDraw, *BuLine, *BuRect, *BuBox, *BuOval, *BuOval2, *BuFill;
  TStaticText* StM1;
  TPanel* Panel1;
  TImage* ImPre;
  TImage* ImAnd;
  TImage* ImIcon;
  TLabel *Label4, *Label5, *Label6, *Label7;
  TImage* ImUndoTo;
  std::unique_ptr<FileDialog> SaveDialog1;
  std::unique_ptr<FileDialog> OpenDialog1;

 protected:
  // A dropped picture file (src/window/drops.cpp)
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  // The question before a modified drawing is closed (src/window/unsaved.cpp)
  void closeEvent(QCloseEvent* event) override;

 private:
  // Start-up and main window (src/window/icon_draw.cpp)
  void CreateControls();
  void WireEvents();
  void UpdateScrollRange();
  void FormCreate();

  // Cell grid and pencil (src/window/grid_and_pencil.cpp)
  void DrawGrid();
  void BuildCellRects();
  void Image1MouseDown(MouseButton Button, ShiftState Shift, int X, int Y);
  void Image1MouseMove(ShiftState Shift, int X, int Y);
  void Image1MouseUp(MouseButton Button, ShiftState Shift, int X, int Y);
  void ClearDrawing();
  void ShowInCells(const Raster& picture);
  void BuNewClick();
  void PaintCellAt(int X, int Y);
  void PaintCellsMarked(const Raster& marks, Colour mark);

  // Shape tools and overlay (src/window/shapes_and_overlay.cpp)
  void BuDrawClick();
  void BuRectClick();
  void BuLineClick();
  void BuBoxClick();
  void BuOvalClick();
  void BuOval2Click();
  void BuFillClick();
  void SelectTool(Tool tool, const TSpeedButton* button);
  void ImOvrMouseDown(MouseButton Button, ShiftState Shift, int X, int Y);
  void ImOvrMouseMove(ShiftState Shift, int X, int Y);
  void ImOvrMouseUp(MouseButton Button, ShiftState Shift, int X, int Y);
  void DrawFigure(int x, int y, Colour colour);
  void CommitOverlay();
  void WipeOverlay();
  void GestureCancelled();

  // Fill tool (src/window/fill.cpp)
  void BuildFillRects();
  void FillRegion();

  // Colours and palette (src/window/colours.cpp)
  void ShapeMouseDown(TShape* Sender);
  void STransparentMouseDown();
  void Panel1Click();
  void ImPreClick();

  // Undo history (src/window/undo.cpp)
  void PushUndo();
  void BuUndoClick();
  void RedoStep();
  void ShowHistory();
  void ShowPreviousThumb();

  // Preview, mask and icon composition (src/window/previews.cpp)
  void UpdatePreview();
  void BuildIcon();

  // Icon file and saving (src/window/save.cpp)
  void BuSaveClick();

  // The standard keys of the commands (src/window/keys.cpp)
  void WireKeys();

  // Copy and Paste of the drawing as a picture (src/window/clipboard.cpp)
  void CopyDrawing();
  void PasteDrawing();

  // What assistive technology reads (src/window/accessibility.cpp)
  void DescribeForAssistiveTechnology();
  void AnnounceToolChoice();
  std::array<std::pair<TSpeedButton*, Tool>, 7> ToolButtons() const;

  // Opening icons and bitmaps (src/window/open.cpp)
  void BuOpenClick();
  void OpenPicture(const std::string& path);
  void PutPictureInCells(Raster picture);

  // Unsaved changes and the question before closing (src/window/unsaved.cpp)
  void StartUnmodified();
  std::vector<std::uint8_t> SavedBytesNow() const;
  void MarkUnmodified(std::string origin);
  bool LetGo() const;
  bool MayClose();
  void WireSessionManager();

  // The recovery file of an unsaved drawing (src/window/recovery.cpp)
  void WireRecovery();
  void ScheduleRecovery();
  void KeepForRecovery();
  // False when the kept icon cannot be read.
  bool RestoreDrawing(const RecoveryRecord& record);

  EditorState state_;
  UndoHistory history_;
  // What Save would have written at the start, the last successful Save or Open.
  std::shared_ptr<const UnmodifiedDrawing> unmodified_;
  // What Save would have written for the drawing the user let go without saving.
  std::optional<std::vector<std::uint8_t>> letGo_;
  bool asking_ = false;  // the close question is open
  std::unique_ptr<RecoveryWriter> recovery_;
  QTimer* recoveryTimer_ = nullptr;
  QScrollArea* scroller_ = nullptr;
  QWidget* client_ = nullptr;
};
