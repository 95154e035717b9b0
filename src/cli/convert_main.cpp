#include <unistd.h>

#include <cerrno>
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
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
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
