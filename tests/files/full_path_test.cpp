#include "files/full_path.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/child_process.h"
#include "support/temporary_folder.h"

namespace {

// Folders resolve as the system resolves them, links before "..": never by folding the text.
TEST(FullPathOf, ResolvesTheFolderAsTheSystemDoesAndKeepsTheName) {
  TemporaryFolder folder;
  const std::string root = std::filesystem::canonical(folder.path()).string();
  std::filesystem::create_directories(folder / "a/b");
  std::filesystem::create_directory_symlink("a/b", folder / "l");
  std::filesystem::create_symlink("a/x.ico", folder / "named.ico");
  struct Case {
    std::string path;
    std::string full;
  };
  const Case cases[] = {
      {root + "/x.ico", root + "/x.ico"},
      {root + "/l/../x.ico", root + "/a/x.ico"},
      {root + "/l/x.ico", root + "/a/b/x.ico"},
      {root + "/./a//b/../x.ico", root + "/a/x.ico"},
      {root + "/named.ico", root + "/named.ico"},  // the last name stays as it is, a link too
      {root + "/k\xE9p.ico", root + "/k\xE9p.ico"},
      // A folder that does not resolve: the path as it is.
      {root + "/missing/../x.ico", root + "/missing/../x.ico"},
      {root + "/l/..", root + "/l/.."},
      {"/x.ico", "/x.ico"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FullPathOf(c.path), c.full) << c.path;
}

// A relative name is taken from the working folder.
TEST(FullPathOf, ARelativeNameStartsInTheWorkingFolder) {
  TemporaryFolder folder;
  const std::string root = std::filesystem::canonical(folder.path()).string();
  std::filesystem::create_directories(folder / "a/b");
  std::filesystem::create_directory_symlink("a/b", folder / "l");
  const std::string shown = child_process::RunInChild([&] {
    if (::chdir(root.c_str()) != 0) return std::string("chdir failed");
    return FullPathOf("x.ico") + "|" + FullPathOf("l/../x.ico") + "|" + FullPathOf("./y.bmp");
  });
  EXPECT_EQ(shown, root + "/x.ico|" + root + "/a/x.ico|" + root + "/y.bmp");
}

}  // namespace
