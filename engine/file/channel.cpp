/*
 * Implements Channel's buffered descriptor I/O: one heap buffer serves whichever direction Open
 * chose. The inline Read and Write take the fast path while a request fits, and fall to ReadSlow
 * and WriteSlow otherwise. Pending written bytes go out through Flush, which Close, WriteSlow and
 * WriteFrom call first, so bytes reach the file in call order. Left subtracts the bytes still
 * buffered from the descriptor's offset.
 */
#include "engine/file/channel.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace nk::file {

namespace {

// One read or write call, repeated when a signal interrupts it.
ssize_t ReadOnce(int fd, void* out, size_t n) {
    for (;;) {
        ssize_t got = read(fd, out, n);
        // Returns 0 at the end of the file, or -1 with errno set for any error other than EINTR.
        if (got >= 0 || errno != EINTR) return got;
    }
}

bool WriteAll(int fd, const uint8_t* data, size_t n) {
    while (n > 0) {
        ssize_t done = write(fd, data, n);
        if (done < 0 && errno == EINTR) continue;
        // A write that returns 0 is treated as a failure rather than retried forever.
        if (done <= 0) return false;
        data += done;
        n -= size_t(done);
    }
    return true;
}

}  // namespace

void Channel::Open(int fd, bool writing) {
    Close();
    fd_ = fd;
    writing_ = writing;
    failed_ = false;
    endFlag = false;
    // The buffer is kept across Close and reopen; only the pointers are reset.
    if (!buffer_) buffer_.reset(new uint8_t[kBufferSize]);
    readNext_ = readEnd_ = writeNext_ = buffer_.get();
    // A reading channel gets writeLimit_ equal to writeNext_, so Write's fast path fits no n above
    // 0.
    writeLimit_ = writing ? writeNext_ + kBufferSize : writeNext_;
}

bool Channel::Close() {
    if (fd_ < 0) return true;
    bool ok = Flush();
    ok = close(fd_) == 0 && ok;
    fd_ = -1;
    writing_ = failed_ = endFlag = false;
    readNext_ = readEnd_ = writeNext_ = writeLimit_ = buffer_.get();
    return ok;
}

size_t Channel::ReadSlow(uint8_t* out, size_t n) {
    if (fd_ < 0 || writing_) return 0;
    size_t have = size_t(readEnd_ - readNext_);
    if (have) std::memcpy(out, readNext_, have);
    // Buffered bytes are copied and the buffer emptied first, so a loop that stops early still
    // returns them.
    readNext_ = readEnd_ = buffer_.get();
    while (have < n) {
        // Large reads go straight into the caller's memory; small ones refill the buffer.
        const size_t want = n - have;
        if (want >= kBufferSize) {
            ssize_t got = ReadOnce(fd_, out + have, want);
            if (got < 0) failed_ = true;
            if (got <= 0) break;
            have += size_t(got);
            continue;
        }
        ssize_t got = ReadOnce(fd_, buffer_.get(), kBufferSize);
        if (got < 0) failed_ = true;
        if (got <= 0) break;
        // With 10 bytes buffered and n at 100, 10 are copied; a refill that gets 500 bytes
        // supplies 90, and the other 410 stay between readNext_ and readEnd_.
        const size_t take = std::min(size_t(got), want);
        std::memcpy(out + have, buffer_.get(), take);
        have += take;
        readNext_ = buffer_.get() + take;
        readEnd_ = buffer_.get() + got;
    }
    return have;
}

bool Channel::WriteSlow(const uint8_t* data, size_t n) {
    if (fd_ < 0 || !writing_) return false;
    // Flushing first keeps the older buffered bytes ahead of these and frees the whole buffer, so
    // an n below kBufferSize always fits.
    if (!Flush()) return false;
    if (n >= kBufferSize) return WriteAll(fd_, data, n);
    std::memcpy(writeNext_, data, n);
    writeNext_ += n;
    return true;
}

bool Channel::Flush() {
    if (fd_ < 0 || !writing_) return true;
    const size_t n = size_t(writeNext_ - buffer_.get());
    writeNext_ = buffer_.get();
    return WriteAll(fd_, buffer_.get(), n);
}

bool Channel::WriteFrom(int fd, uint64_t n) {
    if (fd_ < 0 || !writing_ || !Flush()) return false;
    // In the kernel while it can; then through memory.
    while (n > 0) {
        ssize_t done =
            copy_file_range(fd, nullptr, fd_, nullptr, size_t(std::min<uint64_t>(n, 1 << 30)), 0);
        if (done < 0 && errno == EINTR) continue;
        // When copy_file_range fails or returns 0, the read-and-write loop below carries on with
        // the bytes still owed.
        if (done <= 0) break;
        n -= uint64_t(done);
    }
    while (n > 0) {
        const size_t want = size_t(std::min<uint64_t>(n, kBufferSize));
        ssize_t got = ReadOnce(fd, buffer_.get(), want);
        if (got <= 0) break;
        if (!WriteAll(fd_, buffer_.get(), size_t(got))) return false;
        n -= uint64_t(got);
    }
    // The buffer is zeroed so that the bytes the source could not supply go out as zeros.
    std::memset(buffer_.get(), 0, kBufferSize);
    while (n > 0) {
        const size_t want = size_t(std::min<uint64_t>(n, kBufferSize));
        if (!WriteAll(fd_, buffer_.get(), want)) return false;
        n -= want;
    }
    return true;
}

uint64_t Channel::FileSize() const {
    struct stat st {};
    if (fd_ < 0 || fstat(fd_, &st) != 0 || st.st_size < 0) return 0;
    return uint64_t(st.st_size);
}

uint64_t Channel::Left() const {
    if (fd_ < 0 || writing_) return 0;
    off_t at = lseek(fd_, 0, SEEK_CUR);
    if (at < 0) return 0;
    // The descriptor's offset lies past the bytes still buffered; subtracting them gives the
    // caller's read position.
    const uint64_t position = uint64_t(at) - uint64_t(readEnd_ - readNext_);
    const uint64_t size = FileSize();
    return size > position ? size - position : 0;
}

}  // namespace nk::file
