// The pointer rules of the controls, on a bare window with two overlapping controls.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QPaintEvent>
#include <QScreen>
#include <QTest>
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "codecs/file_error.h"
#include "platform/application.h"
#include "platform/controls/control.h"
#include "platform/controls/image.h"
#include "platform/controls/label.h"
#include "platform/controls/speed_button.h"
#include "support/pointer.h"
#include "support/window_losses.h"

namespace {

class ControlRules : public ::testing::Test {
 protected:
  void SetUp() override {
    window = std::make_unique<QWidget>();
    window->resize(200, 120);
    below = new Control(window.get());
    below->setGeometry(10, 10, 50, 50);
    above = new Control(window.get());  // created later: lies on top where they overlap
    above->setGeometry(40, 40, 50, 50);
    for (Control* c : {below, above})
      Record(c, c == below ? "below" : "above");
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  }

  void Record(Control* c, std::string name) {
    auto button = [](MouseButton b) {
      return b == MouseButton::Left ? "L" : b == MouseButton::Right ? "R" : "M";
    };
    c->OnMouseDown = [=, this](MouseButton b, ShiftState, int x, int y) {
      log.push_back(name + " down " + button(b) + " " + std::to_string(x) + "," +
                    std::to_string(y));
    };
    c->OnMouseMove = [=, this](ShiftState s, int x, int y) {
      log.push_back(name + " move " + std::to_string(s) + " " + std::to_string(x) + "," +
                    std::to_string(y));
    };
    c->OnMouseUp = [=, this](MouseButton b, ShiftState, int x, int y) {
      log.push_back(name + " up " + button(b) + " " + std::to_string(x) + "," + std::to_string(y));
    };
    c->OnClick = [=, this] { log.push_back(name + " click"); };
  }

  std::unique_ptr<QWidget> window;
  Control* below = nullptr;
  Control* above = nullptr;
  std::vector<std::string> log;
};

using Log = std::vector<std::string>;

TEST_F(ControlRules, ALeftPressCapturesMovesAndTheReleaseWhereverThePointerGoes) {
  Pointer::Press(below, {5, 5});
  Pointer::Move(below, {-5, 70});  // outside, over nothing
  Pointer::Move(below, {150, 5});
  Pointer::Release(below, {-8, -9});
  // The pointer first moves to where it is pressed and released, as a hand would move it.
  EXPECT_EQ(log, (Log{"below move 0 5,5", "below down L 5,5", "below move 8 -5,70",
                      "below move 8 150,5", "below move 8 -8,-9", "below up L -8,-9"}));
}

TEST_F(ControlRules, AnotherButtonReachesTheControlOnlyOverIt) {
  Pointer::Press(below, {5, 5}, Qt::RightButton);
  Pointer::Move(below, {6, 6});
  Pointer::Move(below, {-5, 5});
  Pointer::Move(below, {7, 7});
  Pointer::Release(below, {-5, 5}, Qt::RightButton);
  EXPECT_EQ(
      log, (Log{"below move 0 5,5", "below down R 5,5", "below move 16 6,6", "below move 16 7,7"}));
}

// Qt grabs the pointer for whichever button is pressed first; only a left press may capture.
TEST_F(ControlRules, ALeftPressWhileAnotherButtonIsHeldReachesTheControlUnderThePointer) {
  const struct {
    const char* name;
    bool onTheOtherControl;
    Log before;  // what the right press itself logs
  } cases[] = {
      {"right press beside the controls", false, {}},
      {"right press on the other control", true, {"below move 0 5,5", "below down R 5,5"}},
  };
  for (const auto& c : cases) {
    log.clear();
    if (c.onTheOtherControl)
      Pointer::Press(below, {5, 5}, Qt::RightButton);
    else
      Pointer::Press(window.get(), {150, 100}, Qt::RightButton);
    Pointer::Press(above, {40, 40});
    Pointer::Release(above, {40, 40});
    Pointer::Release(above, {40, 40}, Qt::RightButton);
    Log expected = c.before;
    // The right button was not pressed on `above`: its moves come with no button held, and
    // its release runs nothing there.
    expected.insert(expected.end(), {"above move 0 40,40", "above down L 40,40", "above click",
                                     "above up L 40,40"});
    EXPECT_EQ(log, expected) << c.name;
  }
}

TEST_F(ControlRules, WhileALeftPressCapturesOtherButtonsGoToTheCapturingControl) {
  Pointer::Press(below, {5, 5});
  Pointer::Press(above, {40, 40}, Qt::RightButton);
  Pointer::Release(above, {40, 40}, Qt::RightButton);
  Pointer::Press(window.get(), {150, 100}, Qt::MiddleButton);
  Pointer::Release(window.get(), {150, 100}, Qt::MiddleButton);
  Pointer::Release(window.get(), {150, 100});
  Pointer::Click(above, {40, 40});  // the capture ended with the left release
  EXPECT_EQ(log,
            (Log{"below move 0 5,5", "below down L 5,5", "below move 8 70,70", "below down R 70,70",
                 "below up R 70,70", "below move 8 140,90", "below down M 140,90",
                 "below up M 140,90", "below up L 140,90", "above move 0 40,40",
                 "above down L 40,40", "above click", "above up L 40,40"}));
}

TEST_F(ControlRules, AClickIsALeftPressAndReleaseOverTheControl) {
  Pointer::Click(below, {20, 20});
  Pointer::Press(below, {20, 20});
  Pointer::Release(below, {-20, 20});  // released outside: no click
  Pointer::Press(below, {20, 20}, Qt::RightButton);
  Pointer::Release(below, {20, 20}, Qt::RightButton);  // another button: no click
  EXPECT_EQ(log, (Log{"below move 0 20,20", "below down L 20,20", "below click", "below up L 20,20",
                      "below down L 20,20", "below move 8 -20,20", "below up L -20,20",
                      "below move 0 20,20", "below down R 20,20", "below up R 20,20"}));
}

// Positions are floored, whatever their sign: a move half a pixel left of the control during its
// capture is at x = -1, not 0.
TEST_F(ControlRules, FractionalPositionsAreFlooredAlsoBelowZero) {
  Pointer::Press(below, {5, 5});
  Pointer::AtFraction(below, {-0.5, 3.0}, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton);
  Pointer::Release(below, {5, 5});
  EXPECT_NE(std::find(log.begin(), log.end(), "below move 8 -1,3"), log.end()) << log.back();
}

// A double click is two presses, each reaching OnMouseDown once, and the second captures like the
// first.
TEST_F(ControlRules, ADoubleClickGivesTwoPressesAndTheSecondCaptures) {
  QWindow* w = window->windowHandle();
  const QPointF at(15, 15);
  const QPointF far(180, 110);
  const auto send = [&](QPointF p, QEvent::Type type, Qt::MouseButton button,
                        Qt::MouseButtons held) {
    // One time stamp for the whole gesture: the second press comes at once, a double click.
    qt_handleMouseEvent(w, p, w->mapToGlobal(p), held, button, type, Qt::NoModifier, 1 << 28);
  };
  send(at, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton);
  send(at, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton);
  send(at, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton);
  // The second press holds the capture: a move far away and the release still reach the control.
  send(far, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton);
  send(far, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton);
  // (Whether the pointer's arrival logs a move first depends on where the last test left it.)
  std::erase(log, "below move 0 5,5");
  EXPECT_EQ(log, (Log{"below down L 5,5", "below click", "below up L 5,5", "below down L 5,5",
                      "below move 8 170,100", "below up L 170,100"}));
}

// A left drag whose release never comes, because the window loses the pointer, ends as a
// cancelled gesture: the capturing control hears of it once, the rest of the drag (moves with the
// button still held, its release) runs nothing, and the next press goes where it falls. The
// capture belongs to one window: the pointer turning up in another (a box opened meanwhile) ends
// it the same way. A maximised window keeps the pointer, and its drag goes on.
TEST_F(ControlRules, ACaptureLostWithItsWindowEndsTheGestureAndTheNextPressIsFresh) {
  int lost = 0;
  below->OnCaptureLost = [&] { ++lost; };
  QWidget second;
  second.resize(100, 100);
  Record(new Control(&second), "other");
  WindowLosses losses;
  struct Case {
    std::string name;
    std::function<void()> losePointer;
    bool cancels;
  };
  std::vector<Case> cases;
  for (const WindowLoss loss : WindowLosses::Available())
    cases.push_back({NameOf(loss), [&, loss] { losses.Lose(*window, loss); }, true});
  cases.push_back({"the pointer in another window",
                   [&] {
                     second.show();
                     ASSERT_TRUE(QTest::qWaitForWindowExposed(&second));
                     QTest::mouseEvent(QTest::MouseMove, second.windowHandle(), Qt::NoButton,
                                       Qt::NoModifier, {50, 50});
                     second.hide();
                   },
                   true});
  cases.push_back({"maximised",
                   [&] {
                     window->showMaximized();
                     QCoreApplication::processEvents();
                   },
                   false});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    lost = 0;
    ASSERT_TRUE(losses.Restore(*window));
    Pointer::Press(below, {5, 5});
    Pointer::Move(below, {8, 8});
    c.losePointer();
    EXPECT_EQ(lost, c.cancels ? 1 : 0);
    ASSERT_TRUE(losses.Restore(*window));
    log.clear();
    // The rest of the drag, over the other control.
    Pointer::Move(above, {20, 20});
    Pointer::Release(above, {20, 20});
    if (c.cancels)
      EXPECT_EQ(log, (Log{"above move 0 20,20"}));
    else
      EXPECT_EQ(log, (Log{"below move 8 50,50", "below up L 50,50"}));
    log.clear();
    Pointer::Press(above, {20, 20});
    Pointer::Move(above, {100, 60});
    Pointer::Release(above, {100, 60});
    EXPECT_EQ(log, (Log{"above down L 20,20", "above move 8 100,60", "above up L 100,60"}));
    EXPECT_EQ(lost, c.cancels ? 1 : 0);
  }
}

// A left press while a capture is still held reveals that the capture's release was lost (the
// window system never reported it): the capture ends as cancelled first, then the press goes
// where it falls and captures afresh.
TEST_F(ControlRules, ALeftPressThatRevealsALostReleaseIsDeliveredAfterTheCancel) {
  below->OnCaptureLost = [&] { log.push_back("below lost"); };
  Pointer::Press(below, {5, 5});
  Pointer::Move(above, {20, 20});
  log.clear();
  Pointer::Press(above, {20, 20});  // the first press's release never came
  Pointer::Move(above, {150, 20});
  Pointer::Release(above, {150, 20});
  EXPECT_EQ(log,
            (Log{"below lost", "above down L 20,20", "above move 8 150,20", "above up L 150,20"}));
}

// Only a press begins a gesture or a click. A button pressed outside the window (on the desktop,
// or in a dialog that closed on the press) and released over a control clicks nothing there: its
// moves come with no button held and its release runs nothing. Nor does a release over another
// control than the one its press went to, even after that button was pressed and released
// elsewhere in between.
TEST_F(ControlRules, OnlyAPressBeginsAGestureOrAClick) {
  for (const Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}) {
    SCOPED_TRACE(button);
    Pointer::Move(window.get(), {150, 100});
    log.clear();
    Pointer::PressElsewhere(button);
    Pointer::Move(below, {5, 5});
    Pointer::Move(below, {7, 7});
    Pointer::Release(below, {7, 7}, button);
    EXPECT_EQ(log, (Log{"below move 0 5,5", "below move 0 7,7"}));
  }
  for (const Qt::MouseButton button : {Qt::RightButton, Qt::MiddleButton}) {
    SCOPED_TRACE(button);
    const std::string name = button == Qt::RightButton ? "R" : "M";
    const std::string held = std::to_string(button == Qt::RightButton ? ssRight : ssMiddle);
    Pointer::Move(below, {5, 5});
    log.clear();
    Pointer::Press(below, {5, 5}, button);
    Pointer::Move(below, {6, 6});
    Pointer::Release(above, {20, 20}, button);
    Pointer::Press(above, {20, 20}, button);
    Pointer::Release(window.get(), {150, 100}, button);
    Pointer::Press(window.get(), {150, 100}, button);
    Pointer::Move(below, {5, 5});
    Pointer::Release(below, {5, 5}, button);
    EXPECT_EQ(log,
              (Log{"below down " + name + " 5,5", "below move " + held + " 6,6",
                   "above move 0 20,20", "above down " + name + " 20,20", "below move 0 5,5"}));
  }
}

// Counts the pointer presses and releases that reach a widget.
class PointerEventCounter : public QObject {
 public:
  int count = 0;
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease)
      ++count;
    return false;
  }
};

TEST_F(ControlRules, TheLaterControlLiesOnTopAndEventsDoNotPassToTheParent) {
  PointerEventCounter parent;
  window->installEventFilter(&parent);
  Pointer::Click(above, {5, 5});  // in the overlap
  EXPECT_EQ(log, (Log{"above move 0 5,5", "above down L 5,5", "above click", "above up L 5,5"}));
  log.clear();
  above->OnMouseDown = nullptr;  // without a handler the press still stops there
  Pointer::Press(above, {5, 5});
  Pointer::Release(above, {5, 5});
  EXPECT_EQ(log, (Log{"above click", "above up L 5,5"}));
  window->removeEventFilter(&parent);
  EXPECT_EQ(parent.count, 0);
}

TEST_F(ControlRules, ShiftSetHoldsButtonsAndKeys) {
  Pointer::Press(below, {1, 1});
  Pointer::Move(below, {2, 2}, Qt::ShiftModifier | Qt::ControlModifier);
  Pointer::Move(below, {3, 3}, Qt::AltModifier);
  Pointer::Release(below, {3, 3});
  EXPECT_EQ(log[2], "below move " + std::to_string(ssLeft | ssShift | ssCtrl) + " 2,2");
  EXPECT_EQ(log[3], "below move " + std::to_string(ssLeft | ssAlt) + " 3,3");
}

TEST_F(ControlRules, AHandlerFailureShowsTheErrorBoxAndTheControlCarriesOn) {
  std::vector<QString> boxes;
  SetErrorBoxHook(
      [&](const QString& caption, const QString& text) { boxes.push_back(caption + "|" + text); });
  below->OnClick = [] { throw FileError("Stream write error"); };
  Pointer::Click(below, {3, 3});
  Pointer::Click(below, {3, 3});
  SetErrorBoxHook({});
  const QString title = ApplicationTitle();
  EXPECT_EQ(boxes,
            (std::vector<QString>{title + "|Stream write error.", title + "|Stream write error."}));
  // The release still reached its handler after the click failed.
  EXPECT_EQ(log.back(), "below up L 3,3");
}

TEST(SpeedButton, ShowsItsFirstGlyphAndSpringsBack) {
  QWidget window;
  auto* button = new TSpeedButton(&window);
  button->setGeometry(0, 0, 40, 30);
  Raster glyph(8, 4, clOlive);
  glyph.setPixel(5, 1, clRed);  // second glyph
  glyph.setPixel(1, 1, clBlue);
  button->SetGlyph(glyph, 2);
  int clicks = 0;
  button->OnClick = [&] { ++clicks; };
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  EXPECT_EQ(button->ShownGlyph().width(), 4);
  EXPECT_EQ(button->ShownGlyph().pixel(1, 1), clBlue);
  Pointer::Press(button, {10, 10});
  EXPECT_TRUE(button->IsDown());
  Pointer::Move(button, {100, 10});
  EXPECT_FALSE(button->IsDown());  // drawn up while the pointer is away
  Pointer::Move(button, {10, 10});
  Pointer::Release(button, {10, 10});
  EXPECT_FALSE(button->IsDown());
  EXPECT_EQ(clicks, 1);
  // The face shows the glyph with its bottom-left colour (olive) left out.
  const QImage face = button->grab().toImage();
  EXPECT_EQ(face.pixelColor(18 + 1, 13 + 1), QColor(0x00, 0x00, 0xFF));
  for (const QPoint olive : {QPoint(18, 13), QPoint(18 + 3, 13 + 3), QPoint(18, 13 + 3)})
    EXPECT_NE(face.pixelColor(olive), QColor(0x80, 0x80, 0x00)) << olive.x() << "," << olive.y();
}

TEST(SpeedButton, ANewGlyphReplacesTheOneOnTheFace) {
  QWidget window;
  auto* button = new TSpeedButton(&window);
  button->setGeometry(0, 0, 40, 30);
  button->SetGlyph(Raster(4, 4, clRed));
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  Raster glyph(4, 4, clOlive);
  glyph.setPixel(1, 1, clBlue);
  button->SetGlyph(glyph);
  const QImage face = button->grab().toImage();
  EXPECT_EQ(face.pixelColor(18 + 1, 13 + 1), QColor(0x00, 0x00, 0xFF));
  EXPECT_EQ(face.pixelColor(18 + 2, 13 + 2), QColor(0xC0, 0xC0, 0xC0));  // olive left out
}

// An auto-sized label takes the size of its caption in its font, after every change of either.
TEST(Label, ItsSizeFollowsItsCaptionAndItsFont) {
  QWidget window;
  auto* label = new TLabel(&window);
  label->SetCaption("Rajz");
  const int shortWidth = label->width();
  label->SetCaption("Rajzolás színe");
  const int longWidth = label->width();
  EXPECT_GT(longWidth, shortWidth);
  QFont larger = label->font();
  larger.setPointSize(larger.pointSize() * 2);
  label->setFont(larger);
  EXPECT_GT(label->width(), longWidth * 3 / 2);
  label->setFont(QFont());
  EXPECT_EQ(label->width(), longWidth);
}

// The separate runs of ink along row y of a label's face (white behind black text).
int InkRunsInRow(const QImage& face, int y) {
  int runs = 0;
  bool inInk = false;
  for (int x = 0; x < face.width(); ++x) {
    const bool ink = qGray(face.pixel(x, y)) < 224;  // any visible ink, antialiased or not
    if (ink && !inInk) ++runs;
    inInk = ink;
  }
  return runs;
}

// A caption wider than its fixed box is narrowed to fit whole: every bar of it still shows,
// within the box, where a cut-off text would lose the last ones.
TEST(Label, ACaptionWiderThanItsBoxIsNarrowedNotCutOff) {
  QWidget window;
  QPalette palette = window.palette();
  palette.setColor(QPalette::Window, Qt::white);
  palette.setColor(QPalette::WindowText, Qt::black);
  window.setPalette(palette);
  auto* natural = new TLabel(&window);
  natural->SetCaption("| | | | | | | |");
  const int naturalWidth = natural->width();
  auto* narrow = new TLabel(&window);
  narrow->AutoSize = false;
  narrow->SetCaption(natural->Caption());
  narrow->resize(naturalWidth * 7 / 10, natural->height());
  const QImage naturalFace = natural->grab().toImage();
  const QImage narrowFace = narrow->grab().toImage();
  const int middle = natural->height() / 2;
  ASSERT_EQ(InkRunsInRow(naturalFace, middle), 8);
  EXPECT_EQ(InkRunsInRow(narrowFace, middle), 8);
  // Narrowed, not shifted: its first bar stands where the natural text's does.
  int firstInk = 0;
  while (firstInk < narrowFace.width() && qGray(narrowFace.pixel(firstInk, middle)) >= 224)
    ++firstInk;
  EXPECT_LE(firstInk, 2);
}

TEST(Image, DrawingWithoutAPictureGivesAWhiteRasterOfTheControlsSize) {
  QWidget window;
  auto* image = new TImage(&window);
  image->setGeometry(0, 0, 33, 17);
  EXPECT_FALSE(image->HasPicture());
  Raster& canvas = image->Canvas();
  EXPECT_EQ(canvas.width(), 33);
  EXPECT_EQ(canvas.height(), 17);
  EXPECT_EQ(canvas.pixel(32, 16), clWhite);
  EXPECT_TRUE(image->HasPicture());
}

// Records the areas in which a widget is asked to paint.
class PaintLog : public QObject {
 public:
  explicit PaintLog(QWidget* widget) { widget->installEventFilter(this); }
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) areas.push_back(static_cast<QPaintEvent*>(event)->rect());
    return false;
  }
  std::vector<QRect> areas;
};

void SettleEvents() {
  for (int i = 0; i < 3; ++i) {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
  }
}

// The window's pixel as the screen last received it (the backing store, not a fresh rendering).
QColor OnScreen(QWidget& window, QPoint at) {
  return QGuiApplication::primaryScreen()->grabWindow(window.winId()).toImage().pixelColor(at);
}

TEST(Image, RepaintsOnlyThePixelsThatChanged) {
  QWidget window;
  window.resize(300, 300);
  auto* image = new TImage(&window);
  image->setGeometry(10, 10, 257, 257);
  image->WhiteIsTransparent = true;
  image->Canvas();
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  SettleEvents();
  PaintLog paints(image);

  // Drawing nothing new repaints nothing.
  image->Canvas().fillRect(0, 0, 257, 257);
  SettleEvents();
  EXPECT_TRUE(paints.areas.empty());

  image->Canvas().setPixel(100, 50, clRed);
  image->Canvas().setPixel(102, 52, clRed);
  SettleEvents();
  ASSERT_EQ(paints.areas.size(), 1u);
  EXPECT_EQ(paints.areas[0], QRect(100, 50, 3, 3));
  EXPECT_EQ(OnScreen(window, {110, 60}), QColor(Qt::red));
}

// A paint for another reason that comes before the posted repaint brings the image up to date,
// and the changed pixels still reach the screen.
TEST(Image, AChangeReachesTheScreenWhenAnotherPaintComesFirst) {
  QWidget window;
  window.resize(100, 100);
  auto* image = new TImage(&window);
  image->setGeometry(0, 0, 64, 64);
  image->Canvas();
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  SettleEvents();
  image->Canvas().setPixel(40, 40, clBlue);
  image->repaint(QRect(0, 0, 4, 4));
  SettleEvents();
  EXPECT_EQ(OnScreen(window, {40, 40}), QColor(Qt::blue));
}

TEST(Image, AnIconShowsThePanelThroughItsTransparentPixels) {
  QWidget window;
  QPalette palette = window.palette();
  palette.setColor(QPalette::Window, QColor(0xFF, 0xFF, 0x00));
  window.setPalette(palette);
  auto* image = new TImage(&window);
  image->setGeometry(0, 0, 4, 1);
  IconImage icon{Raster(4, 1, clBlack), Raster(4, 1, clBlack)};
  icon.mask.setPixel(1, 0, clWhite);  // transparent, black: the panel shows
  icon.mask.setPixel(2, 0, clWhite);  // transparent, red: inverts the panel's red
  icon.colour.setPixel(2, 0, clRed);
  icon.colour.setPixel(3, 0, clBlue);  // opaque blue
  image->SetIcon(Icon(icon));
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  const QImage shown = image->grab().toImage();
  EXPECT_EQ(shown.pixelColor(0, 0), QColor(0, 0, 0));
  EXPECT_EQ(shown.pixelColor(1, 0), QColor(0xFF, 0xFF, 0x00));
  EXPECT_EQ(shown.pixelColor(2, 0), QColor(0x00, 0xFF, 0x00));
  EXPECT_EQ(shown.pixelColor(3, 0), QColor(0, 0, 0xFF));
}

}  // namespace
