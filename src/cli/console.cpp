/*
 * Collects text in a fixed buffer and passes it to the console when a write ends in a newline or
 * more text meets a full buffer.
 */
#include "cli/console.h"

#include <algorithm>

void ErrorLines::write(std::string_view text) {
  while (!text.empty()) {
    if (used_ == sizeof buffer_) flush();
    const std::size_t part = std::min(text.size(), sizeof buffer_ - used_);
    text.copy(buffer_ + used_, part);
    used_ += part;
    text.remove_prefix(part);
  }
  if (used_ > 0 && buffer_[used_ - 1] == '\n') flush();
}

void ErrorLines::flush() {
  if (used_ > 0) console_.error(std::string_view(buffer_, used_));
  used_ = 0;
}
