/*
 * Renders file names and message text so that control characters and bytes that are not valid
 * UTF-8 reach the output only as backslash escapes. One scanner splits text into printable
 * characters, whole UTF-8 sequences and escapes, and hands each piece to a callback; quoting,
 * plain escaping and the tests for whether quotes are needed are all built on it. Quoted names use
 * shell syntax, '...' for ordinary runs and $'...' for escaped ones.
 */
#include "files/shown_names.h"

#include <cctype>
#include <cstring>

namespace {

std::size_t Utf8Length(std::string_view s, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  const unsigned char lead = byte(at);
  // 0 marks a stray continuation byte or an overlong lead (0x80 to 0xC1); leads from 0xF5 up get 3
  // here but are refused on the next line, as is a sequence cut off by the end.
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

// The escape of a control character or stray byte, in `out`; returns its length.
std::size_t Escape(unsigned char c, char (&out)[4]) {
  static constexpr char kNamed[][2] = {{'\a', 'a'}, {'\b', 'b'}, {'\t', 't'}, {'\n', 'n'},
                                       {'\v', 'v'}, {'\f', 'f'}, {'\r', 'r'}};
  out[0] = '\\';
  for (const auto& [code, letter] : kNamed) {
    if (c == static_cast<unsigned char>(code)) {
      out[1] = letter;
      return 2;
    }
  }
  // Always three octal digits, so a digit that follows in the name cannot be read as part of the
  // escape: 0x1B gives \033.
  out[1] = static_cast<char>('0' + (c >> 6));
  out[2] = static_cast<char>('0' + ((c >> 3) & 7));
  out[3] = static_cast<char>('0' + (c & 7));
  return 4;
}

// Calls each(text, escaped) for every character of `s`, in order: as it is (printable ASCII or
// a UTF-8 sequence), or escaped (a control character, or a byte that is not part of UTF-8).
template <typename Each>
void ForEachCharacter(std::string_view s, Each&& each) {
  for (std::size_t i = 0; i < s.size();) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (c >= 0x20 && c < 0x7F) {
      each(s.substr(i, 1), false);
      ++i;
    } else if (const std::size_t length = c >= 0x80 ? Utf8Length(s, i) : 0; length > 0) {
      each(s.substr(i, length), false);
      i += length;
    } else {
      // The escape lives in this local buffer, so the callback must use the text before it
      // returns.
      char escape[4];
      each(std::string_view(escape, Escape(c, escape)), true);
      ++i;
    }
  }
}

bool NeedsNoQuotes(const NameParts& name) {
  bool empty = true;
  for (const std::string_view part : name) {
    for (const char c : part)
      if (!std::isalnum(static_cast<unsigned char>(c)) &&
          std::strchr("%+,-./:=@_^", c) == nullptr && static_cast<unsigned char>(c) < 0x80)
        return false;
    // Bytes from 0x80 up passed the loop above, and so did NUL, which strchr matches as the list's
    // terminator; this pass refuses those that need escaping.
    bool escaped = false;
    ForEachCharacter(part, [&](std::string_view, bool isEscaped) { escaped |= isEscaped; });
    if (escaped) return false;
    empty = empty && part.empty();
  }
  return !empty;
}

}  // namespace

void WriteQuotedName(TextSink& sink, const NameParts& name, bool always) {
  if (!always && NeedsNoQuotes(name)) {
    for (const std::string_view part : name)
      sink.write(part);
    return;
  }
  bool inQuotes = false, inEscapes = false;
  for (const std::string_view part : name) {
    ForEachCharacter(part, [&](std::string_view text, bool escaped) {
      // A run is closed and opened only when the kind changes, or at the first character: a,
      // newline, b gives 'a'$'\n''b'. The state carries over from part to part.
      if (escaped != inEscapes || (!inQuotes && !inEscapes)) {
        if (inQuotes || inEscapes) sink.write("'");
        sink.write(escaped ? "$'" : "'");
        inQuotes = !escaped;
        inEscapes = escaped;
      }
      // A quote cannot stand inside '...', so it closes the run, adds \' and reopens it; inQuotes
      // stays true.
      sink.write(text == "'" ? "'\\''" : text);
    });
  }
  // An empty name still shows, as ''.
  sink.write(inQuotes || inEscapes ? "'" : "''");
}

std::string QuotedName(const std::string& name, bool always) {
  StringSink sink;
  WriteQuotedName(sink, name, always);
  return sink.text;
}

void WriteWithControlsEscaped(TextSink& sink, std::string_view text) {
  ForEachCharacter(text, [&](std::string_view piece, bool) { sink.write(piece); });
}

std::string WithControlsEscaped(const std::string& text) {
  StringSink sink;
  WriteWithControlsEscaped(sink, text);
  return sink.text;
}

// Spaces alone do not bring quotes here: only a name with something to escape is quoted.
std::string ReadableName(const std::string& name) {
  bool escaped = false;
  ForEachCharacter(name, [&](std::string_view, bool isEscaped) { escaped |= isEscaped; });
  return escaped ? QuotedName(name) : name;
}
