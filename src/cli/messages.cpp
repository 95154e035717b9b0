/*
 * Builds each error line piece by piece in a TextSink, names going through WriteQuotedName and
 * message text through WriteWithControlsEscaped. MessageTakesFullStop decides from a line's last
 * byte whether a full stop is added.
 */
#include "cli/messages.h"

namespace {

// Passes text on, keeping its last byte.
class LastByteKept final : public TextSink {
 public:
  explicit LastByteKept(TextSink& sink) : sink_(sink) {}
  void write(std::string_view text) override {
    if (!text.empty()) last_ = text.back();
    sink_.write(text);
  }
  // Empty when nothing was written, and also after a zero byte, since 0 stands for none. The view
  // points into this object and must not outlive it.
  std::string_view last() const { return std::string_view(&last_, last_ ? 1 : 0); }

 private:
  TextSink& sink_;
  char last_ = 0;
};

}  // namespace

void WriteErrorLine(TextSink& sink, std::string_view lead, const NameParts& path) {
  sink.write(kLineLead);
  WriteWithControlsEscaped(sink, lead);
  WriteQuotedName(sink, path);
  // The rule looks at the message's own last byte, the path's, not at the quote shown.
  std::string_view last;
  // Empty parts are passed over, so {"out/", "a.ico", ""} still gives "o".
  for (const std::string_view part : path)
    if (!part.empty()) last = part.substr(part.size() - 1);
  sink.write(MessageTakesFullStop(last) ? ".\n" : "\n");
}

void WriteErrorLine(TextSink& sink, const FailureMessage& message, const NameParts& batchPath) {
  if (message.namesFile()) return WriteErrorLine(sink, message.lead, message.path);
  sink.write(kLineLead);
  if (!batchPath.empty()) {
    WriteQuotedName(sink, batchPath);
    sink.write(": ");
  }
  WriteWithControlsEscaped(sink, message.text);
  sink.write(MessageTakesFullStop(message.text) ? ".\n" : "\n");
}

void WriteErrorLineOf(TextSink& sink, const std::exception_ptr& error, const NameParts& batchPath) {
  try {
    // Rethrowing gives access to the exception behind the pointer, which must not be null. A type
    // not derived from std::exception passes on to the caller.
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    WriteErrorLine(sink, MessageOf(e), batchPath);
  }
}

void WriteNameTakenLine(TextSink& sink, const NameParts& input, const NameParts& output,
                        const NameParts& earlier) {
  sink.write(kLineLead);
  sink.write("not converting ");
  WriteQuotedName(sink, input);
  sink.write(": its output ");
  WriteQuotedName(sink, output);
  sink.write(" is that of ");
  // Unlike in WriteErrorLine, the byte judged here is the last one shown, after any quoting.
  LastByteKept ending(sink);
  WriteQuotedName(ending, earlier);
  sink.write(MessageTakesFullStop(ending.last()) ? ".\n" : "\n");
}

std::string UsageErrorLines(std::string_view problem) {
  StringSink lines;
  lines.write(kLineLead);
  WriteWithControlsEscaped(lines, problem);
  lines.write("\nTry 'icondraw-convert --help' for more information.\n");
  // A member is not moved implicitly on return; without std::move the string would be copied.
  return std::move(lines.text);
}
