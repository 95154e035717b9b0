#include "cli/messages.h"

#include <new>
#include <stdexcept>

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
  if (error.lead().empty()) return WriteErrorLine(sink, error.what());
  sink.write(kLead);
  WriteWithControlsEscaped(sink, error.lead());
  WriteQuotedName(sink, error.path());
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

// Writes the error line of a failed conversion. In a batch, a message that names no file is led
// by the file it concerns ("icondraw-convert: in.bmp: Stream read error.").
void WriteErrorLineOf(TextSink& sink, const std::exception_ptr& error, const NameParts& batchPath) {
  try {
    std::rethrow_exception(error);
  } catch (const FileError& e) {
    if (e.path().empty())
      WriteErrorLine(sink, e.what(), batchPath);
    else
      WriteErrorLine(sink, e);
  } catch (const std::bad_alloc&) {
    WriteErrorLine(sink, "Out of system resources", batchPath);
  } catch (const std::exception& e) {
    WriteErrorLine(sink, e.what(), batchPath);
  }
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
  return std::string(kLead) + WithControlsEscaped(problem) + "\n" +
         "Try 'icondraw-convert --help' for more information.\n";
}
