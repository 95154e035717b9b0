#include "app/start.h"

#include <malloc.h>
#include <QApplication>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <ostream>
#include <streambuf>

#include "app/command_line.h"
#include "files/removal_on_signal.h"
#include "platform/application.h"
#include "platform/controls/control.h"
#include "platform/controls/pointer_router.h"
#include "platform/desktop_integration.h"
#include "platform/qt_translation.h"
#include "platform/start_waits.h"
#include "window/icon_draw.h"

namespace {

// Standard output or error as a stream. <iostream> would set up its streams at every start, the
// editor's included, for the few runs that print help or a version.
class StdioBuffer : public std::streambuf {
 public:
  explicit StdioBuffer(std::FILE* file) : file_(file) {}

 protected:
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    return std::fputc(c, file_) == EOF ? traits_type::eof() : c;
  }
  std::streamsize xsputn(const char* text, std::streamsize count) override {
    return static_cast<std::streamsize>(
        std::fwrite(text, 1, static_cast<std::size_t>(count), file_));
  }
  int sync() override { return std::fflush(file_) == 0 ? 0 : -1; }

 private:
  std::FILE* file_;
};

}  // namespace

int RunEditor(int argc, char** argv, std::function<void(TIconDraw&)> started) {
  const StartRequest request =
      ParseStartArguments(std::vector<std::string>(argv + std::min(argc, 1), argv + argc));
  if (request.action != StartRequest::Action::Run) {
    StdioBuffer outBuffer(stdout), errBuffer(stderr);
    std::ostream out(&outBuffer), err(&errBuffer);
    const std::optional<int> status = AnswerWithoutWindow(request, out, err);
    err.flush();
    return status.value_or(0);
  }

#ifdef __GLIBC__
  // The editor's few threads share one malloc arena: an arena of a thread's own keeps the pages
  // it first touched (a quarter of a MiB for the font database read at start, see below).
  mallopt(M_ARENA_MAX, 1);
#endif
  IgnoreFileSizeLimitSignal();
  // SIGINT, SIGTERM or SIGHUP during Save removes its temporary file before the editor ends.
  RemoveUnfinishedFilesOnInterrupt();
  // The toolkit sees only the program's name: its own options (-reverse, -style, …) would change
  // the window. The environment variables it reads still apply.
  int toolkitArgc = 1;
  char* toolkitArgv[] = {argc > 0 ? argv[0] : const_cast<char*>("icondraw"), nullptr};
  QApplication application(toolkitArgc, toolkitArgv);
  JoinDesktop();
  UseQtHungarianTexts();  // also the scroll bars' menus and the error box's button
  InstallPointerRouter();
  OverlapStartWaits();
  TIconDraw IconDraw;
  IconDraw.show();
  // Once the loop runs, so that an error box stands over the shown window.
  QTimer::singleShot(0, &IconDraw, [&] {
    if (request.file)
      RunGuarded([&] { IconDraw.OpenNamedFile(*request.file); });
    else
      RunGuarded([&] { IconDraw.OfferRecovery(); });
    if (started) started(IconDraw);
  });
  return application.exec();
}
