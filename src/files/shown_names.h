// File names in messages. A name is bytes, not always text: it may hold control characters or
// bytes that are not UTF-8. Shown as the shell would read it back, such a name can neither forge
// a line nor drive a terminal, and every byte stays visible.
#pragma once

#include <string>
#include <string_view>

// Where shown names and messages are written: a string, or a line on its way to a terminal.
// Writing to it takes no memory of its own, so that a message can still be made when memory
// has run out.
class TextSink {
 public:
  virtual void write(std::string_view text) = 0;

 protected:
  ~TextSink() = default;
};

// A sink that gathers what is written in a string.
class StringSink final : public TextSink {
 public:
  void write(std::string_view piece) override { text.append(piece); }
  std::string text;
};

// A name given in parts, joined where an ASCII character ends (a folder, "/", a name), so that
// it can be shown without joining it in new memory. Up to three parts; none for no name at all.
class NameParts {
 public:
  NameParts() = default;
  // A name in one part.
  NameParts(std::string_view whole) : parts_{whole}, count_(1) {}
  NameParts(const std::string& whole) : NameParts(std::string_view(whole)) {}
  NameParts(const char* whole) : NameParts(std::string_view(whole)) {}
  // `name` in `folder`, with a slash between them unless the folder is empty or ends with one.
  static NameParts InFolder(std::string_view folder, std::string_view name) {
    NameParts path;
    const bool joined = folder.empty() || folder.back() == '/';
    path.parts_[0] = folder;
    path.parts_[1] = joined ? name : "/";
    path.parts_[2] = joined ? std::string_view() : name;
    path.count_ = joined ? 2 : 3;
    return path;
  }

  bool empty() const { return count_ == 0; }
  const std::string_view* begin() const { return parts_; }
  const std::string_view* end() const { return parts_ + count_; }

 private:
  std::string_view parts_[3];
  std::size_t count_ = 0;
};

// `name` as it appears in a terminal message: as it is when it holds only characters that need
// no quoting, otherwise in single quotes, with each control character or byte that is not UTF-8
// written as $'\n', $'\033', … between the quoted parts ('a'$'\n''b'). `always` quotes a plain
// name too.
std::string QuotedName(const std::string& name, bool always = false);

// The same, written to `sink` without taking memory.
void WriteQuotedName(TextSink& sink, const NameParts& name, bool always = false);

// `text` with each control character or byte that is not UTF-8 written as \n, \033, …
std::string WithControlsEscaped(const std::string& text);
void WriteWithControlsEscaped(TextSink& sink, std::string_view text);

// `name` as a window shows it: as it is when it is printable UTF-8 (spaces and quotes
// included), otherwise quoted as QuotedName quotes it.
std::string ReadableName(const std::string& name);
