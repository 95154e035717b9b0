// The main window. Its controls are created in the order of the layout (later ones lie on
// top); its methods live in the file of the feature they belong to, so this class body is the
// table of contents of the editor.
#pragma once

#include <QWidget>
#include <array>
#include <memory>
#include <string>

#include "picture/cell_geometry.h"
#include "window/tools.h"
#include "picture/colour.h"
#include "platform/controls/control.h"
#include "platform/controls/image.h"
#include "platform/controls/label.h"
#include "platform/controls/panel.h"
#include "platform/controls/shape.h"
#include "platform/controls/speed_button.h"
#include "platform/dialogs.h"

class QScrollArea;

// What outlives a handler: it lives as long as the window.
struct EditorState {
  int CurrentTool = ToolPencil;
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

  const EditorState& State() const { return state_; }
  // Opens a file named on the command line as Open does after its dialog (a failure throws the
  // reader's PlatformError); the dialog then starts from that file's full path. The name is
  // bytes, opened as it is, whether or not it is UTF-8.
  void OpenFileAtStart(const std::string& path);
  // The scrolled client area that holds the controls.
  QWidget* ClientArea() const { return client_; }
  QScrollArea* Scroller() const { return scroller_; }

  // Controls, in creation order.
  TShape* ShPalet;
  TImage* Image1;
  TShape *Shape1, *Shape2, *Shape3, *Shape4, *Shape5, *Shape6, *Shape7, *Shape8;
  TShape *Shape9, *Shape10, *Shape11, *Shape12, *Shape13, *Shape14, *Shape15, *Shape16;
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
  TImage *ImUndo1, *ImUndo2, *ImUndo3, *ImUndo4, *ImUndo5, *ImUndo6, *ImUndo7, *ImUndo8;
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

 private:
  // Start-up and main window (src/app/icon_draw.cpp)
  void CreateControls();
  void WireEvents();
  void UpdateScrollRange();
  void FormCreate();

  // Cell grid and pencil (src/editor/grid_and_pencil.cpp)
  void DrawGrid();
  void BuildCellRects();
  void Image1MouseDown(MouseButton Button, ShiftState Shift, int X, int Y);
  void Image1MouseMove(ShiftState Shift, int X, int Y);
  void Image1MouseUp(MouseButton Button, ShiftState Shift, int X, int Y);
  void ClearDrawing();
  void BuNewClick();
  void PaintCellAt(int X, int Y);

  // Shape tools and overlay (src/editor/shapes_and_overlay.cpp)
  void BuDrawClick();
  void BuRectClick();
  void BuLineClick();
  void BuBoxClick();
  void BuOvalClick();
  void BuOval2Click();
  void BuFillClick();
  void SelectTool(int tool, const TSpeedButton* button);
  void ImOvrMouseDown(MouseButton Button, ShiftState Shift, int X, int Y);
  void ImOvrMouseMove(ShiftState Shift, int X, int Y);
  void ImOvrMouseUp(MouseButton Button, ShiftState Shift, int X, int Y);
  void DrawFigure(int x, int y, Colour colour);
  void CommitOverlay();
  void PaintCellsMarked(Colour mark);
  void WipeOverlay();

  // Fill tool (src/editor/fill.cpp)
  void BuildFillRects();
  void FillRegion();

  // Colours and palette (src/editor/colours.cpp)
  void ShapeMouseDown(TShape* Sender);
  void STransparentMouseDown();
  void Panel1Click();
  void ImPreClick();

  // Undo history (src/editor/undo.cpp)
  std::array<TImage*, 8> UndoSlots() const;
  void PushUndo();
  void BuUndoClick();
  void ShowPreviousThumb();

  // Preview, mask and icon composition (src/icon/preview.cpp)
  void UpdatePreview();
  void BuildIcon();

  // Icon file and saving (src/icon/save.cpp)
  void BuSaveClick();

  // Opening icons and bitmaps (src/icon/open.cpp)
  void BuOpenClick();
  void OpenPicture(const std::string& path);
  void CopyScratchIntoCells();

  EditorState state_;
  QScrollArea* scroller_ = nullptr;
  QWidget* client_ = nullptr;
};
