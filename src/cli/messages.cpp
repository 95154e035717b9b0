#include "cli/messages.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include "picture/platform_error.h"

namespace {

constexpr const char* kProgram = "icondraw-convert";

// One character of a name: printable (`escaped` false), or a control character or stray byte
// (`escaped` true).
struct Piece {
  std::string text;
  bool escaped;
};

std::size_t Utf8Length(const std::string& s, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  const unsigned char lead = byte(at);
  std::size_t length = lead >= 0xF0 && lead <= 0xF4 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
  if (lead >= 0xF5 || at + length > s.size()) return 0;
  for (std::size_t i = 1; i < length; ++i)
    if ((byte(at + i) & 0xC0) != 0x80) return 0;
  if (length == 2 && lead == 0xC2 && byte(at + 1) < 0xA0) return 0;  // C1 control characters
  if (length == 3 && lead == 0xE0 && byte(at + 1) < 0xA0) return 0;  // overlong
  if (length == 4 && lead == 0xF0 && byte(at + 1) < 0x90) return 0;  // overlong
  if (length == 4 && lead == 0xF4 && byte(at + 1) > 0x8F) return 0;  // past U+10FFFF
  if (length == 3 && lead == 0xED && byte(at + 1) > 0x9F) return 0;  // surrogates
  return length;
}

std::string Escape(unsigned char c) {
  switch (c) {
    case '\a':
      return "\\a";
    case '\b':
      return "\\b";
    case '\t':
      return "\\t";
    case '\n':
      return "\\n";
    case '\v':
      return "\\v";
    case '\f':
      return "\\f";
    case '\r':
      return "\\r";
    default: {
      const char digits[] = {'\\', static_cast<char>('0' + (c >> 6)),
                             static_cast<char>('0' + ((c >> 3) & 7)),
                             static_cast<char>('0' + (c & 7))};
      return std::string(digits, 4);
    }
  }
}

std::vector<Piece> Pieces(const std::string& s) {
  std::vector<Piece> pieces;
  for (std::size_t i = 0; i < s.size();) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (c >= 0x20 && c < 0x7F) {
      pieces.push_back({std::string(1, s[i]), false});
      ++i;
    } else if (const std::size_t length = c >= 0x80 ? Utf8Length(s, i) : 0; length > 0) {
      pieces.push_back({s.substr(i, length), false});
      i += length;
    } else {
      pieces.push_back({Escape(c), true});
      ++i;
    }
  }
  return pieces;
}

bool NeedsNoQuotes(const std::string& name) {
  if (name.empty()) return false;
  for (const char c : name)
    if (!std::isalnum(static_cast<unsigned char>(c)) && std::strchr("%+,-./:=@_^", c) == nullptr &&
        static_cast<unsigned char>(c) < 0x80)
      return false;
  for (const Piece& piece : Pieces(name))
    if (piece.escaped) return false;
  return true;
}

std::string WithControlsEscaped(const std::string& text) {
  std::string result;
  for (const Piece& piece : Pieces(text))
    result += piece.text;
  return result;
}

}  // namespace

std::string QuotedName(const std::string& name, bool always) {
  if (!always && NeedsNoQuotes(name)) return name;
  std::string result;
  bool inQuotes = false, inEscapes = false;
  for (const Piece& piece : Pieces(name)) {
    if (piece.escaped != inEscapes || (!inQuotes && !inEscapes)) {
      if (inQuotes || inEscapes) result += '\'';
      result += piece.escaped ? "$'" : "'";
      inQuotes = !piece.escaped;
      inEscapes = piece.escaped;
    }
    result += piece.text == "'" ? "'\\''" : piece.text;
  }
  return inQuotes || inEscapes ? result + "'" : "''";
}

std::string ErrorLine(const PlatformError& error) {
  const std::string message = error.what();
  if (error.lead().empty()) return ErrorLine(message);
  const bool fullStop = ErrorBoxText(message).size() > message.size();
  return std::string(kProgram) + ": " + WithControlsEscaped(error.lead()) +
         QuotedName(error.path()) + (fullStop ? "." : "") + "\n";
}

std::string ErrorLine(const std::string& message) {
  return std::string(kProgram) + ": " + WithControlsEscaped(ErrorBoxText(message)) + "\n";
}

std::string UsageErrorLines(const std::string& problem) {
  return std::string(kProgram) + ": " + WithControlsEscaped(problem) + "\n" + "Try '" + kProgram +
         " --help' for more information.\n";
}
