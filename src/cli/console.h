// Where the converter's text goes: the process's standard output and error, or strings in a
// test. Plain writes rather than streams keep the program's start small.
#pragma once

#include <cstddef>
#include <string_view>

#include "files/shown_names.h"

class ConsoleOutput {
 public:
  virtual ~ConsoleOutput() = default;
  // False when the text could not be written completely.
  virtual bool output(std::string_view text) = 0;
  virtual void error(std::string_view text) = 0;
  // The batch form shows a progress line on standard error only when it is a terminal.
  virtual bool errorIsTerminal() const = 0;
};

// Lines for standard error gathered in a buffer of fixed size, so that writing them takes no
// memory; each line is passed on as it ends.
class ErrorLines final : public TextSink {
 public:
  explicit ErrorLines(ConsoleOutput& console) : console_(console) {}
  ~ErrorLines() { flush(); }
  ErrorLines(const ErrorLines&) = delete;
  ErrorLines& operator=(const ErrorLines&) = delete;

  void write(std::string_view text) override;

 private:
  void flush();

  ConsoleOutput& console_;
  char buffer_[1024];
  std::size_t used_ = 0;
};
