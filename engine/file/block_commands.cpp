// Whole files and folder trees through a channel.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/file/blocks.h"
#include "engine/file/file.h"
#include "engine/file/state.h"
#include "engine/file/walk.h"

namespace nk {

using file::Channel;

namespace {

// Adapts a channel to the ByteSource the block readers take, so both the reads and the bytes left
// come from the channel.
class ChannelSource : public file::ByteSource {
  public:
    explicit ChannelSource(Channel& c) : c_(c) {}
    size_t Read(void* out, size_t n) override { return c_.Read(out, n); }
    uint64_t Left() const override { return c_.Left(); }

  private:
    Channel& c_;
};

// Loops until all n bytes are out, retrying on EINTR. A zero-byte or failed write returns false.
bool WriteAll(int fd, const uint8_t* data, size_t n) {
    while (n > 0) {
        ssize_t done = write(fd, data, n);
        if (done < 0 && errno == EINTR) continue;
        if (done <= 0) return false;
        data += done;
        n -= size_t(done);
    }
    return true;
}

// Makes each missing folder of path (the last element names a file, so it is not made).
void MakeParents(const std::string& path) {
    // The search starts at index 1 so a leading slash does not make an empty name. mkdir errors,
    // such as existing folders, are ignored. For example, /a/b/c.txt makes /a then /a/b.
    for (size_t slash = path.find('/', 1); slash != std::string::npos;
         slash = path.find('/', slash + 1))
        mkdir(path.substr(0, slash).c_str(), 0777);
}

// Writes the files of a block to disk. Names are made below the folder `base` one element
// at a time without following a link, so nothing lands outside it.
class DiskSink : public file::FileSink {
  public:
    explicit DiskSink(int base) : base_(base) {}
    ~DiskSink() override { End(); }
    bool Begin(const std::string& name) override {
        // Works on a duplicate so that closing each folder descriptor never closes base_ itself.
        int dir = dup(base_);
        size_t at = 0;
        // Each element before a slash is made (errors ignored) and then opened with O_NOFOLLOW, so
        // a link element fails the open and leaves dir at -1. For example, x/y/f enters x, then y,
        // then opens f.
        for (size_t slash; dir >= 0 && (slash = name.find('/', at)) != std::string::npos;
             at = slash + 1) {
            const std::string element = name.substr(at, slash - at);
            mkdirat(dir, element.c_str(), 0777);
            int next =
                openat(dir, element.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            close(dir);
            dir = next;
        }
        // A failed step on the way makes Begin fail with no file open.
        if (dir < 0) return false;
        // The leaf is opened from the last folder, also without following a link, and truncated.
        fd_ = openat(dir, name.c_str() + at, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC,
                     0666);
        close(dir);
        return fd_ >= 0;
    }
    void Write(const uint8_t* data, size_t n) override {
        // A failed write closes the file, so the rest of that file's data is dropped.
        if (fd_ >= 0 && !WriteAll(fd_, data, n)) End();
    }
    void End() override {
        if (fd_ >= 0) close(fd_);
        fd_ = -1;
    }

  private:
    // Borrowed from the caller, which closes it; End only closes fd_.
    int base_;
    int fd_ = -1;
};

// Writes the file at path as a file block; one that cannot be read now is written empty.
void WriteFileRecord(Channel& c, const std::string& path) {
    int fd = os::OpenRegularFile(path);
    struct stat st {};
    // A file that cannot be opened or stat'ed, or one of 2 GiB or more, is recorded with size 0.
    // The size goes first as four little-endian bytes.
    uint64_t size = fd >= 0 && fstat(fd, &st) == 0 ? uint64_t(st.st_size) : 0;
    if (size >= (uint64_t(1) << 31)) size = 0;
    const uint8_t b[4] = {uint8_t(size), uint8_t(size >> 8), uint8_t(size >> 16),
                          uint8_t(size >> 24)};
    c.Write(b, 4);
    if (fd >= 0) {
        c.WriteFrom(fd, size);
        close(fd);
    }
}

// Little-endian, low byte first.
void WriteInt32(Channel& c, uint32_t value) {
    const uint8_t b[4] = {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16),
                          uint8_t(value >> 24)};
    c.Write(b, 4);
}

void Finish(Channel& c, file::BlockRead result) {
    // Any outcome but kDone sets the channel's end flag.
    if (result != file::BlockRead::kDone) c.endFlag = true;
}

}  // namespace

void WriteFileBlock(int channel, const char* name) {
    Channel* c = file::OpenChannel(channel);
    if (!c || !name) return;
    // An unopenable or oversized file writes nothing at all, not even a size.
    const std::string path = os::ResolvePath(name);
    int fd = os::OpenRegularFile(path);
    if (fd < 0) return;
    struct stat st {};
    // A block's size is an int32: larger files are not written.
    if (fstat(fd, &st) == 0 && uint64_t(st.st_size) < (uint64_t(1) << 31)) {
        WriteInt32(*c, uint32_t(st.st_size));
        c->WriteFrom(fd, uint64_t(st.st_size));
    }
    close(fd);
}

void ReadFileBlock(int channel, const char* name) {
    Channel* c = file::OpenChannel(channel);
    if (!c || !name) return;
    const std::string path = os::ResolvePath(name);
    if (path.empty()) return;
    // Makes the parent folders, opens the last one, and lets the reader write the leaf through a
    // sink rooted there.
    MakeParents(path);
    const size_t slash = path.rfind('/');
    // For example, /data/x.bin gives folder /data and leaf x.bin, /x.bin gives folder /, and a
    // bare x.bin gives the current folder.
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash ? slash : 1);
    const std::string leaf = slash == std::string::npos ? path : path.substr(slash + 1);
    int base = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (base < 0) return;
    ChannelSource in(*c);
    DiskSink sink(base);
    Finish(*c, file::ReadFileRecord(in, sink, leaf));
    close(base);
}

void WriteDirBlock(int channel, const char* folder) {
    Channel* c = file::OpenChannel(channel);
    if (!c || !folder) return;
    const std::string path = os::ResolvePath(folder);
    if (path.empty()) return;
    // One walk: the count and the names always agree.
    const std::vector<file::TreeFile> files = file::ListTreeFiles(path);
    // Layout: the count, then for each file its name length counting the terminating zero, the
    // name with that zero, and a file record.
    WriteInt32(*c, uint32_t(files.size()));
    for (const file::TreeFile& f : files) {
        WriteInt32(*c, uint32_t(f.name.size() + 1));
        c->Write(f.name.c_str(), f.name.size() + 1);
        WriteFileRecord(*c, f.path);
    }
}

void ReadDirBlock(int channel, const char* folder) {
    Channel* c = file::OpenChannel(channel);
    if (!c || !folder) return;
    std::string path = os::ResolvePath(folder);
    if (path.empty()) return;
    // The appended slash makes MakeParents create the folder itself as well.
    MakeParents(path + "/");
    int base = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (base < 0) return;
    ChannelSource in(*c);
    DiskSink sink(base);
    Finish(*c, file::ReadFolderRecords(in, sink));
    close(base);
}

}  // namespace nk
