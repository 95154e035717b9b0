#include <iostream>
#include <string>
#include <vector>

#include "cli/convert.h"

int main(int argc, char** argv) {
  return RunConvert(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
