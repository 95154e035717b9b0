// The tests' temporary folder: when it cannot be made, the test that asked for it fails, and
// writes nothing into the working folder in its place.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/temporary_folder.h"

namespace {

// A test of this very program, run again in a child process whose temporary folder is one where
// no folder can be made (/proc), from an empty working folder.
TEST(TemporaryFolder, OneThatCannotBeMadeFailsTheTest) {
  TemporaryFolder working;
  child_process::Program program;
  program.argv = {"/proc/self/exe",
                  "--gtest_filter=WriteFileSafely.CreatesANewFileWithExactlyTheBytes"};
  program.environment = {{"TMPDIR", "/proc"}};
  program.workingDirectory = working.path();
  const child_process::Finished finished = child_process::Run(program);
  EXPECT_EQ(finished.status, 1) << finished.out;
  EXPECT_NE(finished.out.find("cannot make a temporary folder"), std::string::npos) << finished.out;
  EXPECT_EQ(working.names(), std::vector<std::string>{});
}

}  // namespace
