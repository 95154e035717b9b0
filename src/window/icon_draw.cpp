/*
 * Builds the editor's main window and puts it in its starting state. The constructor sets the look
 * of the window, puts a scrolled client area in it, creates the controls there at fixed pixel
 * positions, and then ties their events to the handlers that do the work. Most of the control
 * pointers have no value until CreateControls has run, so wiring, measuring and initialising have
 * to come after it. FormCreate then gives the surface its picture, derives the cell tables and
 * sets the state that the tools share.
 */
#include "window/icon_draw.h"

#include <QFontDatabase>
#include <QIcon>
#include <QPixmap>
#include <QScrollArea>
#include <QScrollBar>

#include "pipeline/recovery_writer.h"
#include "platform/controls/toolkit_image.h"
#include "platform/desktop_integration.h"
#include "window/app_icon.h"
#include "window/glyphs.h"
#include "window/texts.h"

namespace {

// The visible part of the window, which is smaller than the layout: the image stores and undo
// slots start at x = 441, past the right edge at 403, and are reached by scrolling.
constexpr int kClientWidth = 403;
constexpr int kClientHeight = 370;

// The top-left corner of a swatch in client coordinates; Swatch adds the common size.
struct SwatchPlace {
  int left, top;
  Colour colour;
};
// Shape1 … Shape16: black to grey on the lower row, silver to white on the upper, right to left.
constexpr std::array<SwatchPlace, 16> kSwatches{{
    {312, 328, clBlack},
    {296, 328, clMaroon},
    {280, 328, clGreen},
    {264, 328, clOlive},
    {248, 328, clNavy},
    {232, 328, clPurple},
    {216, 328, clTeal},
    {200, 328, clGray},
    {312, 312, clSilver},
    {296, 312, clRed},
    {280, 312, clLime},
    {264, 312, clYellow},
    {248, 312, clBlue},
    {232, 312, clFuchsia},
    {216, 312, clAqua},
    {200, 312, clWhite},
}};
// ImUndo1 … ImUndo8, each 32 × 33.
constexpr std::array<QPoint, 8> kUndoSlots{{{441, 216},
                                            {481, 216},
                                            {518, 216},
                                            {561, 216},
                                            {441, 256},
                                            {481, 256},
                                            {521, 256},
                                            {561, 256}}};

// Creates a control as a child of `parent`, which owns and deletes it, so the returned pointer
// must not be deleted. The position is relative to the parent, and a control created later lies
// above its earlier siblings where they overlap.
template <typename T>
T* Place(QWidget* parent, int left, int top, int width, int height) {
  auto* control = new T(parent);
  control->setGeometry(left, top, width, height);
  return control;
}

// Swatches are 17 pixels wide but placed 16 apart, so neighbours share a one-pixel edge: the one
// at 296 ends on column 312, where the next begins.
TShape* Swatch(QWidget* parent, int left, int top, Colour colour) {
  auto* shape = Place<TShape>(parent, left, top, 17, 17);
  shape->SetBrushColour(colour);
  return shape;
}

// Takes a sheet of two pictures, normal then disabled, hence the 2 given to SetGlyph. Font and
// palette are changed on copies of the button's own, so that everything but the weight and the
// text colour stays inherited; without the black, the text could take up the window's colours.
TSpeedButton* CommandButton(QWidget* parent, int left, int width, Raster glyph,
                            const QString& caption, const QString& hint) {
  auto* button = Place<TSpeedButton>(parent, left, 8, width, 33);
  QFont font = button->font();
  font.setBold(true);
  button->setFont(font);
  QPalette palette = button->palette();
  palette.setColor(QPalette::ButtonText, Qt::black);
  button->setPalette(palette);
  button->SetGlyph(std::move(glyph), 2);
  button->SetCaption(caption);
  button->SetHint(hint);
  return button;
}

// `top` counts from the panel's top edge. The glyph is a single picture, so no count is passed.
TSpeedButton* ToolButton(QWidget* panel, int top, Raster glyph, const QString& hint) {
  auto* button = Place<TSpeedButton>(panel, 8, top, 33, 33);
  button->SetGlyph(std::move(glyph));
  button->SetHint(hint);
  return button;
}

// Stores are 32 pixels wide; the height varies because the undo slots are 33 high. Without a hint,
// SetHint is not called at all.
TImage* ImageStore(QWidget* parent, int left, int top, int height, const QString& hint = {}) {
  auto* image = Place<TImage>(parent, left, top, 32, height);
  if (!hint.isEmpty()) image->SetHint(hint);
  return image;
}

// The label spans the full 49 pixels of the panel and does not size itself to its text, so that
// centring the text centres it on the panel.
TLabel* PanelCaption(QWidget* panel, int top, const QString& text) {
  auto* label = Place<TLabel>(panel, 0, top, 49, 17);
  label->AutoSize = false;
  label->Transparent = true;
  label->Alignment = Qt::AlignHCenter;
  label->SetCaption(text);
  return label;
}

}  // namespace

// CustomizeWindowHint turns off the default title bar set, so each wanted part is named. The
// maximise button is left out, in keeping with the fixed size.
TIconDraw::TIconDraw(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint) {
  setWindowTitle(QString::fromUtf8(texts::kTitle));
  setWindowIcon(QIcon(QPixmap::fromImage(AppIconImage())));
  setFixedSize(kClientWidth, kClientHeight);
  KeepFixedSize(this);
  // Qt widgets always paint double-buffered: nothing to switch on for flicker-free drawing.

  QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
  // Font and palette are set on the window before any control exists; children inherit them, which
  // is where the labels get their white text and the client area its navy ground.
  font.setPointSize(8);
  setFont(font);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, ToQColor(clNavy));
  palette.setColor(QPalette::WindowText, ToQColor(clWhite));
  setPalette(palette);
  setAutoFillBackground(true);

  scroller_ = new QScrollArea(this);
  scroller_->setGeometry(0, 0, kClientWidth, kClientHeight);
  scroller_->setFrameShape(QFrame::NoFrame);
  scroller_->setFocusPolicy(Qt::NoFocus);  // the keys are the commands', not scrolling
  // The client area keeps the size UpdateScrollRange gives it instead of being stretched to the
  // viewport; scrolling depends on that.
  scroller_->setWidgetResizable(false);
  client_ = new QWidget;
  client_->setAutoFillBackground(true);
  // The scroll area takes ownership of client_ here, which is why it was created without a parent.
  scroller_->setWidget(client_);

  CreateControls();
  WireEvents();
  WireKeys();
  setAcceptDrops(true);
  UpdateScrollRange();
  FormCreate();
  WireRecovery();
  DescribeForAssistiveTechnology();
}

void TIconDraw::CreateControls() {
  QWidget* w = client_;
  // Created before the swatches so that they lie over it. With a clear brush it shows only as a
  // white frame around them.
  ShPalet = Place<TShape>(w, 199, 311, 131, 35);
  ShPalet->SetPen(clWhite, 3);
  ShPalet->SetBrushClear();
  Image1 = Place<TImage>(w, 72, 48, 256, 256);
  // Swatches and kSwatches run in parallel: index 9 is Shape10, the red swatch at (296, 312).
  // Reordering one table alone would give the ShapeN names other colours.
  for (std::size_t i = 0; i < Swatches.size(); ++i)
    Swatches[i] = Swatch(w, kSwatches[i].left, kSwatches[i].top, kSwatches[i].colour);
  SaLMB = Place<TShape>(w, 72, 328, 57, 17);
  // Must match the surface's starting brush, which DrawGrid sets to black; ClearDrawing later
  // takes the brush colour back from this shape.
  SaLMB->SetBrushColour(clBlack);
  SaLMB->SetPen(clWhite, 1);
  SaLMB->SetHint(texts::kPaintColourHint);
  // Shares its origin with Image1 and is created later, so it covers the surface when shown. White
  // lets the surface through, and while the overlay is hidden the mouse reaches Image1 directly.
  // It is one pixel larger each way than the surface.
  ImOvr = Place<TImage>(w, 72, 48, 257, 257);
  ImOvr->WhiteIsTransparent = true;
  ImOvr->hide();
  BuSave = CommandButton(w, 16, 81, SaveGlyph(), texts::kSaveCaption, texts::kSaveHint);
  STransparent = Place<TShape>(w, 136, 328, 57, 17);
  // Matches the white that FormCreate puts in TransparentColor; change both together.
  STransparent->SetBrushColour(clWhite);
  STransparent->SetPen(clWhite, 1);
  STransparent->SetHint(texts::kBackgroundHint);
  BuOpen = CommandButton(w, 112, 81, OpenGlyph(), texts::kOpenCaption, texts::kOpenHint);
  ImLoad = ImageStore(w, 441, 97, 32);
  ImLoad->Stretch = true;
  ImTrans = ImageStore(w, 481, 97, 32);
  ImTrans->Stretch = true;
  Label1 = Place<TLabel>(w, 72, 312, 54, 13);
  Label1->SetCaption(texts::kPaintColourCaption);
  Label2 = Place<TLabel>(w, 136, 312, 57, 13);
  Label2->SetCaption(texts::kBackgroundCaption);
  ImOr = ImageStore(w, 441, 153, 32, texts::kColourImageHint);
  BuUndo = CommandButton(w, 208, 82, UndoGlyph(), texts::kUndoCaption, texts::kUndoHint);
  // Slot 0 is the newest undo step, so the order of kUndoSlots decides where each age appears.
  for (std::size_t i = 0; i < UndoSlots.size(); ++i)
    UndoSlots[i] = ImageStore(w, kUndoSlots[i].x(), kUndoSlots[i].y(), 33, texts::kDrawingHint);
  BuNew = CommandButton(w, 304, 81, NewGlyph(), texts::kNewCaption, texts::kNewHint);

  // Controls on a panel are placed relative to it: BuDraw at (8, 64) on Panel2 lies at (16, 112)
  // in the client area.
  Panel2 = Place<TPanel>(w, 8, 48, 49, 297);
  Panel2->SetColor(clBlack);
  ImTool = Place<TImage>(Panel2, 10, 24, 33, 33);
  ImTool->SetHint(texts::kToolHint);
  Label3 = Place<TLabel>(Panel2, 7, 8, 33, 13);
  Label3->AutoSize = false;
  Label3->Transparent = true;
  Label3->Alignment = Qt::AlignHCenter;
  Label3->SetCaption(texts::kToolCaption);
  BuDraw = ToolButton(Panel2, 64, DrawGlyph(), texts::kPencilHint);
  BuLine = ToolButton(Panel2, 96, LineGlyph(), texts::kLineHint);
  BuRect = ToolButton(Panel2, 128, RectGlyph(), texts::kRectHint);
  BuBox = ToolButton(Panel2, 160, BoxGlyph(), texts::kBoxHint);
  BuOval = ToolButton(Panel2, 192, OvalGlyph(), texts::kOvalHint);
  BuOval2 = ToolButton(Panel2, 224, Oval2Glyph(), texts::kOval2Hint);
  BuFill = ToolButton(Panel2, 256, FillGlyph(), texts::kFillHint);

  StM1 = Place<TStaticText>(w, 8, 352, 385, 17);
  QFont statusFont = StM1->font();
  statusFont.setBold(true);
  StM1->setFont(statusFont);
  QPalette statusPalette = StM1->palette();
  statusPalette.setColor(QPalette::WindowText, ToQColor(clAqua));
  StM1->setPalette(statusPalette);
  StM1->SetCaption(QString::fromUtf8(texts::kStatusLine));

  Panel1 = Place<TPanel>(w, 344, 48, 49, 297);
  Panel1->SetColor(clBlack);
  ImPre = ImageStore(Panel1, 9, 33, 32, texts::kDrawingHint);
  ImAnd = ImageStore(Panel1, 9, 105, 32, texts::kMaskHint);
  ImIcon = ImageStore(Panel1, 9, 169, 32, texts::kIconHint);
  Label4 = PanelCaption(Panel1, 16, texts::kDrawingCaption);
  Label5 = PanelCaption(Panel1, 88, texts::kMaskCaption);
  Label6 = PanelCaption(Panel1, 152, texts::kIconCaption);
  Label7 = PanelCaption(Panel1, 224, texts::kPreviousCaption);
  ImUndoTo = Place<TImage>(Panel1, 8, 240, 33, 33);

  SaveDialog1 = std::make_unique<FileDialog>(FileDialogKind::Save, texts::kSaveFilter, "ico");
  OpenDialog1 = std::make_unique<FileDialog>(FileDialogKind::Open, texts::kOpenFilter);
}

// The handlers capture `this` and use the controls without checks, so CreateControls must have
// run. The surface and the overlay have separate mouse handlers but share GestureCancelled when
// the mouse capture is lost.
void TIconDraw::WireEvents() {
  Image1->OnMouseDown = [this](MouseButton b, ShiftState s, int x, int y) {
    Image1MouseDown(b, s, x, y);
  };
  Image1->OnMouseMove = [this](ShiftState s, int x, int y) { Image1MouseMove(s, x, y); };
  Image1->OnMouseUp = [this](MouseButton b, ShiftState s, int x, int y) {
    Image1MouseUp(b, s, x, y);
  };
  ImOvr->OnMouseDown = [this](MouseButton b, ShiftState s, int x, int y) {
    ImOvrMouseDown(b, s, x, y);
  };
  ImOvr->OnMouseMove = [this](ShiftState s, int x, int y) { ImOvrMouseMove(s, x, y); };
  ImOvr->OnMouseUp = [this](MouseButton b, ShiftState s, int x, int y) {
    ImOvrMouseUp(b, s, x, y);
  };
  Image1->OnCaptureLost = [this] { GestureCancelled(); };
  ImOvr->OnCaptureLost = [this] { GestureCancelled(); };
  for (TShape* swatch : Swatches)
    swatch->OnMouseDown = [this, swatch](MouseButton, ShiftState, int, int) {
      // The pointer is captured by value, so each swatch reports itself and one handler can serve
      // all sixteen.
      ShapeMouseDown(swatch);
    };
  STransparent->OnMouseDown = [this](MouseButton, ShiftState, int, int) {
    STransparentMouseDown();
  };
  Panel1->OnClick = [this] { Panel1Click(); };
  for (TImage* image : {ImPre, ImAnd, ImIcon, ImLoad, ImTrans, ImOr})
    image->OnClick = [this] { ImPreClick(); };
  for (TImage* slot : UndoSlots)
    slot->OnClick = [this] { ImPreClick(); };
  BuSave->OnClick = [this] { BuSaveClick(); };
  BuOpen->OnClick = [this] { BuOpenClick(); };
  BuUndo->OnClick = [this] { BuUndoClick(); };
  BuNew->OnClick = [this] { BuNewClick(); };
  BuDraw->OnClick = [this] { BuDrawClick(); };
  BuLine->OnClick = [this] { BuLineClick(); };
  BuRect->OnClick = [this] { BuRectClick(); };
  BuBox->OnClick = [this] { BuBoxClick(); };
  BuOval->OnClick = [this] { BuOvalClick(); };
  BuOval2->OnClick = [this] { BuOval2Click(); };
  BuFill->OnClick = [this] { BuFillClick(); };
}

// The scroll range is the extent of the visible controls.
void TIconDraw::UpdateScrollRange() {
  // A null rectangle, which leaves the union to the first control alone.
  QRect extent(0, 0, 0, 0);
  for (QObject* child : client_->children()) {
    auto* control = qobject_cast<QWidget*>(child);
    // isVisibleTo asks whether a control would show if the client area did, so it works before the
    // window is on screen; isVisible would be false for all of them here. Only direct children
    // count, and controls on a panel are covered by the panel's own rectangle.
    if (control && control->isVisibleTo(client_)) extent |= control->geometry();
  }
  // QRect::right() is the last column inside, hence the + 1: ImUndo8, at 561 and 32 wide, ends on
  // column 592 and needs a width of 593.
  client_->resize(extent.right() + 1, extent.bottom() + 1);
  scroller_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  scroller_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

// The order matters: DrawGrid gives Image1 its raster, and BuildCellRects reads that raster's
// width and height. StartUnmodified comes last because it records the starting state as the
// unmodified drawing, so surface and background colour must be settled by then.
void TIconDraw::FormCreate() {
  state_.CurrentTool = Tool::Pencil;
  DrawGrid();
  BuildCellRects();
  BuildFillRects();
  state_.TransparentColor = clWhite;
  // Shows the pencil's glyph as the current tool, in step with CurrentTool above.
  ImTool->SetBitmap(BuDraw->ShownGlyph());
  StartUnmodified();
}
