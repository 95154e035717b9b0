// The converter's messages on a terminal: names quoted and escaped as the shell reads them back,
// so that a name holding control characters can neither forge a line nor drive the terminal.
#pragma once

#include <string>

class PlatformError;

// `name` as it appears in a message: as it is when it holds only characters that need no
// quoting, otherwise in single quotes, with each control character or byte that is not UTF-8
// written as $'\n', $'\033', … between the quoted parts ('a'$'\n''b'). `always` quotes a plain
// name too.
std::string QuotedName(const std::string& name, bool always = false);

// "icondraw-convert: <message>" with the error box's full stop and the path quoted.
std::string ErrorLine(const PlatformError& error);
std::string ErrorLine(const std::string& message);

// "icondraw-convert: <problem>" and the hint to --help, for bad arguments.
std::string UsageErrorLines(const std::string& problem);
