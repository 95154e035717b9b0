/*
 * Resolves only the folder through the system and puts the last name back unresolved, so a link
 * keeps its own name. Otherwise the path is just made absolute.
 */
#include "files/full_path.h"

#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <system_error>

std::string FullPathOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  if (!name.empty() && name != "." && name != "..") {
    // "x.ico" gives ".", "/x.ico" gives "/" and "a/b/x.ico" gives "a/b".
    const std::string folder = slash == std::string::npos ? "."
                               : slash == 0               ? "/"
                                                          : path.substr(0, slash);
    const std::unique_ptr<char, decltype(&::free)> resolved(::realpath(folder.c_str(), nullptr),
                                                            &::free);
    if (resolved) {
      std::string full = resolved.get();
      // The root already ends in a slash.
      if (full.back() != '/') full += '/';
      return full + name;
    }
  }
  std::error_code noWorkingFolder;
  const std::filesystem::path absolute = std::filesystem::absolute(path, noWorkingFolder);
  // Without a working folder the path is returned as given.
  return noWorkingFolder ? path : absolute.string();
}
