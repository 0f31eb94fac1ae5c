// File names written for another platform.
#pragma once
#include <string>

namespace nk::os {

// Turns a file name into one this system can open: '\' is accepted as a
// separator; when the name does not exist as written, each path element is
// matched without regard to case. When no match exists, the name with '/'
// separators is returned (opening it then fails in the usual way).
std::string ResolvePath(const char* name);

// True when the file exists and can be opened for reading (after ResolvePath).
bool CanReadFile(const char* name);

}  // namespace nk::os
