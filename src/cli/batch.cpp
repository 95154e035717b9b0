#include "cli/batch.h"

#include <chrono>
#include <exception>
#include <functional>
#include <map>
#include <new>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cli/conversion.h"
#include "cli/kept_failure.h"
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

// One input of the batch and what became of it: converted into the output it claimed, or
// failed (its message kept at once), or not converted because an earlier input has its output
// name.
struct Outcome {
  std::size_t input = 0;                                               // its place among the inputs
  const std::pair<const std::string, std::string>* output = nullptr;   // its name, its input
  const std::pair<const std::string, std::string>* claimed = nullptr;  // the same, of another
  bool failedInWrite = false;
  KeptFailure failure;
};

}  // namespace

bool ConvertBatch(const Arguments& arguments, ConsoleOutput& console) {
  std::map<std::string, std::string> inputOfOutput;
  std::vector<Outcome> outcomes;
  const std::size_t group = FilesWrittenTogether();
  outcomes.reserve(group);
  ProgressLine progress(console, arguments.inputs.size());
  ErrorLines lines(console);
  bool allConverted = true;

  const auto outputPath = [&](const Outcome& outcome) {
    return outcome.output ? NameParts::InFolder(arguments.outDir, outcome.output->first)
                          : NameParts();
  };
  const auto keep = [&](Outcome& outcome, const std::exception& error) noexcept {
    outcome.failure.keep(MessageOf(error), arguments.inputs[outcome.input], outputPath(outcome));
  };
  // A failed write keeps its message in the input's outcome. An input that ran out of memory on
  // its way to its temporary file gives up its output name, so that a later input may have it.
  struct Failures final : FolderWriteFailures {
    std::function<void(std::size_t, const std::exception&)> onFailure;
    void failed(std::size_t file, const std::exception& error) noexcept override {
      onFailure(file, error);
    }
  } failures;
  std::size_t adding = outcomes.capacity();  // the outcome of the file being added, if any
  failures.onFailure = [&](std::size_t file, const std::exception& error) {
    Outcome& outcome = outcomes[file];
    if (file == adding && dynamic_cast<const std::bad_alloc*>(&error)) {
      inputOfOutput.erase(inputOfOutput.find(outcome.output->first));
      outcome.output = nullptr;
    } else {
      outcome.failedInWrite = true;
    }
    keep(outcome, error);
  };
  FolderWrite folder(arguments.outDir, failures);

  const auto report = [&](const Outcome& outcome) {
    const std::string& input = arguments.inputs[outcome.input];
    if (outcome.claimed) {
      WriteNameTakenLine(lines, input,
                         NameParts::InFolder(arguments.outDir, outcome.claimed->first),
                         outcome.claimed->second);
    } else if (outcome.failure.failed()) {
      const NameParts output = outputPath(outcome);
      outcome.failure.writeLine(lines, input, output,
                                outcome.failedInWrite ? output : NameParts(input));
    } else {
      return;
    }
    allConverted = false;
  };
  const auto write = [&] {
    folder.finish();
    progress.wipe();
    for (const Outcome& outcome : outcomes)
      report(outcome);
    progress.show(outcomes.back().input + 1);
    outcomes.clear();
  };
  for (std::size_t i = 0; i < arguments.inputs.size(); ++i) {
    const std::string& input = arguments.inputs[i];
    Outcome& outcome = outcomes.emplace_back();  // reserved: no allocation
    outcome.input = i;
    try {
      // Written to its temporary file at once: a group holds no output's bytes.
      const std::vector<std::uint8_t> bytes =
          ConvertedBytes(input, *arguments.batchFormat, arguments);
      const auto [claimed, isNew] =
          inputOfOutput.try_emplace(OutputName(input, *arguments.batchFormat), input);
      if (!isNew) {
        outcome.claimed = &*claimed;
      } else {
        outcome.output = &*claimed;
        adding = outcomes.size() - 1;
        folder.add(adding, claimed->first, bytes);
        adding = outcomes.capacity();
      }
    } catch (const std::exception& error) {
      keep(outcome, error);
    }
    if (outcomes.size() == group) write();
  }
  if (!outcomes.empty()) write();
  return allConverted;
}
