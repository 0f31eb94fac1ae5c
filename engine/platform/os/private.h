// Folders of this user's own in shared places, and the names that lead to them. A fixed
// name in a shared folder (the temporary path) can be made first, or planted as a link,
// by another user; these calls refuse what is not this user's own.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace nk::os {

// The working folder as an absolute path; "" when the system does not say.
std::string CurrentFolder();

// Makes the folder (mode 0700) when it is missing. True when it is then a real folder (not
// a link) owned by this user; one of ours that others could reach is closed to them.
bool MakePrivateFolder(const std::string& path);

// Whether the two paths (used as given) name one existing file.
bool SameFile(const std::string& a, const std::string& b);

// The whole content of the regular file at path (used as given), a link at its last
// element not followed. False, with out empty, otherwise or past `limit` bytes.
bool ReadPrivateFile(const std::string& path, std::vector<uint8_t>& out,
                     size_t limit = size_t(1) << 30);

}  // namespace nk::os
