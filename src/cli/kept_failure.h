// A batch input's failure, its message taken from the exception at once into storage of its
// own: no exception outlives its handler, so a group of failures holds no memory beyond the
// group's own reserve, however memory runs out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "codecs/file_error.h"
#include "files/shown_names.h"

class KeptFailure {
 public:
  // Keeps `message`. The path it ends with is kept as "the input's" or "the output's" when it is
  // one of them (both outlive the failure), otherwise copied as far as the storage goes, as is a
  // long message text. Takes no memory.
  void keep(const FailureMessage& message, std::string_view input,
            const NameParts& output) noexcept;

  bool failed() const { return failed_; }

  // Writes the line of WriteErrorLine for the message kept, `batchPath` leading a message that
  // names no file.
  void writeLine(TextSink& sink, std::string_view input, const NameParts& output,
                 const NameParts& batchPath) const;

 private:
  enum class Path : std::uint8_t { None, Input, Output, Here };
  // Far more than any message's text before its path.
  static constexpr std::size_t kStorage = 192;

  std::string_view text() const { return {storage_, textSize_}; }

  char storage_[kStorage];
  std::size_t textSize_ = 0;  // the text (before the path, when there is one)
  std::size_t pathSize_ = 0;  // a path kept Here, after the text
  Path path_ = Path::None;
  bool failed_ = false;
};
