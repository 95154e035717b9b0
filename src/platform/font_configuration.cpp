#include "platform/font_configuration.h"

#include <fontconfig/fontconfig.h>

FontConfigurationReader::FontConfigurationReader() : thread_([] { FcInit(); }) {}

void FontConfigurationReader::Wait() {
  if (thread_.joinable()) thread_.join();
}
