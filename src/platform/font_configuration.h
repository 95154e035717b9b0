// The system's font configuration, read on a second thread while the toolkit starts. Reading it
// (some forty XML files) is the larger part of the first text's cost, and the toolkit's own start
// leaves the second core idle; the window's first text then finds it read. Should the toolkit's
// start ask fontconfig meanwhile (a desktop's theme plug-in may), fontconfig keeps one of the two
// readings: its start is safe from any thread.
#pragma once

#include <thread>

class FontConfigurationReader {
 public:
  FontConfigurationReader();
  ~FontConfigurationReader() { Wait(); }
  FontConfigurationReader(const FontConfigurationReader&) = delete;
  FontConfigurationReader& operator=(const FontConfigurationReader&) = delete;

  // Returns once the configuration is read; call it before the first font is used.
  void Wait();

 private:
  std::thread thread_;
};
