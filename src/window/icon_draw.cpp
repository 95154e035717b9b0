#include "window/icon_draw.h"

#include <QFontDatabase>
#include <QIcon>
#include <QPixmap>
#include <QScrollArea>
#include <QScrollBar>

#include "window/app_icon.h"
#include "window/glyphs.h"

namespace {

constexpr int kClientWidth = 403;
constexpr int kClientHeight = 370;

const QString kCaption = QStringLiteral("Vexal'Ikon-szerkesztője");
// The status line ends with the project's address.
const QString kStatusText = QStringLiteral("Vexal 1.0-ás Ikon-szerkesztője - icondraw.example.org");

template <typename T>
T* Place(QWidget* parent, int left, int top, int width, int height) {
  auto* control = new T(parent);
  control->setGeometry(left, top, width, height);
  return control;
}

TShape* Swatch(QWidget* parent, int left, int top, Colour colour) {
  auto* shape = Place<TShape>(parent, left, top, 17, 17);
  shape->SetBrushColour(colour);
  return shape;
}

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

TSpeedButton* ToolButton(QWidget* panel, int top, Raster glyph, const QString& hint) {
  auto* button = Place<TSpeedButton>(panel, 8, top, 33, 33);
  button->SetGlyph(std::move(glyph));
  button->SetHint(hint);
  return button;
}

TImage* ImageStore(QWidget* parent, int left, int top, int height, const QString& hint = {}) {
  auto* image = Place<TImage>(parent, left, top, 32, height);
  if (!hint.isEmpty()) image->SetHint(hint);
  return image;
}

TLabel* PanelCaption(QWidget* panel, int top, const QString& text) {
  auto* label = Place<TLabel>(panel, 0, top, 49, 17);
  label->AutoSize = false;
  label->Transparent = true;
  label->Alignment = Qt::AlignHCenter;
  label->SetCaption(text);
  return label;
}

}  // namespace

TIconDraw::TIconDraw(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint) {
  setWindowTitle(kCaption);
  setWindowIcon(QIcon(QPixmap::fromImage(AppIconImage())));
  setFixedSize(kClientWidth, kClientHeight);
  // Qt widgets always paint double-buffered: nothing to switch on for flicker-free drawing.

  QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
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
  scroller_->setFocusPolicy(Qt::NoFocus);  // no keyboard commands, not even scrolling
  scroller_->setWidgetResizable(false);
  client_ = new QWidget;
  client_->setAutoFillBackground(true);
  scroller_->setWidget(client_);

  CreateControls();
  WireEvents();
  UpdateScrollRange();
  FormCreate();
}

void TIconDraw::CreateControls() {
  QWidget* w = client_;
  ShPalet = Place<TShape>(w, 199, 311, 131, 35);
  ShPalet->SetPen(clWhite, 3);
  ShPalet->SetBrushClear();
  Image1 = Place<TImage>(w, 72, 48, 256, 256);
  Shape1 = Swatch(w, 312, 328, clBlack);
  Shape2 = Swatch(w, 296, 328, clMaroon);
  Shape3 = Swatch(w, 280, 328, clGreen);
  Shape4 = Swatch(w, 264, 328, clOlive);
  Shape5 = Swatch(w, 248, 328, clNavy);
  Shape6 = Swatch(w, 232, 328, clPurple);
  Shape7 = Swatch(w, 216, 328, clTeal);
  Shape8 = Swatch(w, 200, 328, clGray);
  Shape9 = Swatch(w, 312, 312, clSilver);
  Shape10 = Swatch(w, 296, 312, clRed);
  Shape11 = Swatch(w, 280, 312, clLime);
  Shape12 = Swatch(w, 264, 312, clYellow);
  Shape13 = Swatch(w, 248, 312, clBlue);
  Shape14 = Swatch(w, 232, 312, clFuchsia);
  Shape15 = Swatch(w, 216, 312, clAqua);
  Shape16 = Swatch(w, 200, 312, clWhite);
  SaLMB = Place<TShape>(w, 72, 328, 57, 17);
  SaLMB->SetBrushColour(clBlack);
  SaLMB->SetPen(clWhite, 1);
  SaLMB->SetHint("Festőszin. Kattintson ide a változtatáshoz");
  ImOvr = Place<TImage>(w, 72, 48, 257, 257);
  ImOvr->WhiteIsTransparent = true;
  ImOvr->hide();
  BuSave = CommandButton(w, 16, 81, SaveGlyph(), "Ment", "Ikon mentése");
  STransparent = Place<TShape>(w, 136, 328, 57, 17);
  STransparent->SetBrushColour(clWhite);
  STransparent->SetPen(clWhite, 1);
  STransparent->SetHint("Háttérszin. Kattintson ide a változtatáshoz");
  BuOpen = CommandButton(w, 112, 81, OpenGlyph(), "Megnyit", "Ikon megnyitása");
  ImLoad = ImageStore(w, 441, 97, 32);
  ImLoad->Stretch = true;
  ImTrans = ImageStore(w, 481, 97, 32);
  ImTrans->Stretch = true;
  Label1 = Place<TLabel>(w, 72, 312, 54, 13);
  Label1->SetCaption("Festőszin");
  Label2 = Place<TLabel>(w, 136, 312, 57, 13);
  Label2->SetCaption("Háttérszin");
  ImOr = ImageStore(w, 441, 153, 32, "'X' Maszk");
  BuUndo = CommandButton(w, 208, 82, UndoGlyph(), "Visszavon", "Utolsó művelet visszavonása");
  ImUndo1 = ImageStore(w, 441, 216, 33, "Rajz képe");
  ImUndo2 = ImageStore(w, 481, 216, 33, "Rajz képe");
  ImUndo3 = ImageStore(w, 518, 216, 33, "Rajz képe");
  ImUndo4 = ImageStore(w, 561, 216, 33, "Rajz képe");
  ImUndo5 = ImageStore(w, 441, 256, 33, "Rajz képe");
  ImUndo6 = ImageStore(w, 481, 256, 33, "Rajz képe");
  ImUndo7 = ImageStore(w, 521, 256, 33, "Rajz képe");
  ImUndo8 = ImageStore(w, 561, 256, 33, "Rajz képe");
  BuNew = CommandButton(w, 304, 81, NewGlyph(), "Új", "Jelenlegi ikon törlése");

  Panel2 = Place<TPanel>(w, 8, 48, 49, 297);
  Panel2->SetColor(clBlack);
  ImTool = Place<TImage>(Panel2, 10, 24, 33, 33);
  ImTool->SetHint("Kattintson a kiválasztott eszköz gombjára");
  Label3 = Place<TLabel>(Panel2, 7, 8, 33, 13);
  Label3->AutoSize = false;
  Label3->Transparent = true;
  Label3->Alignment = Qt::AlignHCenter;
  Label3->SetCaption("Eszköz");
  BuDraw = ToolButton(Panel2, 64, DrawGlyph(), "Rajzceruza");
  BuLine = ToolButton(Panel2, 96, LineGlyph(), "Egyenes vonal");
  BuRect = ToolButton(Panel2, 128, RectGlyph(), "Üres téglalap");
  BuBox = ToolButton(Panel2, 160, BoxGlyph(), "Kitöltött téglalap");
  BuOval = ToolButton(Panel2, 192, OvalGlyph(), "Üres ellipszis");
  BuOval2 = ToolButton(Panel2, 224, Oval2Glyph(), "Kitöltött ellipszis");
  BuFill = ToolButton(Panel2, 256, FillGlyph(), "Kiöntő kanna");

  StM1 = Place<TStaticText>(w, 8, 352, 385, 17);
  QFont statusFont = StM1->font();
  statusFont.setBold(true);
  StM1->setFont(statusFont);
  QPalette statusPalette = StM1->palette();
  statusPalette.setColor(QPalette::WindowText, ToQColor(clAqua));
  StM1->setPalette(statusPalette);
  StM1->SetCaption(kStatusText);

  Panel1 = Place<TPanel>(w, 344, 48, 49, 297);
  Panel1->SetColor(clBlack);
  ImPre = ImageStore(Panel1, 9, 33, 32, "Rajz képe");
  ImAnd = ImageStore(Panel1, 9, 105, 32, "Maszk");
  ImIcon = ImageStore(Panel1, 9, 169, 32, "Ikon képe");
  Label4 = PanelCaption(Panel1, 16, "BMP");
  Label5 = PanelCaption(Panel1, 88, "Maszk");
  Label6 = PanelCaption(Panel1, 152, "Ikon");
  Label7 = PanelCaption(Panel1, 224, "Előző");
  ImUndoTo = Place<TImage>(Panel1, 8, 240, 33, 33);

  SaveDialog1 = std::make_unique<FileDialog>(FileDialogKind::Save,
                                             "Ikonok (*.ico)|*.ico|Minden fájl (*.*)|*.*", "ico");
  OpenDialog1 = std::make_unique<FileDialog>(
      FileDialogKind::Open, "Ikonok (*.ico)|*.ico|Képek (*.bmp)|*.bmp|Minden fájl (*.*)|*.*");
}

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
  for (TShape* swatch : {Shape1, Shape2, Shape3, Shape4, Shape5, Shape6, Shape7, Shape8, Shape9,
                         Shape10, Shape11, Shape12, Shape13, Shape14, Shape15, Shape16})
    swatch->OnMouseDown = [this, swatch](MouseButton, ShiftState, int, int) {
      ShapeMouseDown(swatch);
    };
  STransparent->OnMouseDown = [this](MouseButton, ShiftState, int, int) {
    STransparentMouseDown();
  };
  Panel1->OnClick = [this] { Panel1Click(); };
  for (TImage* image : {ImPre, ImAnd, ImIcon, ImLoad, ImTrans, ImOr, ImUndo1, ImUndo2, ImUndo3,
                        ImUndo4, ImUndo5, ImUndo6, ImUndo7, ImUndo8})
    image->OnClick = [this] { ImPreClick(); };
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
  QRect extent(0, 0, 0, 0);
  for (QObject* child : client_->children()) {
    auto* control = qobject_cast<QWidget*>(child);
    if (control && control->isVisibleTo(client_)) extent |= control->geometry();
  }
  client_->resize(extent.right() + 1, extent.bottom() + 1);
  scroller_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  scroller_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

void TIconDraw::FormCreate() {
  state_.CurrentTool = ToolPencil;
  DrawGrid();
  BuildCellRects();
  BuildFillRects();
  state_.TransparentColor = clWhite;
  ImTool->SetBitmap(BuDraw->ShownGlyph());
}
