// One file channel: a descriptor with a buffer, for reading or for writing.
// Reads and writes of a few bytes stay in the buffer; large ones go straight to
// the file. Written bytes reach the file at Flush, Close, or when the channel is
// destroyed.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

namespace nk::file {

class Channel {
  public:
    Channel() = default;
    ~Channel() { Close(); }
    Channel(const Channel&) = delete;
    Channel& operator=(const Channel&) = delete;

    // Takes the descriptor (closed with the channel).
    void Open(int fd, bool writing);
    bool IsOpen() const { return fd_ >= 0; }
    bool IsWriting() const { return writing_; }
    // Writes what is buffered and closes; false when a write or the close failed.
    bool Close();

    // Reads up to n bytes; fewer only at the end of the file or on a failure.
    size_t Read(void* out, size_t n) {
        if (n <= size_t(readEnd_ - readNext_)) {
            std::memcpy(out, readNext_, n);
            readNext_ += n;
            return n;
        }
        return ReadSlow(static_cast<uint8_t*>(out), n);
    }
    // Gives back the last byte read (after a read of at least one byte).
    void Unread() {
        if (readNext_ > buffer_.get()) --readNext_;
    }
    // True after a read failed (not merely reached the end).
    bool Failed() const { return failed_; }
    // Bytes between the read position and the end of the file.
    uint64_t Left() const;
    // The size of the whole file; 0 when unknown.
    uint64_t FileSize() const;

    bool Write(const void* data, size_t n) {
        if (n <= size_t(writeLimit_ - writeNext_)) {
            std::memcpy(writeNext_, data, n);
            writeNext_ += n;
            return true;
        }
        return WriteSlow(static_cast<const uint8_t*>(data), n);
    }
    bool Flush();
    // Writes n bytes read from the descriptor's position; where it holds fewer, zeros
    // take their place, so a record's size always matches its bytes. False when a
    // write failed.
    bool WriteFrom(int fd, uint64_t n);

    bool endFlag = false;  // set by a read that found no more bytes

  private:
    static constexpr size_t kBufferSize = 64 * 1024;
    size_t ReadSlow(uint8_t* out, size_t n);
    bool WriteSlow(const uint8_t* data, size_t n);

    int fd_ = -1;
    bool writing_ = false;
    bool failed_ = false;
    std::unique_ptr<uint8_t[]> buffer_;
    // Reading: readNext_..readEnd_ holds bytes not yet taken. Writing: buffer_..writeNext_
    // holds bytes not yet written, writeLimit_ is the end of the buffer. The pair of the
    // other direction stays empty, so its fast path never applies.
    uint8_t* readNext_ = nullptr;
    uint8_t* readEnd_ = nullptr;
    uint8_t* writeNext_ = nullptr;
    uint8_t* writeLimit_ = nullptr;
};

}  // namespace nk::file
