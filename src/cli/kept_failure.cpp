/*
 * Stores a failure as text and a tag for the path that belongs to it, and rebuilds the error line
 * from them later. A path equal to the input or output is not stored, so writeLine must be given
 * the same names as keep.
 */
#include "cli/kept_failure.h"

#include <algorithm>
#include <cstring>

#include "cli/messages.h"

namespace {

// Compares without joining the parts, which would take memory: "out/a.ico" matches {"out/",
// "a.ico"} because each part is cut off the front and nothing remains.
bool IsName(std::string_view whole, const NameParts& parts) {
  for (const std::string_view part : parts) {
    if (whole.substr(0, part.size()) != part) return false;
    whole.remove_prefix(part.size());
  }
  return whole.empty();
}

}  // namespace

void KeptFailure::keep(const FailureMessage& message, std::string_view input,
                       const NameParts& output) noexcept {
  failed_ = true;
  const std::string_view text = message.namesFile() ? message.lead : message.text;
  textSize_ = std::min(text.size(), kStorage);
  std::memcpy(storage_, text.data(), textSize_);
  pathSize_ = 0;
  if (!message.namesFile()) {
    path_ = Path::None;
  } else if (message.path == input) {
    path_ = Path::Input;
  } else if (IsName(message.path, output)) {
    path_ = Path::Output;
  } else {
    path_ = Path::Here;
    // The path gets the room the text left: after a 20-byte lead, 172 of the 192 bytes.
    pathSize_ = std::min(message.path.size(), kStorage - textSize_);
    std::memcpy(storage_ + textSize_, message.path.data(), pathSize_);
  }
}

void KeptFailure::writeLine(TextSink& sink, std::string_view input, const NameParts& output,
                            const NameParts& batchPath) const {
  switch (path_) {
    case Path::None:
      return WriteErrorLine(sink, FailureMessage{text(), {}, {}}, batchPath);
    case Path::Input:
      return WriteErrorLine(sink, text(), input);
    case Path::Output:
      return WriteErrorLine(sink, text(), output);
    case Path::Here:
      return WriteErrorLine(sink, text(), std::string_view(storage_ + textSize_, pathSize_));
  }
}
