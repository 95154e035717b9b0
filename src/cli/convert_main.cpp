#include <unistd.h>

#include <cerrno>
#include <exception>
#include <new>
#include <string>
#include <vector>

#include "cli/convert.h"
#include "cli/messages.h"
#include "files/removal_on_signal.h"

namespace {

bool WriteAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = ::write(fd, text.data(), text.size());
    // Interrupted before any byte went out: the same write is tried again.
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    // A write may take only part of the text; the loop sends the rest.
    text.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

class StandardStreams : public ConsoleOutput {
 public:
  bool output(std::string_view text) override { return WriteAll(STDOUT_FILENO, text); }
  void error(std::string_view text) override { WriteAll(STDERR_FILENO, text); }
  bool errorIsTerminal() const override { return ::isatty(STDERR_FILENO) == 1; }
};

std::terminate_handler runTimesHandler = nullptr;

// The run-time ends the program through std::terminate, with no exception under way, when it
// cannot even make the exception for a failed allocation (its reserve for them could not be
// taken at start, or is used up): memory ran out all the same. A bad_alloc that escapes is the
// same; any other exception ends the program through the run-time's own handler, as it would.
[[noreturn]] void OnTerminate() {
  if (std::current_exception()) {
    try {
      throw;  // the exception itself again, without making a copy of it
    } catch (const std::bad_alloc&) {
    } catch (...) {
      runTimesHandler();
      std::abort();
    }
  }
  StandardStreams console;
  {
    ErrorLines lines(console);
    WriteErrorLine(lines, {kOutOfResources, {}, {}});
  }
  ::_exit(1);
}

// Installed before the program's own static objects are made, some of which take memory.
__attribute__((constructor(101))) void InstallTerminateHandler() {
  runTimesHandler = std::set_terminate(OnTerminate);
}

}  // namespace

int main(int argc, char** argv) {
  IgnoreFileSizeLimitSignal();
  RemoveUnfinishedFilesOnInterrupt();
  StandardStreams console;
  try {
    return RunConvert(std::vector<std::string>(argv + 1, argv + argc), console);
  } catch (const std::bad_alloc& error) {  // too little memory to take the arguments
    ErrorLines lines(console);
    WriteErrorLine(lines, MessageOf(error));
    return 1;
  }
}
