// Paste from another program that owns the clipboard, in a real X server (x11.ClipboardOwner
// runs these under Xvfb; on the offscreen platform, which has no other programs, they are
// skipped). The owner is an X client of the tests' own (x11/clipboard_owner.c), which answers
// badly or offers a given picture, and says what it was asked for.
#include <signal.h>

#include <QApplication>
#include <QClipboard>
#include <functional>
#include <string>
#include <vector>

#include "support/allocation_count.h"
#include "support/child_process.h"
#include "support/clipboard_pictures.h"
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

  // Runs the owner with `arguments` and, once it holds the clipboard, `paste`; then ends it.
  // Returns what the owner said: "ready", then "asked TARGET" for each request.
  std::string WithOwner(const std::vector<std::string>& arguments,
                        const std::function<void()>& paste) {
    const std::string said = folder / "owner.out";
    WriteBytes(said, {});
    child_process::Program owner{{ICONDRAW_CLIPBOARD_OWNER_PATH}, {}, {}, said, {}};
    owner.argv.insert(owner.argv.end(), arguments.begin(), arguments.end());
    const child_process::Finished finished = child_process::Run(owner, [&](pid_t child) {
      // The window then hears of the new owner.
      EXPECT_TRUE(QTest::qWaitFor([&] { return ReadBytes(said).size() >= 6; }, 10'000))
          << arguments[0] << ": the owner did not take the clipboard";
      QTest::qWait(100);
      paste();
      ::kill(child, SIGTERM);
    });
    EXPECT_EQ(finished.err, "") << arguments[0];
    const std::vector<std::uint8_t> text = ReadBytes(said);
    return std::string(text.begin(), text.end());
  }
  void Paste() { QTest::keyClick(window.get(), Qt::Key_V, Qt::ControlModifier); }
  std::vector<std::string> Errors() const {
    std::vector<std::string> texts;
    for (const QString& e : errors)
      texts.push_back(e.toStdString());
    return texts;
  }

  TemporaryFolder folder;
};

// Each owner costs one of the toolkit's waits; then the box says so and nothing has changed.
TEST_F(ClipboardOwnerInX, AnOwnerThatDoesNotAnswerIsReportedAndChangesNothing) {
  Pointer::Press(window->Image1, At(2, 2));
  Pointer::Release(window->Image1, At(2, 2));
  const Seen before(*window);
  for (const char* mode : {"silent", "targets", "incr", "dies"}) {
    errors.clear();
    const std::string said = WithOwner({mode}, [this] { Paste(); });
    EXPECT_EQ(said.rfind("ready\nasked TARGETS\n", 0), 0u) << mode << ":\n" << said;
    EXPECT_EQ(Errors(), std::vector<std::string>{"A vágólap nem válaszolt."}) << mode;
    EXPECT_EQ(Changes(before, Seen(*window)), std::vector<std::string>{}) << mode;
  }
}

// A picture another program offers is asked for once, after its formats, and no size it
// declares decides memory: a bitmap claiming 5000 × 5000 or 30000 × 30000 pixels costs what a
// 32 × 32 one costs (its corner is read, as Open reads it), and so does a PPM claiming as much
// (refused). The heap's allocations are counted, a figure no load on the machine moves.
TEST_F(ClipboardOwnerInX, AHugeClaimFromAnotherProgramCostsNoMoreMemoryThanASmallPicture) {
  const auto allocated = [this](const char* type, const QByteArray& bytes) {
    const std::string file = folder / "offered";
    WriteBytes(file, std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    std::uint64_t count = 0;
    const std::string said = WithOwner({"offer", type, file}, [&] {
      StartCountingAllocations();
      Paste();
      count = AllocatedBytes();
    });
    EXPECT_EQ(said, "ready\nasked TARGETS\nasked " + std::string(type) + "\n");
    return count;
  };
  using clipboard_pictures::Bitmap;
  using clipboard_pictures::kAllocationSlack;
  using clipboard_pictures::Pixmap;
  allocated("image/bmp", Bitmap(32, 32));  // the code of both paths, and the plug-ins, loaded
  allocated("image/x-portable-pixmap", Pixmap(16, 16));
  errors.clear();
  const std::uint64_t small = allocated("image/bmp", Bitmap(32, 32));
  EXPECT_EQ(window->Image1->Bitmap()->pixel(CellCentre(31), CellCentre(5)),
            RGBColour(124, 20, 100));
  ASSERT_GT(small, 0u);
  for (const int side : {5000, 30000})
    EXPECT_LE(allocated("image/bmp", Bitmap(side, side, 100)), small + kAllocationSlack)
        << side << " × " << side << "; a 32 × 32 bitmap: " << small << " bytes";
  EXPECT_TRUE(errors.empty());
  EXPECT_LE(allocated("image/x-portable-pixmap", Pixmap(5000, 5000, 100)), small + kAllocationSlack)
      << "a 32 × 32 bitmap: " << small << " bytes";
  EXPECT_EQ(Errors(), std::vector<std::string>{"Picture is larger than 1024 x 1024 pixels."});
}

}  // namespace
