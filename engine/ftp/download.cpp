// Downloads: at once, or progressive with a percentage and abandonment when stalled.
#include <cctype>
#include <string>
#include <string_view>

#include "engine/ftp/ftp.h"
#include "engine/ftp/state.h"
#include "engine/platform/os/names.h"
#include "engine/platform/os/os.h"

namespace nk {
namespace {

using ftpmodule::RecordFailure;
using ftpmodule::State;

constexpr size_t kPiece = 1024;  // one read
constexpr int kPiecesPerProceed = 3;
constexpr int kReadWaitMs = 20;  // a frame's worth at most, when nothing has arrived yet

// The remote file's size from the current directory's listing; 0 when it is not listed.
bool ListedSize(ftp::Session& session, std::string_view name, uint64_t* size) {
    std::vector<ftp::Entry> entries;
    if (!session.List(&entries)) return false;
    *size = 0;
    for (const ftp::Entry& e : entries)
        if (!e.directory && os::EqualsIgnoringCase(e.name, name)) *size = e.size;
    return true;
}

void UpdateProgress() {
    ftpmodule::FtpState& s = State();
    // An unknown size shows 1 (under way) until the end.
    s.progress = s.expected ? int(s.written * 100 / s.expected) : 1;
}

}  // namespace

void FtpGetFile(const char* remoteFile, const char* localFile, int progressive) {
    ftpmodule::FtpState& s = State();
    if (!s.session) return RecordFailure("Not connected");
    const std::string remote = remoteFile ? remoteFile : "";
    const std::string local = os::ResolvePath(localFile ? localFile : "");
    if (progressive != 1) {
        if (!s.session->Download(remote, local)) RecordFailure();
        return;
    }
    ftpmodule::EndDownload(true);  // one download at a time
    uint64_t size = 0;
    if (!ListedSize(*s.session, remote, &size)) {
        RecordFailure();
        ftpmodule::ResetDirectory();
        return;
    }
    if (!s.session->StartDownload(remote, local)) return RecordFailure();
    s.progressive = true;
    s.progress = 0;
    s.written = 0;
    s.expected = size;
    s.lastGrowth = os::Milliseconds();
}

void FtpProceed() {
    ftpmodule::FtpState& s = State();
    if (!s.progressive || !s.session) return;
    for (int i = 0; i < kPiecesPerProceed; ++i) {
        size_t moved = 0;
        switch (s.session->ReadDownload(kPiece, i == 0 ? kReadWaitMs : 0, &moved)) {
            case ftp::ReadStatus::Data:
                s.written += moved;
                s.lastGrowth = os::Milliseconds();
                UpdateProgress();
                continue;
            case ftp::ReadStatus::End:
                ftpmodule::EndDownload(false);
                if (!s.expected) s.progress = 100;  // the size was unknown: now it is done
                return;
            case ftp::ReadStatus::Failed:
                RecordFailure();
                ftpmodule::EndDownload(true);
                return;
            case ftp::ReadStatus::Waiting: break;
        }
        break;
    }
    if (os::Milliseconds() - s.lastGrowth > s.stallMs) {
        RecordFailure("Download abandoned: no data arrived for " +
                      std::to_string(s.stallMs / 1000) + " seconds");
        ftpmodule::EndDownload(true);
    }
}

void FtpTerminate() { ftpmodule::EndDownload(true); }

}  // namespace nk
