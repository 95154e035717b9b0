// The full path of a file named on the command line or dropped: the name the system would open,
// made absolute for the Open dialog and for messages.
#pragma once

#include <string>

// `path` as a full path naming the file the system opens for `path`. Its folder is resolved by
// the system, links and ".." as the system follows them (with "l" a link to "a/b", "l/../x.ico"
// is "a/x.ico", never "x.ico" as folding the text would make it); the last name is kept as it
// is. When the folder cannot be resolved (missing, or not searchable) or the last name is ".",
// ".." or empty, `path` is made absolute without folding anything. Bytes stay bytes.
std::string FullPathOf(const std::string& path);
