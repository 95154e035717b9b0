// icondraw-convert: reads an icon or bitmap exactly as the editor's Open does and writes the
// drawing exactly as its Save does (.ico), as a 24-bit bitmap (.bmp) or as an RGBA PNG (.png);
// one file, or many into a folder.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// Where the converter's text goes: the process's standard output and error, or strings in a
// test. Plain writes rather than streams keep the program's start small.
class ConsoleOutput {
 public:
  virtual ~ConsoleOutput() = default;
  // False when the text could not be written completely.
  virtual bool output(std::string_view text) = 0;
  virtual void error(std::string_view text) = 0;
  // The batch form shows a progress line on standard error only when it is a terminal.
  virtual bool errorIsTerminal() const = 0;
};

// `args` are the arguments after the program name. Returns the exit status: 0 on success (and
// for --help), 1 when reading or writing a file fails (the message on the error output, nothing
// written for that file; a batch still converts the others), 2 for bad arguments (a usage error
// on the error output).
int RunConvert(const std::vector<std::string>& args, ConsoleOutput& console);
