#include "files/file_calls.h"

#include <gtest/gtest.h>

namespace {

// syncfs reports a writeback error from Linux 5.8 on: the release decides whether it is used.
TEST(KernelReleaseAtLeast, ComparesMajorThenMinor) {
  const struct {
    const char* release;
    bool atLeast5_8;
  } cases[] = {{"5.8.0", true},
               {"5.7.19", false},
               {"5.10.0-28-amd64", true},
               {"6.1.0-18-amd64", true},
               {"6.0", true},
               {"4.19.0-26-amd64", false},
               {"5.80.1", true},
               {"5", false},
               {"10.0.0", true},
               {"", false},
               {"linux", false},
               {"5.8-rc1", true}};
  for (const auto& c : cases)
    EXPECT_EQ(KernelReleaseAtLeast(c.release, 5, 8), c.atLeast5_8) << c.release;
}

}  // namespace
