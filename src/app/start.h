// The editor's start: the command line, the application object, the window, and the file named
// on the command line opened once the window shows.
#pragma once

#include <functional>

class TIconDraw;

// Runs the editor and returns its exit status. `started`, when given, runs after the file named
// on the command line has been opened (or has failed to open), inside the event loop.
int RunEditor(int argc, char** argv, std::function<void(TIconDraw&)> started = {});
