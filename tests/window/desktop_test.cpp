// The window as the desktop and assistive technology see it: the accessible interfaces of its
// controls read and pressed in the process (the AT-SPI bus is tested in tests/desktop/), and
// its size kept when a maximise is asked for.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QGuiApplication>
#include <QTest>
#include <QWindow>

#include "platform/accessibility/accessible_control.h"
#include "support/pointer.h"
#include "support/window_fixture.h"

namespace {

class DesktopTest : public WindowTest {
 protected:
  void SetUp() override {
    InstallAccessibleControls();
    WindowTest::SetUp();
  }
  static QAccessibleInterface* Accessible(QWidget* control) {
    QAccessibleInterface* interface = QAccessible::queryAccessibleInterface(control);
    EXPECT_NE(interface, nullptr);
    return interface;
  }
  static void Press(QWidget* control) {
    QAccessibleActionInterface* actions = Accessible(control)->actionInterface();
    ASSERT_NE(actions, nullptr);
    ASSERT_EQ(actions->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});
    actions->doAction(QAccessibleActionInterface::pressAction());
    QCoreApplication::processEvents();  // the action runs once its caller has been answered
  }
};

TEST_F(DesktopTest, ControlsHaveRolesAndHungarianNames) {
  struct Case {
    QWidget* control;
    QAccessible::Role role;
    const char* name;
    const char* description;
  };
  TIconDraw& w = *window;
  const std::vector<Case> cases{
      {w.BuNew, QAccessible::PushButton, "Új", "Jelenlegi ikon törlése"},
      {w.BuFill, QAccessible::PushButton, "Kiöntő kanna", "Kiöntő kanna"},
      {w.Shape10, QAccessible::PushButton, "piros", ""},
      {w.Shape5, QAccessible::PushButton, "sötétkék", ""},
      {w.SaLMB, QAccessible::PushButton, "Festőszin: fekete",
       "Festőszin. Kattintson ide a változtatáshoz"},
      {w.STransparent, QAccessible::PushButton, "Háttérszin: fehér",
       "Háttérszin. Kattintson ide a változtatáshoz"},
      {w.Image1, QAccessible::Canvas, "Rajzrács", "32 × 32 cella, ebből 0 nem háttérszinű"},
      {w.ImPre, QAccessible::Graphic, "Rajz képe", "Rajz képe"},
      {w.Label5, QAccessible::StaticText, "Maszk", ""},
      {w.Panel1, QAccessible::Pane, "Előnézet", ""},
  };
  for (const Case& c : cases) {
    QAccessibleInterface* interface = Accessible(c.control);
    EXPECT_EQ(interface->role(), c.role) << c.name;
    EXPECT_EQ(interface->text(QAccessible::Name).toStdString(), c.name);
    EXPECT_EQ(interface->text(QAccessible::Description).toStdString(), c.description) << c.name;
  }
  EXPECT_EQ(Accessible(w.Image1)->actionInterface()->actionNames(), QStringList{})
      << "a click on the grid needs a cell";
  EXPECT_EQ(Accessible(w.SaLMB)->actionInterface()->actionNames(), QStringList{})
      << "a press on the paint colour does nothing";
}

TEST_F(DesktopTest, PressRunsWhatALeftClickRunsAndTheCheckedToolFollows) {
  TIconDraw& w = *window;
  EXPECT_TRUE(Accessible(w.BuDraw)->state().checked);
  EXPECT_FALSE(Accessible(w.BuOval)->state().checked);
  Press(w.BuOval);
  EXPECT_EQ(w.State().CurrentTool, Tool::Oval);
  EXPECT_TRUE(Accessible(w.BuOval)->state().checked);
  EXPECT_FALSE(Accessible(w.BuDraw)->state().checked);
  EXPECT_TRUE(w.ImOvr->isVisible()) << "the same handler as the click";

  Press(w.Shape10);
  EXPECT_EQ(w.SaLMB->BrushColour(), clRed);
  EXPECT_EQ(Accessible(w.SaLMB)->text(QAccessible::Name).toStdString(), "Festőszin: piros");
  Press(w.STransparent);
  EXPECT_EQ(w.State().TransparentColor, clRed);
}

// A click cannot reach a control while a button is held on the grid: neither can its action.
TEST_F(DesktopTest, PressWaitsForNoHeldButton) {
  TIconDraw& w = *window;
  Pointer::Press(w.Image1, At(3, 3));
  Press(w.Shape10);
  EXPECT_EQ(w.SaLMB->BrushColour(), clBlack);
  Pointer::Release(w.Image1, At(3, 3));
  Press(w.Shape10);
  EXPECT_EQ(w.SaLMB->BrushColour(), clRed);
}

// The window asked to take the whole screen comes back to its own size. Also run on Wayland by
// tests/desktop/wayland_test.sh, one request a process, where the compositor answers each
// request: the window is left time to settle before the checks.
void ExpectSizeKeptAfterAsking(QWidget* window, Qt::WindowState asked, QWindow* asker = nullptr) {
  if (asker)
    asker->setWindowStates(asked);
  else
    window->setWindowState(asked);
  const auto enlarged = [&] {
    const Qt::WindowStates enlargements = Qt::WindowMaximized | Qt::WindowFullScreen;
    return (window->windowState() & enlargements) ||
           (window->windowHandle()->windowStates() & enlargements);
  };
  for (int i = 0; i < 100 && enlarged(); ++i)
    QTest::qWait(10);
  QTest::qWait(300);
  EXPECT_FALSE(enlarged()) << asked;
  EXPECT_EQ(window->size(), QSize(403, 370)) << asked;
  EXPECT_TRUE(window->isVisible()) << asked;
  EXPECT_TRUE(QTest::qWaitForWindowExposed(window->windowHandle())) << asked;
}

TEST_F(DesktopTest, MaximiseLeavesTheWindowAtItsSize) {
  ExpectSizeKeptAfterAsking(window.get(), Qt::WindowMaximized);
}

TEST_F(DesktopTest, FullScreenLeavesTheWindowAtItsSize) {
  ExpectSizeKeptAfterAsking(window.get(), Qt::WindowFullScreen);
}

// Qt's own title bar on Wayland asks the window's QWindow, not the widget, to maximise. On X11
// the title bar is the window manager's, which sets the state itself and tells the window.
TEST_F(DesktopTest, MaximiseFromTheTitleBarLeavesTheWindowAtItsSize) {
  if (QGuiApplication::platformName() == QLatin1String("xcb"))
    GTEST_SKIP() << "no title bar of Qt's own on X11";
  ExpectSizeKeptAfterAsking(window.get(), Qt::WindowMaximized, window->windowHandle());
}

}  // namespace
