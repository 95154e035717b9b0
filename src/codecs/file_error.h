// A file that cannot be opened, read, decoded or written, and the one mapping from any failure to
// the message the user is told: the error box shows it, and the converter prints it after its
// name. The readers and writers throw FileError with the messages below; the file layer adds its
// own (files/file_messages.h), Open its own (pipeline/open_picture.h).
#pragma once

#include <exception>
#include <stdexcept>
#include <string>
#include <string_view>

constexpr const char* kStreamReadError = "Stream read error";
constexpr const char* kIconNotValid = "Icon image is not valid";
constexpr const char* kBitmapNotValid = "Bitmap image is not valid";
constexpr const char* kPngNotValid = "PNG image is not valid";
// A PNG picture wider or taller than the decoder takes (kMaxPngSide in codecs/png/png_codec.h).
constexpr const char* kPngTooLarge = "PNG image is larger than 1024 x 1024 pixels";
// What the user is told when memory ran out.
constexpr const char* kOutOfResources = "Out of system resources";

class FileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
  // A message that ends with a path ("Cannot create file " + path), kept apart so that the
  // path can be shown quoted.
  FileError(const std::string& lead, const std::string& path)
      : std::runtime_error(lead + path), lead_(lead), path_(path) {}

  const std::string& lead() const { return lead_; }
  const std::string& path() const { return path_; }

 private:
  std::string lead_;
  std::string path_;
};

// The message of a failure. When it ends with a file's path, the path is kept apart from the
// text before it, so that the error box can show it readably and the converter quoted. The views
// are into the exception or a constant: valid while the exception lives.
struct FailureMessage {
  std::string_view text;  // the whole message
  std::string_view lead;  // the text before the path, when there is one
  std::string_view path;  // the file the message ends with, or empty

  bool namesFile() const { return !path.empty(); }
};

// The one mapping from a failure to its message, for the error box and the converter alike: a
// FileError's own message, kOutOfResources when memory ran out, any other exception's what().
// Takes no memory.
FailureMessage MessageOf(const std::exception& error);

// The one rule for ending a shown message, alike in the error box and on the converter's
// terminal: a full stop follows when the message is not empty and its last character sorts
// after "." (character code above 0x2E).
inline bool MessageTakesFullStop(std::string_view message) {
  return !message.empty() && static_cast<unsigned char>(message.back()) > 0x2E;
}

inline std::string WithFullStop(const std::string& message) {
  return MessageTakesFullStop(message) ? message + "." : message;
}
