// Long seeded runs of random input on the real window: presses, moves and releases of any
// buttons (two at once too) with any modifier keys, anywhere in the client area and beyond it;
// buttons pressed outside the window and released inside it; clicks on every control, bursts of
// them, scrolling; Open and Save with scripted answers; drops of files whose names are bytes. The
// window's rules (window_invariants.h) are checked after every event. A failure prints the seed
// and a shortened event list that still fails, ready to become a fixed test.
//
// ICONDRAW_RANDOM_EVENTS (events per seed, default 10000), ICONDRAW_RANDOM_SEEDS (how many seeds,
// default 3) and ICONDRAW_RANDOM_FIRST_SEED (default 1) make the run longer or replay a seed.
// ICONDRAW_RANDOM_SOAK=1 (the long soak, tools/soak.sh) adds the command keys (Undo, Redo, New,
// Copy, Paste, Open, Save) and opens and drops the files of the test corpus too, ends every burst
// of 1000 events with a drawing whose result a model knows (see Session::CheckModel), and prints
// a line for each seed.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QDirIterator>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iomanip>
#include <random>
#include <sstream>

#include "cli/convert.h"
#include "codecs/bitmap/bitmap_writer.h"
#include "codecs/icon/icon_writer.h"
#include "pipeline/open_picture.h"
#include "platform/application.h"
#include "platform/dialogs.h"
#include "support/captured_console.h"
#include "support/pointer.h"
#include "support/temporary_folder.h"
#include "window/window_invariants.h"

namespace {

using invariants::Broken;

int Setting(const char* name, int fallback) {
  const char* value = std::getenv(name);
  return value ? std::atoi(value) : fallback;
}

bool Soak() {
  return Setting("ICONDRAW_RANDOM_SOAK", 0) != 0;
}

// The command keys of the soak, by index, and what each does when no button is held: leaves
// previews that show the cells, changes nothing, opens a file dialog, or (Redo, whose rules its
// own tests keep) anything the window's rules allow.
enum class KeyEffect { Refreshes, Nothing, Dialog, Any };
struct CommandKey {
  Qt::Key key;
  Qt::KeyboardModifiers keys;
  KeyEffect effect;
};
constexpr CommandKey kCommandKeys[] = {
    {Qt::Key_Z, Qt::ControlModifier, KeyEffect::Refreshes},
    {Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier, KeyEffect::Any},
    {Qt::Key_Y, Qt::ControlModifier, KeyEffect::Any},
    {Qt::Key_N, Qt::ControlModifier, KeyEffect::Refreshes},
    {Qt::Key_C, Qt::ControlModifier, KeyEffect::Nothing},
    {Qt::Key_V, Qt::ControlModifier, KeyEffect::Refreshes},  // Nothing when no picture is held
    {Qt::Key_O, Qt::ControlModifier, KeyEffect::Dialog},
    {Qt::Key_S, Qt::ControlModifier, KeyEffect::Dialog},
};
constexpr int kCommandKeyCount = static_cast<int>(std::size(kCommandKeys));

// One input event. `control` names the control whose own pixels `at` is given in (see
// Targets()); -1 means `at` is in the top-level window's pixels.
struct Event {
  // 'P' press, 'R' release, 'M' move, 'S' scroll horizontally to `answer` (0 or 1), 'H' the
  // window hidden and shown again, 'F' the focus lost to another window and given back, 'O' a
  // press outside the window (nothing reaches it; the button is held from then on), 'D' a drop
  // of the file `answer` picks, at `at`, 'K' the command key `control` (kCommandKeys), its dialog
  // answered with `answer`, 'C' the end of a burst: a drawing made and compared with a model's,
  // its cells and colours drawn from `answer`.
  char kind;
  int control = -1;
  QPoint at;
  Qt::MouseButton button = Qt::NoButton;
  Qt::KeyboardModifiers keys;
  int answer = 0;  // for a release: the answer of a file dialog it opens; for a drop: the file
};

// The controls that events aim at, by index.
std::vector<QWidget*> Targets(const TIconDraw& w) {
  return {w.Image1,  w.ImOvr,   w.BuDraw,  w.BuLine,   w.BuRect,  w.BuBox,        w.BuOval,
          w.BuOval2, w.BuFill,  w.Shape1,  w.Shape2,   w.Shape3,  w.Shape4,       w.Shape5,
          w.Shape6,  w.Shape7,  w.Shape8,  w.Shape9,   w.Shape10, w.Shape11,      w.Shape12,
          w.Shape13, w.Shape14, w.Shape15, w.Shape16,  w.SaLMB,   w.STransparent, w.Panel1,
          w.ImPre,   w.ImAnd,   w.ImIcon,  w.ImUndoTo, w.Label1,  w.Label4,       w.BuSave,
          w.BuOpen,  w.BuUndo,  w.BuNew,   w.ImLoad,   w.ImTrans, w.ImOr,         w.ImUndo1,
          w.ImUndo5, w.ImUndo8, w.ImTool};
}
constexpr int kImage1 = 0;
constexpr int kBuDraw = 2;
constexpr int kShape1 = 9;
constexpr int kBuNew = 37;
// The colours of Shape1 … Shape16.
constexpr Colour kSwatchColours[] = {clBlack, clMaroon,  clGreen,  clOlive, clNavy, clPurple,
                                     clTeal,  clGray,    clSilver, clRed,   clLime, clYellow,
                                     clBlue,  clFuchsia, clAqua,   clWhite};
constexpr int kBurst = 1000;
constexpr int kTargetCount = 45;

std::string ButtonName(Qt::MouseButton b) {
  switch (b) {
    case Qt::LeftButton:
      return "Qt::LeftButton";
    case Qt::RightButton:
      return "Qt::RightButton";
    case Qt::MiddleButton:
      return "Qt::MiddleButton";
    default:
      return "Qt::NoButton";
  }
}

std::string Describe(const Event& e) {
  std::ostringstream s;
  s << "{'" << e.kind << "', " << e.control << ", {" << e.at.x() << ", " << e.at.y() << "}, "
    << ButtonName(e.button) << ", Qt::KeyboardModifiers(0x" << std::hex << e.keys.toInt()
    << std::dec << "), " << e.answer << "}";
  return s.str();
}

// The files Open and Save are answered with, made once per run.
struct Files {
  TemporaryFolder folder;
  std::vector<std::string> toOpen;  // the last entry stands for Cancel
  std::vector<std::string> toSave;
  std::vector<std::string> toDrop;  // names that are bytes, not all of them text

  Files() {
    Raster drawing(32, 32, clWhite);
    const Colour colours[] = {clRed, clNavy, clLime, clYellow, clBlack, clTeal};
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x)
        if ((x * 7 + y * 3) % 5 != 0) drawing.setPixel(x, y, colours[(x / 6 + y / 5) % 6]);
    const auto icon = EncodeIconFile(ComposeIconImage(drawing, clWhite, {32, 32}));
    WriteBytes(folder / "drawing.ico", icon);
    WriteBytes(folder / "broken.ico", {icon.begin(), icon.begin() + 40});
    Raster wide(40, 36, 0x123456);
    wide.brush.colour = clFuchsia;
    wide.fillRect(3, 3, 30, 20);
    WriteBytes(folder / "wide.bmp", EncodeBitmap24(wide));
    WriteBytes(folder / "small.bmp", EncodeBitmap24(Raster(20, 10, clGreen)));
    WriteBytes(folder / "picture.png", {0x89, 'P', 'N', 'G'});
    WriteBytes(folder / "plain", icon);
    toOpen = {folder / "drawing.ico", folder / "wide.bmp",
              folder / "small.bmp",   folder / "missing.ico",
              folder / "broken.ico",  folder / "picture.png",
              folder / "plain",       ""};
    toSave = {folder / "saved.ico", folder / "no-folder/saved.ico", ""};
    toDrop = {folder / "caf\xE9.ico", folder / "\xFF\xFE wide.bmp", folder / "small 100%.bmp",
              folder / "broken\xC3\xA9.ico", folder / "missing\xE9.bmp"};
    WriteBytes(toDrop[0], ReadBytes(folder / "drawing.ico"));
    WriteBytes(toDrop[1], ReadBytes(folder / "wide.bmp"));
    WriteBytes(toDrop[2], ReadBytes(folder / "small.bmp"));
    WriteBytes(toDrop[3], ReadBytes(folder / "broken.ico"));
    if (Soak()) {
      for (const char* corpus : {ICONDRAW_TEST_DATA, ICONDRAW_FUZZ_CORPUS}) {
        QDirIterator files(corpus, QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
          const std::string path = files.next().toStdString();
          if (path.ends_with(".ico") || path.ends_with(".bmp") || path.ends_with(".png")) {
            toOpen.insert(toOpen.end() - 1, path);
            toDrop.push_back(path);
          }
        }
      }
    }
  }
};

// What a failed Open must leave as it was.
struct Snapshot {
  std::vector<std::optional<std::pair<Raster, Raster>>> pictures;
  Colour paint, background, panel;
  Tool tool;

  static std::optional<std::pair<Raster, Raster>> PictureOf(const TImage* image) {
    if (const Raster* r = image->Bitmap()) return std::pair{*r, Raster()};
    if (const Icon* i = image->IconPicture()) return std::pair{i->image().mask, i->image().colour};
    return std::nullopt;
  }

  explicit Snapshot(const TIconDraw& w)
      : paint(w.SaLMB->BrushColour()),
        background(w.State().TransparentColor),
        panel(w.Panel1->Color()),
        tool(w.State().CurrentTool) {
    for (TImage* image :
         {w.Image1, w.ImPre, w.ImAnd, w.ImIcon, w.ImOr, w.ImLoad, w.ImTrans, w.ImUndoTo, w.ImOvr})
      pictures.push_back(PictureOf(image));
    for (TImage* slot : invariants::UndoSlots(w))
      pictures.push_back(PictureOf(slot));
  }

  bool operator==(const Snapshot& o) const {
    if (paint != o.paint || background != o.background || panel != o.panel || tool != o.tool)
      return false;
    for (std::size_t i = 0; i < pictures.size(); ++i) {
      const auto &a = pictures[i], &b = o.pictures[i];
      if (a.has_value() != b.has_value()) return false;
      if (a && !(SamePixels(a->first, b->first) && SamePixels(a->second, b->second))) return false;
    }
    return true;
  }
};

std::string Hex(Colour c) {
  std::ostringstream s;
  s << std::hex << std::uppercase << std::setfill('0');
  for (const int component : {RedOf(c), GreenOf(c), BlueOf(c)})
    s << std::setw(2) << component;
  return s.str();
}

bool IsPaletteColour(Colour c) {
  for (Colour p : {clBlack, clMaroon, clGreen, clOlive, clNavy, clPurple, clTeal, clGray, clSilver,
                   clRed, clLime, clYellow, clBlue, clFuchsia, clAqua, clWhite})
    if (c == p) return true;
  return false;
}

// One window driven by events, checking the rules after each.
class Session {
 public:
  explicit Session(const Files& files) : files_(files) {
    // Positions beside the window are wanted here; QTest would warn about each.
    previousHandler_ = qInstallMessageHandler(
        [](QtMsgType type, const QMessageLogContext& context, const QString& message) {
          if (message.contains("occurs outside target window") ||
              message.startsWith("This plugin does not support"))
            return;
          if (previousHandler_) previousHandler_(type, context, message);
        });
    SetErrorBoxHook([this](const QString&, const QString&) { ++errors_; });
    SetFileDialogScript([this](const FileDialog& dialog) -> std::optional<FileDialogAnswer> {
      dialogKind_ = dialog.Kind;
      dialogShown_ = true;
      const auto& list = dialog.Kind == FileDialogKind::Open ? files_.toOpen : files_.toSave;
      answerPath_ = list[static_cast<std::size_t>(answer_) % list.size()];
      if (answerPath_.empty()) return std::nullopt;
      return FileDialogAnswer{QString::fromStdString(answerPath_), 1};
    });
    window_ = std::make_unique<TIconDraw>();
    window_->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    targets_ = Targets(*window_);
    EXPECT_EQ(targets_.size(), static_cast<std::size_t>(kTargetCount));
  }

  ~Session() {
    for (Qt::MouseButton b : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton})
      if (held_ & b) QTest::mouseRelease(window_->windowHandle(), b, {}, QPoint(-40, -40));
    window_.reset();
    SetErrorBoxHook({});
    SetFileDialogScript({});
    qInstallMessageHandler(previousHandler_);
  }

  Broken Apply(const Event& e) {
    if (e.kind == 'C') return CheckModel(static_cast<unsigned>(e.answer));
    if (((e.kind == 'P' || e.kind == 'O') && (held_ & e.button)) ||
        (e.kind == 'R' && !(held_ & e.button)))
      return {};  // left over from a shortened list
    TIconDraw& w = *window_;
    QWindow* handle = w.windowHandle();
    const QPoint at = e.control < 0 ? e.at : targets_[e.control]->mapTo(&w, e.at);
    QWidget* under = w.childAt(at);
    bool refreshes = false;
    std::optional<Snapshot> before;
    const int errorsBefore = errors_;
    switch (e.kind) {
      case 'O':
        held_ |= e.button;
        stray_ |= e.button;
        Pointer::PressElsewhere(e.button);
        break;
      case 'D': {
        before.emplace(w);
        const Dropped dropped = Drop(
            files_.toDrop[static_cast<std::size_t>(e.answer) % files_.toDrop.size()], at, e.keys);
        if (!dropped.taken) {
          if (held_ == Qt::NoButton) return std::string("a drop was refused");
          if (!(Snapshot(w) == *before)) return std::string("a refused drop changed the window");
        } else if (dropped.action != Qt::CopyAction) {
          return std::string("a drop was not taken as a copy");
        } else if (errors_ > errorsBefore) {
          if (!(Snapshot(w) == *before)) return std::string("a failed drop changed the window");
        } else {
          refreshes = true;
        }
        break;
      }
      case 'P':
        if (e.button == Qt::LeftButton) {
          leftTarget_ = under;
          leftCaptured_ = true;
        }
        // STransparent rebuilds the previews, unless a left press elsewhere holds the pointer.
        refreshes = under == w.STransparent && !(held_ & Qt::LeftButton);
        pressedOn_[ButtonIndex(e.button)] =
            e.button != Qt::LeftButton && (held_ & Qt::LeftButton) && leftCaptured_ ? leftTarget_
                                                                                    : under;
        held_ |= e.button;
        releasedInMenu_ = false;
        ClosePopupsWhenTheyOpen();
        QTest::mousePress(handle, e.button, e.keys, at);
        break;
      case 'R':
        before.emplace(w);
        answer_ = e.answer;
        dialogShown_ = false;
        // A release while a menu is open is the menu's: the window learns of it from the next
        // move or press.
        releasedInMenu_ = QApplication::activePopupWidget() != nullptr;
        held_ &= ~e.button;
        stray_ &= ~e.button;
        forgotten_ &= ~e.button;
        if (held_ == Qt::NoButton) lossesWhileHeld_ = false;
        if (e.button == Qt::LeftButton && leftCaptured_)
          refreshes = leftTarget_ == w.Image1 || leftTarget_ == w.ImOvr ||
                      ((leftTarget_ == w.BuUndo || leftTarget_ == w.BuNew) && under == leftTarget_);
        if (e.button == Qt::LeftButton) leftCaptured_ = false;
        QTest::mouseRelease(handle, e.button, e.keys, at);
        break;
      case 'M':
        releasedInMenu_ = false;
        QTest::mouseEvent(QTest::MouseMove, handle, Qt::NoButton, e.keys, at);
        break;
      case 'K': {
        // No key acts while a button pressed in the window is held.
        const CommandKey& key = kCommandKeys[e.control % kCommandKeyCount];
        KeyEffect effect = key.effect;
        if (key.key == Qt::Key_V) {
          const QMimeData* held = QGuiApplication::clipboard()->mimeData();
          if (!held || !held->hasImage()) effect = KeyEffect::Nothing;
        }
        // A menu still open (a scroll bar's, from a right press) would take the key: a person
        // closes it first.
        while (QWidget* popup = QApplication::activePopupWidget())
          popup->close();
        before.emplace(w);
        answer_ = e.answer;
        dialogShown_ = false;
        QTest::keyClick(&w, key.key, key.keys);
        if (lossesWhileHeld_ || releasedInMenu_) {
          // Whether the window still counts those buttons as held after its focus or its
          // visibility changed under them is the loss rules' matter (lost_release_test.cpp).
        } else if (KeysHeldBack()) {
          if (dialogShown_) return std::string("a key opened a dialog while a button was held");
          if (!(Snapshot(w) == *before)) return std::string("a key acted while a button was held");
        } else if (effect == KeyEffect::Refreshes) {
          refreshes = true;
        } else if (effect == KeyEffect::Nothing && !(Snapshot(w) == *before)) {
          return std::string("Copy, or Paste with no picture held, changed the window");
        }
        break;
      }
      case 'S': {
        QScrollBar* bar = w.Scroller()->horizontalScrollBar();
        bar->setValue(e.answer ? bar->maximum() : 0);
        break;
      }
      case 'H':
      case 'F': {
        // A drag on the drawing loses its release: it ends cancelled, and the previews show the
        // cells. Any rubber band is gone either way.
        // (Focus given to another window takes nothing from a window that was not active: its
        // drag goes on.)
        const bool loses = e.kind == 'H' || w.isActiveWindow();
        if (held_ != Qt::NoButton) lossesWhileHeld_ = true;
        refreshes = loses && leftCaptured_ && (leftTarget_ == w.Image1 || leftTarget_ == w.ImOvr);
        // The drag's release, when it comes, belongs to none: the held buttons are as good as
        // pressed elsewhere.
        if (loses) {
          leftCaptured_ = false;
          stray_ = held_;
        }
        if (e.kind == 'H') {
          w.hide();
        } else {
          elsewhere_.show();
          QApplication::setActiveWindow(&elsewhere_);
        }
        QCoreApplication::processEvents();
        elsewhere_.hide();
        w.show();
        QApplication::setActiveWindow(&w);
        if (!QTest::qWaitForWindowExposed(&w)) return std::string("the window did not come back");
        if (Broken broken = invariants::All(w, Idle())) return broken;
        break;
      }
    }
    NoteClosedMenu();
    NoteHiddenControls();
    // Buttons pressed outside the window run nothing in it: between operations of its own the
    // overlay stays white while they are held and moved and released over it.
    if (Broken broken = invariants::All(w, Idle())) return broken;
    if ((e.kind == 'R' || e.kind == 'K') && dialogShown_) {
      if (Broken broken = CheckFileCommand(*before, errors_ > errorsBefore)) return broken;
      if (dialogKind_ == FileDialogKind::Open && errors_ == errorsBefore) refreshes = true;
    }
    if (refreshes) return invariants::PreviewsShowTheCells(w);
    return {};
  }

  // The end of a burst: every button up, then New, the pencil, a few cells painted in colours
  // picked from the palette, the last few of them undone, some of those redone. Whatever the burst
  // left behind, the drawing is then exactly the model's: white, with the cells painted and not
  // undone.
  Broken CheckModel(unsigned seed) {
    TIconDraw& w = *window_;
    std::mt19937 random(seed);
    const auto pick = [&](int low, int high) {
      return std::uniform_int_distribution<int>(low, high)(random);
    };
    for (const Qt::MouseButton b : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton})
      if (held_ & b)
        if (Broken broken = Apply({'R', -1, {-40, -40}, b, {}, 0})) return broken;
    while (QWidget* popup = QApplication::activePopupWidget())
      popup->close();
    // A menu closed on the offscreen platform leaves no window active, where an X server gives
    // the activation back (as a person's window manager does).
    QApplication::setActiveWindow(&w);
    // The whole window in view again, as a person scrolls back to what they click.
    w.Scroller()->horizontalScrollBar()->setValue(0);
    w.Scroller()->verticalScrollBar()->setValue(0);
    const auto click = [&](int control, QPoint at) -> Broken {
      if (Broken broken = Apply({'P', control, at, Qt::LeftButton, {}, 0})) return broken;
      return Apply({'R', control, at, Qt::LeftButton, {}, 0});
    };
    if (Broken broken = click(kBuNew, {6, 6})) return broken;
    if (Broken broken = click(kBuDraw, {6, 6})) return broken;
    Raster model(32, 32, clWhite);
    std::vector<Raster> undone;
    for (int i = pick(4, 10); i > 0; --i) {
      const int swatch = pick(0, 15);
      const int cx = pick(0, 31), cy = pick(0, 31);
      if (Broken broken = click(kShape1 + swatch, {6, 6})) return broken;
      if (Broken broken = click(kImage1, {8 * cx + 4, 8 * cy + 4})) return broken;
      undone.push_back(model);
      model.setPixel(cx, cy, kSwatchColours[swatch]);
    }
    std::vector<Raster> redone;
    for (int i = pick(0, 3); i > 0; --i) {
      if (Broken broken = Apply({'K', 0, {}, Qt::NoButton, {}, 0})) return broken;  // Undo
      redone.push_back(model);
      model = undone.back();
      undone.pop_back();
    }
    for (int i = pick(0, static_cast<int>(redone.size())); i > 0; --i) {
      // Redo, by Ctrl+Shift+Z or Ctrl+Y
      if (Broken broken = Apply({'K', pick(1, 2), {}, Qt::NoButton, {}, 0})) return broken;
      model = redone.back();
      redone.pop_back();
    }
    const Raster cells = invariants::Cells(w);
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x)
        if (cells.pixel(x, y) != model.pixel(x, y))
          return "after a burst the drawing differs from the model's" + invariants::Where(x, y) +
                 ": " + Hex(cells.pixel(x, y)) + " instead of " + Hex(model.pixel(x, y));
    return {};
  }

 private:
  // No button pressed in the window is held.
  bool Idle() const { return (held_ & ~stray_) == Qt::NoButton; }

  static std::size_t ButtonIndex(Qt::MouseButton b) {
    return b == Qt::LeftButton ? 0 : b == Qt::RightButton ? 1 : 2;
  }
  // A button pressed in the window and held holds the keys back. A control hidden meanwhile (the
  // overlay, when a tool change hides it) can never get its release: the window then takes it as
  // a loss and forgets every held button, as when the window itself is hidden.
  bool KeysHeldBack() const { return (held_ & ~stray_ & ~forgotten_) != Qt::NoButton; }
  void NoteHiddenControls() {
    for (const Qt::MouseButton b : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}) {
      const QWidget* on = pressedOn_[ButtonIndex(b)];
      // Once: a button pressed after the hiding is held again.
      if ((held_ & ~stray_ & ~forgotten_ & b) && on && !on->isVisible()) forgotten_ |= held_;
    }
  }

  struct Dropped {
    bool taken = false;
    Qt::DropAction action = Qt::IgnoreAction;
  };

  // A file manager's drag of `path` over the window at `at`, offering a copy or a move, and its
  // drop when the drag is taken; what the drop opens, it opens once the drop has completed.
  Dropped Drop(const std::string& path, QPoint at, Qt::KeyboardModifiers keys) {
    QMimeData data;
    data.setUrls(
        {QUrl::fromEncoded("file://" + QByteArray::fromStdString(path).toPercentEncoding("/"))});
    const Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction;
    QDragEnterEvent enter(at, offered, &data, held_, keys);
    QCoreApplication::sendEvent(window_.get(), &enter);
    QDragMoveEvent move(at, offered, &data, held_, keys);
    QCoreApplication::sendEvent(window_.get(), &move);
    if (!enter.isAccepted() || !move.isAccepted()) {
      QDragLeaveEvent leave;
      QCoreApplication::sendEvent(window_.get(), &leave);
      return {};
    }
    QDropEvent drop(QPointF(at), offered, &data, held_, keys);
    QCoreApplication::sendEvent(window_.get(), &drop);
    QCoreApplication::processEvents();
    return {drop.isAccepted(), drop.dropAction()};
  }

  Broken CheckFileCommand(const Snapshot& before, bool failed) {
    TIconDraw& w = *window_;
    if (dialogKind_ == FileDialogKind::Open) {
      if (failed && !(Snapshot(w) == before))
        return "a failed Open of " + answerPath_ + " changed the window";
      return {};
    }
    if (failed || answerPath_.empty()) return {};
    // The saved icon is what the converter writes for the drawing the previews show.
    const Raster& preview = *w.ImPre->Bitmap();
    const std::string drawing = files_.folder / "preview.bmp";
    const std::string converted = files_.folder / "converted.ico";
    WriteBytes(drawing, EncodeBitmap24(preview));
    CapturedConsole console;
    if (RunConvert({"--transparent", Hex(w.State().TransparentColor), drawing, converted},
                   console) != 0)
      return "the converter failed: " + console.err;
    if (ReadBytes(converted) != ReadBytes(answerPath_))
      return std::string("the saved icon differs from the converter's");
    // Opening it again gives back the drawing, when it holds palette colours only.
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x)
        if (!IsPaletteColour(preview.pixel(x, y))) return {};
    const OpenedPicture reopened = ReadPictureForOpen(answerPath_, w.State().TransparentColor);
    if (!SamePixels(reopened.picture, preview))
      return std::string("opening the saved icon does not give back the drawing");
    return {};
  }

  // A right press on a scroll bar opens its menu, which runs until it is closed: close it as
  // soon as it runs, as a person pressing Escape would.
  void ClosePopupsWhenTheyOpen() {
    QTimer::singleShot(0, [this] {
      while (QWidget* popup = QApplication::activePopupWidget()) {
        popup->close();
        menuClosed_ = true;
      }
    });
  }
  // A menu (a scroll bar's, from a right press) takes the pointer while it is open: the held
  // buttons are lost as when the focus goes to another window, and, as the window system gives
  // the activation back to the window once the menu closes, so does the session here.
  void NoteClosedMenu() {
    if (!menuClosed_) return;
    menuClosed_ = false;
    if (held_ != Qt::NoButton) lossesWhileHeld_ = true;
    leftCaptured_ = false;
    stray_ = held_;
    QApplication::setActiveWindow(window_.get());
  }

  static inline QtMessageHandler previousHandler_ = nullptr;
  const Files& files_;
  std::unique_ptr<TIconDraw> window_;
  std::vector<QWidget*> targets_;
  QWidget elsewhere_;  // another window of the program, to take the focus
  Qt::MouseButtons held_;
  Qt::MouseButtons stray_;  // held, but pressed outside the window or before it lost the pointer
  QWidget* leftTarget_ = nullptr;
  std::array<QWidget*, 3> pressedOn_{};  // by button: where its last press went
  bool lossesWhileHeld_ = false;         // the window hidden or its focus moved while held
  Qt::MouseButtons forgotten_;           // held, but the control their press went to was hidden
  bool releasedInMenu_ = false;          // the last release came while a menu was open
  bool menuClosed_ = false;              // a menu opened and was closed since the last event
  bool leftCaptured_ = false;  // a left press holds the pointer; false once its window lost it
  int errors_ = 0;
  int answer_ = 0;
  bool dialogShown_ = false;
  FileDialogKind dialogKind_ = FileDialogKind::Open;
  std::string answerPath_;
};

// Random events with a mind for what a person does: drags stay near the last position, presses
// land on the drawing area often, and a click may come as a burst.
class EventSource {
 public:
  explicit EventSource(unsigned seed) : random_(seed), soak_(Soak()) {}

  void Append(std::vector<Event>& events) {
    if (soak_ && events.size() >= next_) {
      next_ = events.size() + kBurst;
      held_ = Qt::NoButton;  // the check releases them
      events.push_back({'C', -1, {}, Qt::NoButton, {}, Pick(0, 1 << 30)});
      return;
    }
    if (soak_ && Pick(0, 19) == 0) {
      events.push_back({'K', Pick(0, kCommandKeyCount - 1), {}, Qt::NoButton, {}, Pick(0, 99)});
      return;
    }
    const int roll = Pick(0, 99);
    if (roll < 40) {
      events.push_back(Move());
    } else if (roll < 55) {
      if (const auto b = Unheld()) events.push_back(Press(*b));
    } else if (roll < 70) {
      if (const auto b = Held()) events.push_back(Release(*b));
    } else if (roll < 94) {
      const int control = Pick(0, kTargetCount - 1);
      const int times = Pick(0, 19) == 0 ? Pick(2, 40) : 1;
      const Qt::MouseButton button = Pick(0, 3) == 0 ? Buttons()[Pick(0, 2)] : Qt::LeftButton;
      if (held_ & button) return;
      const QPoint at(Pick(0, 12), Pick(0, 12));
      for (int i = 0; i < times; ++i) {
        events.push_back({'P', control, at, button, Keys(), 0});
        events.push_back({'R', control, at, button, Keys(), Pick(0, 7)});
      }
    } else if (roll < 96) {
      // Pressed outside the window; the moves and the release that follow come over the
      // drawing area as often as anywhere.
      if (const auto b = Unheld()) {
        held_ |= *b;
        events.push_back({'O', -1, {}, *b, {}, 0});
        last_ = Anywhere('M', Qt::NoButton);
      }
    } else if (roll < 97) {
      Event drop = Anywhere('D', Qt::NoButton);
      drop.answer = Pick(0, soak_ ? 999 : 4);
      events.push_back(drop);
    } else if (roll < 98) {
      events.push_back({'S', -1, {}, Qt::NoButton, {}, Pick(0, 1)});
    } else {
      events.push_back({roll == 98 ? 'H' : 'F', -1, {}, Qt::NoButton, {}, 0});
    }
  }

 private:
  int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
  static std::array<Qt::MouseButton, 3> Buttons() {
    return {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton};
  }
  Qt::KeyboardModifiers Keys() {
    if (Pick(0, 4) != 0) return Qt::NoModifier;
    const Qt::KeyboardModifier keys[] = {Qt::ShiftModifier, Qt::ControlModifier, Qt::AltModifier};
    return keys[Pick(0, 2)];
  }
  std::optional<Qt::MouseButton> Unheld() {
    const Qt::MouseButton b = Buttons()[Pick(0, 2)];
    return held_ & b ? std::nullopt : std::optional(b);
  }
  std::optional<Qt::MouseButton> Held() {
    const Qt::MouseButton b = Buttons()[Pick(0, 2)];
    return held_ & b ? std::optional(b) : std::nullopt;
  }
  // On or around the drawing area half the time, anywhere in or beside the window otherwise.
  Event Anywhere(char kind, Qt::MouseButton button) {
    if (Pick(0, 1) == 0) return {kind, kImage1, {Pick(-20, 276), Pick(-20, 276)}, button, Keys()};
    return {kind, -1, {Pick(-30, 433), Pick(-30, 400)}, button, Keys()};
  }
  Event Move() {
    Event e = Pick(0, 9) < 7
                  ? Event{'M', last_.control, last_.at + QPoint(Pick(-24, 24), Pick(-24, 24)),
                          Qt::NoButton, Keys()}
                  : Anywhere('M', Qt::NoButton);
    last_ = e;
    return e;
  }
  Event Press(Qt::MouseButton b) {
    held_ |= b;
    Event e = Anywhere('P', b);
    last_ = e;
    return e;
  }
  Event Release(Qt::MouseButton b) {
    held_ &= ~b;
    Event e{'R', last_.control, last_.at + QPoint(Pick(-4, 4), Pick(-4, 4)), b, Keys(), Pick(0, 7)};
    last_ = e;
    return e;
  }

  std::mt19937 random_;
  const bool soak_;
  std::size_t next_ = kBurst;  // where the next burst ends
  Qt::MouseButtons held_;
  Event last_{'M', kImage1, {128, 128}, Qt::NoButton, {}};
};

// The index of the first event after which a rule is broken, and the rule.
std::optional<std::pair<std::size_t, std::string>> FirstFailure(const std::vector<Event>& events,
                                                                const Files& files) {
  Session session(files);
  for (std::size_t i = 0; i < events.size(); ++i)
    if (Broken broken = session.Apply(events[i])) return std::pair{i, *broken};
  return std::nullopt;
}

// Drops runs of events, then single ones, while the list still fails; stops after `budget`.
std::vector<Event> Shorten(std::vector<Event> events, const Files& files,
                           std::chrono::seconds budget) {
  const auto end = std::chrono::steady_clock::now() + budget;
  for (std::size_t chunk = events.size() / 2; chunk >= 1; chunk /= 2) {
    for (std::size_t start = 0; start < events.size();) {
      if (std::chrono::steady_clock::now() > end) return events;
      std::vector<Event> candidate(events.begin(), events.begin() + start);
      candidate.insert(candidate.end(), events.begin() + std::min(events.size(), start + chunk),
                       events.end());
      if (const auto failure = FirstFailure(candidate, files)) {
        candidate.resize(failure->first + 1);
        events = std::move(candidate);
      } else {
        start += chunk;
      }
    }
  }
  return events;
}

TEST(RandomInput, TheWindowKeepsItsRules) {
  const int eventsPerSeed = Setting("ICONDRAW_RANDOM_EVENTS", 10000);
  const int seeds = Setting("ICONDRAW_RANDOM_SEEDS", 3);
  const int firstSeed = Setting("ICONDRAW_RANDOM_FIRST_SEED", 1);
  const Files files;
  for (int seed = firstSeed; seed < firstSeed + seeds; ++seed) {
    EventSource source(static_cast<unsigned>(seed));
    std::vector<Event> events;
    while (events.size() < static_cast<std::size_t>(eventsPerSeed))
      source.Append(events);
    const auto failure = FirstFailure(events, files);
    if (Soak())
      std::printf("soak: seed %d: %zu events, %d faults\n", seed, events.size(), failure ? 1 : 0);
    if (!failure) continue;
    events.resize(failure->first + 1);
    const std::vector<Event> shortest = Shorten(events, files, std::chrono::seconds(120));
    const auto again = FirstFailure(shortest, files);
    std::ostringstream list;
    for (const Event& e : shortest)
      list << "  " << Describe(e) << ",\n";
    ADD_FAILURE() << "seed " << seed << ": after event " << failure->first << ", "
                  << failure->second << "\nshortened to " << shortest.size()
                  << " events, failing with: " << (again ? again->second : "(nothing)")
                  << "\n{kind, control, at, button, keys, answer}:\n"
                  << list.str();
  }
}

}  // namespace
