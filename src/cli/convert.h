// icondraw-convert: reads an icon or bitmap exactly as the editor's Open does and writes the
// drawing exactly as its Save does (.ico), as a 24-bit bitmap (.bmp) or as an RGBA PNG (.png);
// one file, or many into a folder.
#pragma once

#include <string>
#include <vector>

#include "cli/console.h"

// `args` are the arguments after the program name. Returns the exit status: 0 on success (and
// for --help), 1 when reading or writing a file fails (the message on the error output, nothing
// written for that file; a batch still converts the others), 2 for bad arguments (a usage error
// on the error output).
int RunConvert(const std::vector<std::string>& args, ConsoleOutput& console);
