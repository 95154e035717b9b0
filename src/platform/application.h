// The error box and the guard every event handler runs in. An exception (a FileError,
// exhausted memory, or any other) ends the handler; the box shows its message (MessageOf in
// codecs/file_error.h) with the full-stop rule, the application's title as caption, the critical
// icon and one OK button; the window carries on.
#pragma once

#include <QString>
#include <exception>
#include <functional>

// The application's title, which the program never sets: the program file's name without its
// folder, cut at its first full stop, every character after the first in lower case.
QString ApplicationTitleFromPath(const QString& programPath);
QString ApplicationTitle();

// Tests see the box's caption and text instead of a modal box. An empty hook restores the box.
using ErrorBoxHook = std::function<void(const QString& caption, const QString& text)>;
void SetErrorBoxHook(ErrorBoxHook hook);

// The box for a failure: its message as MessageOf gives it, a path it ends with shown readably
// (ReadableName).
void ShowErrorBox(const std::exception& error);

template <typename Handler>
void RunGuarded(Handler&& handler) {
  try {
    handler();
  } catch (const std::exception& error) {
    ShowErrorBox(error);
  }
}
