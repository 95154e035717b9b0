// The editor's command line: at most one FILE to open at start, --help, --version, and "--" to
// end the options for a file whose name starts with "-". Anything else starting with "-" is a
// usage error; the toolkit's own options are not taken.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

struct StartRequest {
  enum class Action { Run, Help, Version, UsageError };
  Action action = Action::Run;
  std::optional<std::string> file;  // Run: the file to open once the window shows
  std::string problem;              // UsageError: what is wrong, for the message
};

// `args` are the arguments after the program's name. --help and --version win over files, the
// first of them that comes before "--" decides; an unknown option is an error wherever it is.
StartRequest ParseStartArguments(const std::vector<std::string>& args);

// What a request that needs no window prints, and the exit status: help and version on `out`
// (0, or 1 with a message on `err` when `out` cannot be written), a usage error on `err` (2).
// Nothing for Run.
std::optional<int> AnswerWithoutWindow(const StartRequest& request, std::ostream& out,
                                       std::ostream& err);
