// The converter's text kept in strings, for tests that run it in the test's own process.
#pragma once

#include <string>
#include <string_view>

#include "cli/convert.h"

// Standard error is no terminal.
class CapturedConsole : public ConsoleOutput {
 public:
  bool output(std::string_view text) override {
    out += text;
    return true;
  }
  void error(std::string_view text) override { err += text; }
  bool errorIsTerminal() const override { return false; }
  std::string out, err;
};
