/*
 * Turns the arguments into one StartRequest, then answers the requests that need no window.
 * Parsing writes nothing: a usage error travels as text in the request until AnswerWithoutWindow
 * prints it with the program's name and the usage line. An empty status means that the editor is
 * to run.
 */
#include "app/command_line.h"

#include <ostream>

#include "files/shown_names.h"

namespace {

constexpr const char* kProgram = "icondraw";
constexpr const char* kUsageLine = "Usage: icondraw [FILE]\n";
constexpr const char* kHelp =
    "Usage: icondraw [FILE]\n"
    "Draw 32 x 32 icons in 16 colours. FILE, an icon (.ico), a bitmap (.bmp) or a PNG\n"
    "picture (.png), is opened at start as the Open button would open it.\n"
    "\n"
    "  --help     show this help\n"
    "  --version  show the version\n"
    "  --         end of the options, for a FILE whose name starts with '-'\n";

StartRequest UsageError(std::string problem) {
  return {StartRequest::Action::UsageError, std::nullopt, std::move(problem)};
}

}  // namespace

StartRequest ParseStartArguments(const std::vector<std::string>& args) {
  std::vector<std::string> files;
  std::optional<StartRequest::Action> answer;
  bool options = true;
  for (const std::string& arg : args) {
    if (options && arg == "--") {
      // Only the first "--" is dropped; a second one is taken as a file name.
      options = false;
    } else if (options && (arg == "--help" || arg == "--version")) {
      if (!answer)
        answer = arg == "--help" ? StartRequest::Action::Help : StartRequest::Action::Version;
    } else if (options && arg.starts_with('-')) {
      // A lone "-" also ends here, as an unknown option.
      return UsageError("unknown option " + QuotedName(arg, true));
    } else {
      files.push_back(arg);
    }
  }
  // Comes before the file count, so "--help a b" shows the help, not the error for two files.
  if (answer) return {*answer, std::nullopt, {}};
  if (files.size() > 1) return UsageError("only one FILE can be opened");
  if (files.empty()) return {};
  return {StartRequest::Action::Run, files.front(), {}};
}

std::optional<int> AnswerWithoutWindow(const StartRequest& request, std::ostream& out,
                                       std::ostream& err) {
  switch (request.action) {
    case StartRequest::Action::Run:
      return std::nullopt;
    case StartRequest::Action::UsageError:
      err << kProgram << ": " << request.problem << "\n" << kUsageLine;
      return 2;
    case StartRequest::Action::Help:
    case StartRequest::Action::Version:
      if (request.action == StartRequest::Action::Help)
        out << kHelp;
      else
        out << kProgram << " " << ICONDRAW_VERSION << "\n";
      // Pushes buffered text out now, so that a failed write shows in the stream's state before
      // the exit status is chosen.
      out.flush();
      if (!out) {
        err << kProgram << ": cannot write to standard output\n";
        return 1;
      }
      return 0;
  }
  return std::nullopt;
}
