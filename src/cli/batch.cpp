#include "cli/batch.h"

#include <chrono>
#include <exception>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cli/conversion.h"
#include "cli/messages.h"
#include "files/safe_folder_write.h"
#include "pipeline/picture_format.h"

namespace {

// The batch form's output name for an input that has been read: its file name without its
// extension, and the format's.
std::string OutputName(const std::string& input, PictureFormat format) {
  const std::string name = input.substr(input.rfind('/') + 1);
  return name.substr(0, name.size() - PictureExtension(name).size()) + FileExtensionOf(format);
}

// "icondraw-convert: 120/1000" on the terminal, rewritten in place, once the work has taken
// more than a second; wiped before an error line and at the end.
class ProgressLine {
 public:
  ProgressLine(ConsoleOutput& console, std::size_t total)
      : console_(console), total_(total), start_(std::chrono::steady_clock::now()) {}
  ~ProgressLine() { wipe(); }

  // Neither throws: the line is only a help, and is left out when memory runs short.
  void show(std::size_t done) noexcept {
    if (!console_.errorIsTerminal()) return;
    const auto now = std::chrono::steady_clock::now();
    if (now - start_ < std::chrono::seconds(1) || now - shownAt_ < std::chrono::milliseconds(100))
      return;
    shownAt_ = now;
    try {
      const std::string line =
          std::string(kLineLead) + std::to_string(done) + "/" + std::to_string(total_);
      console_.error("\r" + line);
      width_ = line.size();
    } catch (...) {
    }
  }
  void wipe() noexcept {
    if (width_ == 0) return;
    static constexpr char kSpaces[] = "                                                  ";
    console_.error("\r");
    for (std::size_t left = width_; left > 0;) {
      const std::size_t part = std::min(left, sizeof kSpaces - 1);
      console_.error(std::string_view(kSpaces, part));
      left -= part;
    }
    console_.error("\r");
    width_ = 0;
  }

 private:
  ConsoleOutput& console_;
  const std::size_t total_;
  const std::chrono::steady_clock::time_point start_;
  std::chrono::steady_clock::time_point shownAt_{};
  std::size_t width_ = 0;
};

// One input of the batch and what became of it: converted into files[file], or failed before
// its write (`error`), or not converted because an earlier input has its output name.
struct Outcome {
  static constexpr std::size_t kNoFile = static_cast<std::size_t>(-1);
  std::size_t input = 0;  // its place among the inputs
  std::size_t file = kNoFile;
  std::exception_ptr error;
  const std::pair<const std::string, std::string>* claimed = nullptr;  // output name, its input
};

}  // namespace

bool ConvertBatch(const Arguments& arguments, ConsoleOutput& console) {
  std::map<std::string, std::string> inputOfOutput;
  std::vector<FileToWrite> files;
  std::vector<Outcome> outcomes;
  const std::size_t group = FilesWrittenTogether();
  files.reserve(group);
  outcomes.reserve(group);
  ProgressLine progress(console, arguments.inputs.size());
  ErrorLines lines(console);
  bool allConverted = true;
  const auto report = [&](const Outcome& outcome) {
    const std::string& input = arguments.inputs[outcome.input];
    if (outcome.claimed) {
      WriteNameTakenLine(lines, input,
                         NameParts::InFolder(arguments.outDir, outcome.claimed->first),
                         outcome.claimed->second);
    } else if (outcome.file == Outcome::kNoFile) {
      WriteErrorLineOf(lines, outcome.error, input);
    } else if (const std::exception_ptr& error = files[outcome.file].error) {
      WriteErrorLineOf(lines, error,
                       NameParts::InFolder(arguments.outDir, files[outcome.file].name));
    } else {
      return;
    }
    allConverted = false;
  };
  const auto write = [&] {
    WriteFilesSafely(arguments.outDir, files);
    progress.wipe();
    for (const Outcome& outcome : outcomes)
      report(outcome);
    progress.show(outcomes.back().input + 1);
    files.clear();
    outcomes.clear();
  };
  for (std::size_t i = 0; i < arguments.inputs.size(); ++i) {
    const std::string& input = arguments.inputs[i];
    Outcome& outcome = outcomes.emplace_back();  // reserved: no allocation
    outcome.input = i;
    try {
      std::vector<std::uint8_t> bytes = ConvertedBytes(input, *arguments.batchFormat, arguments);
      const auto [claimed, isNew] =
          inputOfOutput.try_emplace(OutputName(input, *arguments.batchFormat), input);
      if (!isNew) {
        outcome.claimed = &*claimed;
      } else {
        try {
          files.push_back({claimed->first, std::move(bytes), nullptr});
        } catch (...) {
          inputOfOutput.erase(claimed);  // the name stays free for a later input
          throw;
        }
        outcome.file = files.size() - 1;
      }
    } catch (...) {
      outcome.error = std::current_exception();
    }
    if (outcomes.size() == group) write();
  }
  if (!outcomes.empty()) write();
  return allConverted;
}
