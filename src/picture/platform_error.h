// A failure of the platform layer (a file that cannot be created, opened or read, a picture
// that cannot be decoded). The message is the text the error box shows, before its full stop.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

class PlatformError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
  // A message that ends with a path ("Cannot create file " + path), kept apart so that a
  // terminal program can quote the path.
  PlatformError(const std::string& lead, const std::string& path)
      : std::runtime_error(lead + path), lead_(lead), path_(path) {}

  const std::string& lead() const { return lead_; }
  const std::string& path() const { return path_; }

 private:
  std::string lead_;
  std::string path_;
};

// Whether the error box appends a full stop to the message: when it is not empty and its last
// character sorts after "." (character code above 0x2E).
inline bool ErrorBoxAddsFullStop(std::string_view message) {
  return !message.empty() && static_cast<unsigned char>(message.back()) > 0x2E;
}

// The text of the error box: the message, with the full stop the rule above gives.
inline std::string ErrorBoxText(const std::string& message) {
  return ErrorBoxAddsFullStop(message) ? message + "." : message;
}
