// Paste from another program that owns the clipboard and answers badly, in a real X server
// (x11.ClipboardOwner runs these under Xvfb; on the offscreen platform, which has no other
// programs, they are skipped). The owner is an X client of the tests' own (x11/clipboard_owner.c).
#include <signal.h>

#include <QApplication>
#include <QClipboard>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/pointer.h"
#include "support/temporary_folder.h"
#include "support/window_fixture.h"
#include "support/window_seen.h"

namespace {

class ClipboardOwnerInX : public WindowTest {
 protected:
  void SetUp() override {
    if (QGuiApplication::platformName() != "xcb")
      GTEST_SKIP() << "needs another program on a real X server";
    WindowTest::SetUp();
    window->activateWindow();
    QApplication::setActiveWindow(window.get());
  }
};

// Each owner costs one of the toolkit's waits; then the box says so and nothing has changed.
TEST_F(ClipboardOwnerInX, AnOwnerThatDoesNotAnswerIsReportedAndChangesNothing) {
  Pointer::Press(window->Image1, At(2, 2));
  Pointer::Release(window->Image1, At(2, 2));
  const Seen before(*window);
  TemporaryFolder folder;
  const std::string said = folder / "owner.out";
  for (const char* mode : {"silent", "targets", "incr", "dies"}) {
    errors.clear();
    WriteBytes(said, {});
    const child_process::Program owner{{ICONDRAW_CLIPBOARD_OWNER_PATH, mode}, {}, {}, said, {}};
    const child_process::Finished finished = child_process::Run(owner, [&](pid_t child) {
      // The owner says "ready" once it holds the clipboard; the window then hears of the change.
      EXPECT_TRUE(QTest::qWaitFor([&] { return ReadBytes(said).size() >= 6; }, 10'000))
          << mode << ": the owner did not take the clipboard";
      QTest::qWait(100);
      QTest::keyClick(window.get(), Qt::Key_V, Qt::ControlModifier);
      ::kill(child, SIGTERM);
    });
    EXPECT_EQ(finished.err, "") << mode;
    std::vector<std::string> shown;
    for (const QString& e : errors)
      shown.push_back(e.toStdString());
    EXPECT_EQ(shown, std::vector<std::string>{"A vágólap nem válaszolt."}) << mode;
    EXPECT_EQ(Changes(before, Seen(*window)), std::vector<std::string>{}) << mode;
  }
}

}  // namespace
