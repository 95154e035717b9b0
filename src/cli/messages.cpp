/*
 * Puts together the converter's error lines piece by piece in a TextSink; the string forms run the
 * same writers over a sink that collects the pieces, so both give the same text.
 */
#include "cli/messages.h"

#include "codecs/file_error.h"

namespace {

constexpr std::string_view kLead = "icondraw-convert: ";

class StringSink : public TextSink {
 public:
  void write(std::string_view piece) override { text.append(piece); }
  std::string text;
};

}  // namespace

void WriteErrorLine(TextSink& sink, const FileError& error) {
  // Without a lead only the message is written, and the error's path is left out.
  if (error.lead().empty()) return WriteErrorLine(sink, error.what());
  sink.write(kLead);
  WriteWithControlsEscaped(sink, error.lead());
  WriteQuotedName(sink, error.path());
  // With a lead, what() is not shown; it only decides the full stop.
  sink.write(MessageTakesFullStop(error.what()) ? ".\n" : "\n");
}

void WriteErrorLine(TextSink& sink, std::string_view message, const NameParts& path) {
  sink.write(kLead);
  if (!path.empty()) {
    WriteQuotedName(sink, path);
    sink.write(": ");
  }
  WriteWithControlsEscaped(sink, message);
  sink.write(MessageTakesFullStop(message) ? ".\n" : "\n");
}

std::string ErrorLine(const FileError& error) {
  StringSink sink;
  WriteErrorLine(sink, error);
  return sink.text;
}

std::string ErrorLine(const std::string& message) {
  StringSink sink;
  WriteErrorLine(sink, message);
  return sink.text;
}

std::string UsageErrorLines(const std::string& problem) {
  // No full stop is added to the problem, unlike in WriteErrorLine.
  return std::string(kLead) + WithControlsEscaped(problem) + "\n" +
         "Try 'icondraw-convert --help' for more information.\n";
}
