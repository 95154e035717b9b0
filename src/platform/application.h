// The error box and the guard every event handler runs in. An exception (a FileError,
// exhausted memory, or any other) ends the handler; the box shows its message with the
// full-stop rule, the application's title as caption, the critical icon and one OK button; the
// window carries on.
#pragma once

#include <QString>
#include <exception>
#include <functional>
#include <new>
#include <string>

#include "codecs/file_error.h"

// The application's title, which the program never sets: the program file's name without its
// folder, cut at its first full stop, every character after the first in lower case.
QString ApplicationTitleFromPath(const QString& programPath);
QString ApplicationTitle();

// What the box says when memory ran out.
constexpr const char* kOutOfResources = "Out of system resources";

void ShowErrorBox(const std::string& message);

// Tests see the box's caption and text instead of a modal box. An empty hook restores the box.
using ErrorBoxHook = std::function<void(const QString& caption, const QString& text)>;
void SetErrorBoxHook(ErrorBoxHook hook);

// The box for a file error: its path, if it has one, shown readably (ReadableName).
void ShowErrorBox(const FileError& error);

template <typename Handler>
void RunGuarded(Handler&& handler) {
  try {
    handler();
  } catch (const FileError& error) {
    ShowErrorBox(error);
  } catch (const std::bad_alloc&) {
    ShowErrorBox(kOutOfResources);
  } catch (const std::exception& error) {
    ShowErrorBox(error.what());
  }
}
