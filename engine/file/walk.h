// Walks of a folder tree that never follow a link into a folder: deleting a tree, and
// listing the files a folder block carries.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace nk::file {

// Deletes the folder's content and then the folder. A link is removed as a link;
// read-only files (no write permission for the owner) stay, and so do the folders
// holding them. Nothing happens for a link, "/" or a name that is no folder.
void DeleteTree(const std::string& folder);

// A file found under a folder: its path below it with '\' between elements.
struct TreeFile {
    std::string name;  // as a folder block records it
    std::string path;  // to open it here
};

// The regular files of the tree (and links to regular files) that can be opened for
// reading and are smaller than 2 GiB, in search order, subfolders where they are listed.
std::vector<TreeFile> ListTreeFiles(const std::string& folder);

}  // namespace nk::file
