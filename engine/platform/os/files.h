// Files and folders, named as programs written for Windows name them.
//
// Every module that reads or writes a named file goes through here, so each one
// refuses the same things: only regular files are read (a folder, a device, a FIFO or
// a socket is refused before anything is read from it, and nothing ever blocks on
// one), no read allocates more than the file holds, and a write never leaves half a
// file in place of the old one.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace nk::os {

// Turns a file name into one this system can open: '\' is accepted as a separator.
// When the name does not exist as written, the longest part of it that exists is
// matched element by element without regard to case, and the elements past it are
// kept as given, so a file can be created inside a folder whose name differs only
// in case. There is one drive, C:, rooted at "/" ("C:\x" is "/x", "C:x" is "x");
// a name on any other drive resolves to "", which names nothing.
std::string ResolvePath(const char* name);

// The folder for temporary files: $TMPDIR when it is an absolute path to a folder,
// else "/tmp". No separator at the end.
std::string TemporaryPath();

// The folder programs are told is the system's own ($XDG_DATA_HOME/nerik, else
// ~/.local/share/nerik), made (mode 0700) when it is missing. "" when it cannot be made.
std::string SystemFolder();

// The full path of the running program; "" when the system does not say.
std::string ProgramPath();

// True when the name (resolved) is a regular file that can be opened for reading.
bool CanReadFile(const char* name);

// Why a file could not be read.
enum class ReadError {
    kNone,
    kMissing,     // no such file
    kNotFile,     // a folder, a device, a FIFO or a socket
    kCannotRead,  // no permission, or the read failed
    kTooLarge,    // more bytes than the caller's limit
};

// The largest file read whole unless a caller names its own limit.
constexpr size_t kMaxFileBytes = size_t(1) << 30;

// A descriptor open for reading on the path (used as given) when it names a regular
// file; -1 otherwise, with the reason in `error` when given. The caller closes it.
int OpenRegularFile(const std::string& path, ReadError* error = nullptr);

// The whole content of the file at path (used as given). Files larger than `limit`
// are refused before anything is allocated for them. On failure out is empty and the
// reason is in `error` when given.
bool ReadFile(const std::string& path, std::vector<uint8_t>& out, size_t limit = kMaxFileBytes,
              ReadError* error = nullptr);

// Writes the bytes to a new file beside path and renames it over path, so a failed
// write leaves the old file as it was. `mode` is the new file's permissions (before
// the umask). False when the file cannot be written.
bool WriteFile(const std::string& path, std::span<const uint8_t> data, unsigned mode = 0666);

// What WriteNewFile did.
enum class NewFile { kWritten, kExists, kFailed };

// Writes the bytes as a new file at path (used as given): written and flushed under a
// temporary name beside it, then renamed into place only when nothing of that name exists,
// in one step. A name in the way gives kExists, any failure kFailed; neither leaves a file.
NewFile WriteNewFile(const std::string& path, std::span<const uint8_t> data, unsigned mode = 0666);

// Creates a new file at path (used as given) for writing; fails when anything of that
// name exists, a link included, so two writers never share a file and no planted link
// is followed. The descriptor, or -1. The caller closes it.
int CreateNewFile(const std::string& path, unsigned mode = 0666);

// How an existing file is opened by OpenExistingFile.
enum class Access { kRead, kWrite, kReadWrite };

// A descriptor on the existing regular file at path (used as given), opened without
// following a link at its last element and without blocking on a FIFO or a device;
// -1 otherwise. Nothing is truncated. The caller closes it.
int OpenExistingFile(const std::string& path, Access access);

// Copies the regular file `from` to the new file `to` (paths used as given), keeping its
// permissions and last-write time. Never replaces anything at `to`; a copy that fails
// part way removes what it wrote. False on any failure.
bool CopyFile(const std::string& from, const std::string& to);

// Renames `from` to `to` (paths used as given) when nothing of that name exists, checked
// and done in one step. Across file systems a regular file is copied, then removed.
bool RenameWithoutReplacing(const std::string& from, const std::string& to);

// An entry of a folder.
struct FolderEntry {
    std::string name;
    bool folder = false;  // a folder, or a link to one
    bool link = false;    // a symbolic link (folder and size describe what it points to)
    uint64_t size = 0;    // bytes, 0 for a folder
    int64_t written = 0;  // last write, seconds since 1970 (UTC)
    int64_t created = 0;  // birth time where the file system keeps one, else the last write
};

// The entries of the folder at path (used as given; "" is the working folder),
// without "." and "..", in the order the system gives them. False when the folder
// cannot be read.
bool ListFolder(const std::string& path, std::vector<FolderEntry>& out);

// The entries of a folder as a search lists them: "." and ".." first (when the
// system shows them), then the rest in name order without regard to case.
bool SearchFolder(const std::string& path, std::vector<FolderEntry>& out);

}  // namespace nk::os
