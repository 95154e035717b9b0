#include <iostream>
#include <string>
#include <vector>

#include "cli/convert.h"
#include "icon/formats/safe_file.h"

int main(int argc, char** argv) {
  IgnoreFileSizeLimitSignal();
  RemoveUnfinishedFilesOnInterrupt();
  return RunConvert(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
