// Piece-by-piece downloads: a second handle on a multi stack, driven only while the caller
// asks for data, with the arrived bytes held in a bounded buffer.
#include <functional>

#include "engine/platform/ftp/impl.h"

namespace nk::ftp {
namespace {

// 256 << 10 is 262,144 bytes. Receive checks it before appending, so pending can pass it by at
// most one chunk.
constexpr size_t kMaxPending = 256 << 10;  // beyond this the server is held back
constexpr int kStartTimeoutMs = 15000;

size_t Receive(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    // Pausing leaves this chunk with libcurl and sets paused, so that ReadDownload knows it must
    // resume the handle.
    if (t->Available() >= kMaxPending) {
        t->paused = true;
        return CURL_WRITEFUNC_PAUSE;  // libcurl hands the same bytes over again later
    }
    // Erases the written front of pending once it is at least half the string, so compaction
    // happens now and then rather than on every chunk; e.g. with 100 bytes held and 60 written,
    // the 60 go and consumed returns to 0.
    if (t->consumed > 0 && t->consumed >= t->pending.size() / 2) {
        t->pending.erase(0, t->consumed);
        t->consumed = 0;
    }
    t->pending.append(data, size * count);
    return size * count;
}

// Runs the transfer until ready() holds, it ends, or waitMs have passed.
void Run(Transfer& t, int waitMs, const std::function<bool()>& ready) {
    // Drive gives true only when the transfer has finished, with its code in result; false means
    // ready() held or time ran out, and the transfer goes on.
    if (Drive(t.multi, waitMs, ready, &t.result)) t.done = true;
}

}  // namespace

bool Session::StartDownload(std::string_view remoteName, const std::string& localPath) {
    Impl& s = *impl_;
    EndDownload(false);
    if (!s.connected) return s.Fail("Not connected"), false;
    if (remoteName.empty() || HasLineBreak(remoteName)) return s.Fail("Invalid file name"), false;
    // Hung on the session before its handles exist, so every failure below can clean up through
    // EndDownload.
    auto* t = new Transfer;
    s.transfer = t;
    t->localPath = localPath;
    t->easy = curl_easy_init();
    t->multi = curl_multi_init();
    if (!t->easy || !t->multi) {
        EndDownload(false);
        return s.Fail("Out of memory"), false;
    }
    // The caller watches for stalls itself, so no low-speed limit here.
    s.Prepare(t->easy, &t->log, false);
    curl_easy_setopt(t->easy, CURLOPT_URL, s.Url(remoteName, false).c_str());
    curl_easy_setopt(t->easy, CURLOPT_WRITEFUNCTION, Receive);
    curl_easy_setopt(t->easy, CURLOPT_WRITEDATA, t);
    curl_multi_add_handle(t->multi, t->easy);
    Run(*t, kStartTimeoutMs, [t] { return t->log.transferStarted || t->Available() > 0; });
    if (t->done && t->result != CURLE_OK) {
        s.Fail(t->log, t->result);
        EndDownload(false);
        return false;
    }
    // Neither ended nor started means the wait ran out. A transfer that already ended well, as an
    // empty remote file may, still gets its local file below.
    if (!t->done && !t->log.transferStarted && t->Available() == 0) {
        EndDownload(false);
        return s.Fail("The server did not start sending the file"), false;
    }
    t->local = std::fopen(localPath.c_str(), "wb");
    if (!t->local) {
        EndDownload(false);
        return s.Fail("Cannot create the local file"), false;
    }
    return true;
}

ReadStatus Session::ReadDownload(size_t maxBytes, int waitMs, size_t* moved) {
    Impl& s = *impl_;
    *moved = 0;
    Transfer* t = s.transfer;
    if (!t || !t->local) return s.Fail("No download"), ReadStatus::Failed;
    if (t->Available() == 0 && !t->done) Run(*t, waitMs, [t] { return t->Available() > 0; });
    if (t->Available() > 0) {
        const size_t n = std::min(maxBytes, t->Available());
        if (std::fwrite(t->pending.data() + t->consumed, 1, n, t->local) != n)
            return s.Fail("Cannot write the local file"), ReadStatus::Failed;
        t->consumed += n;
        *moved = n;
        // Resumes only below half the limit, 131,072 bytes, so the server is not paused and
        // resumed on every small read.
        if (t->paused && t->Available() < kMaxPending / 2) {
            t->paused = false;
            curl_easy_pause(t->easy, CURLPAUSE_CONT);
        }
        return ReadStatus::Data;
    }
    // End is reported only after every buffered byte has been written and flushed.
    if (!t->done) return ReadStatus::Waiting;
    if (t->result != CURLE_OK) return s.Fail(t->log, t->result), ReadStatus::Failed;
    if (std::fflush(t->local) != 0)
        return s.Fail("Cannot write the local file"), ReadStatus::Failed;
    return ReadStatus::End;
}

void Session::EndDownload(bool deleteLocal) {
    Impl& s = *impl_;
    Transfer* t = s.transfer;
    if (!t) return;
    s.transfer = nullptr;
    if (t->multi && t->easy) curl_multi_remove_handle(t->multi, t->easy);
    if (t->easy) curl_easy_cleanup(t->easy);
    if (t->multi) curl_multi_cleanup(t->multi);
    if (t->local) std::fclose(t->local);
    // Deleted only when this download created the file.
    if (t->local && deleteLocal) std::remove(t->localPath.c_str());
    delete t;
}

bool Session::IsDownloading() const { return impl_->transfer != nullptr; }

}  // namespace nk::ftp
