#include "platform/font_configuration.h"

#include <fontconfig/fontconfig.h>

#include <system_error>

FontConfigurationReader::FontConfigurationReader() {
  try {
    thread_ = std::thread([] { FcInit(); });
  } catch (const std::system_error&) {
    // No thread to be had: the toolkit reads the configuration when the first text needs it.
  }
}

void FontConfigurationReader::Wait() {
  if (thread_.joinable()) thread_.join();
}
