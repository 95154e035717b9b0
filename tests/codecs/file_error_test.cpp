// The one mapping from a failure to the message the user reads.
#include "codecs/file_error.h"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <string>

namespace {

TEST(MessageOf, GivesEachFailureItsMessageAndAPathApart) {
  // The space in the path shows that lead and path come back as given, not by splitting the text
  // at a blank.
  const FileError named("Cannot open file ", "/tmp/a b.ico");
  const FailureMessage ofNamed = MessageOf(named);
  EXPECT_EQ(ofNamed.text, "Cannot open file /tmp/a b.ico");
  EXPECT_EQ(ofNamed.lead, "Cannot open file ");
  EXPECT_EQ(ofNamed.path, "/tmp/a b.ico");
  EXPECT_TRUE(ofNamed.namesFile());

  const FileError plain(kIconNotValid);
  const std::bad_alloc noMemory;
  // std::bad_array_new_length derives from std::bad_alloc, so both give the same text.
  const std::bad_array_new_length noArray;
  const std::runtime_error other("Something else broke");
  // Through these base pointers MessageOf sees just a std::exception, so it has to tell the
  // failures apart by their dynamic type.
  const std::exception* const errors[] = {&plain, &noMemory, &noArray, &other};
  const char* const texts[] = {"Icon image is not valid", "Out of system resources",
                               "Out of system resources", "Something else broke"};
  // The bound must match both arrays, which pair up by index.
  for (int i = 0; i < 4; ++i) {
    const FailureMessage message = MessageOf(*errors[i]);
    EXPECT_EQ(message.text, texts[i]);
    EXPECT_FALSE(message.namesFile()) << texts[i];
    EXPECT_TRUE(message.lead.empty()) << texts[i];
  }
}

}  // namespace
