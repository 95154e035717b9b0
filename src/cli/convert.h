// icondraw-convert: reads an icon or bitmap exactly as the editor's Open does and writes the
// drawing exactly as its Save does (.ico), or as a 24-bit bitmap (.bmp).
#pragma once

#include <ostream>
#include <string>
#include <vector>

// `args` are the arguments after the program name. Returns the exit status: 0 on success (and
// for --help), 1 when reading or writing fails (the message on `err`, nothing written), 2 for
// bad arguments (a usage error on `err`).
int RunConvert(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
