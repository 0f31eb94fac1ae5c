// Connecting, directories, listing, upload, download at once and deletion.
#include <climits>
#include <cstdio>
#include <string>

#include "engine/ftp/ftp.h"
#include "engine/ftp/state.h"
#include "engine/platform/os/os.h"

namespace nk {
namespace {

using ftpmodule::RecordFailure;
using ftpmodule::State;

constexpr size_t kMaxArgument = 255;

// Null becomes "", and longer text keeps only its first 255 characters.
std::string Argument(const char* text) {
    return std::string(text ? text : "").substr(0, kMaxArgument);
}

// The session, or null with the failure recorded.
ftp::Session* Connected() {
    // Records "Not connected" when there is no session, so every command fails the same way.
    if (!State().session) RecordFailure("Not connected");
    return State().session.get();
}

bool FullScreen() {
    const CoreData* core = State().link.core;
    return core && core->windowMode >= 3;
}

void StepSearch() {
    ftpmodule::FtpState& s = State();
    // Past the end, or with no search open, the type becomes -1 and the search closes. A size
    // above INT_MAX, such as 3000000000, reads as 2147483647.
    if (!s.searching || s.nextEntry >= s.listing.size()) {
        s.fileType = -1;
        ftpmodule::CloseSearch();
        return;
    }
    const ftp::Entry& e = s.listing[s.nextEntry++];
    s.fileName = e.name;
    s.fileType = e.directory ? 1 : 0;
    s.fileSize = e.directory ? 0 : int(std::min<uint64_t>(e.size, INT_MAX));
}

}  // namespace

void FtpConnect(const char* server, const char* user, const char* password) {
    FtpConnect(server, user, password, 0);
}

void FtpConnect(const char* server, const char* user, const char* password, int windowFlag) {
    ftpmodule::FtpState& s = State();
    s.server = Argument(server);
    s.user = Argument(user);
    s.windowFlag = windowFlag;
    // Server and user are stored even while connected, though the session stays as it was.
    if (s.session) return;
    const CoreData* core = s.link.core;
    const bool moveWindow = FullScreen() && windowFlag == 1;
    bool minimised = false;
    if (!ftp::IsOnline()) {
        // A dial-up prompt would sit behind a full-screen window.
        if (moveWindow && core->mainWindow) {
            os::ShowWindow(core->mainWindow, os::kShowMinimize);
            os::ShowCursor(true);
            minimised = true;
        }
        s.dialled = ftp::Dial();
    }
    auto session = std::make_unique<ftp::Session>();
    if (session->Connect(s.server, s.user, Argument(password))) {
        s.session = std::move(session);
    } else {
        // The failed session is held just long enough for RecordFailure to read its last response.
        s.session = std::move(session);
        RecordFailure();
        s.session.reset();
    }
    if (minimised) {
        os::ShowWindow(core->mainWindow, os::kShowMaximized);
        // The cursor is hidden again only if a line was dialled.
        if (s.dialled) os::ShowCursor(false);
    }
}

void FtpDisconnect() { FtpDisconnect(0); }

void FtpDisconnect(int hangUp) {
    ftpmodule::FtpState& s = State();
    // The download is ended before the session goes, since abandoning it goes through the session.
    ftpmodule::EndDownload(true);  // a partial file is no use to anyone
    ftpmodule::CloseSearch();
    s.session.reset();
    // Only a line this module dialled is hung up.
    if (hangUp == 1 && s.dialled) {
        ftp::HangUp();
        s.dialled = false;
    }
}

void FtpSetDir(const char* directory) {
    ftp::Session* session = Connected();
    if (!session) return;
    if (!session->ChangeDirectory(directory ? directory : "")) {
        RecordFailure();
        // The directory is checked, and the connection is closed if that check fails.
        ftpmodule::ResetDirectory();
    }
}

void FtpPutFile(const char* localFile) {
    ftp::Session* session = Connected();
    if (!session || !localFile) return;
    // The local name goes through the core's media folder first, then this system's rules.
    char name[780] = {};
    // The name is truncated to 779 characters. The server gets the name as passed, not the
    // resolved one.
    std::snprintf(name, sizeof name, "%s", localFile);
    const CoreData* core = State().link.core;
    if (core && core->ResolveMediaPath) core->ResolveMediaPath(name);
    if (!session->Upload(os::ResolvePath(name), localFile)) RecordFailure();
}

void FtpGetFile(const char* remoteFile, const char* localFile) {
    FtpGetFile(remoteFile, localFile, 0);
}

void FtpDeleteFile(const char* remoteFile) {
    ftp::Session* session = Connected();
    if (session && !session->Delete(remoteFile ? remoteFile : "")) RecordFailure();
}

void FtpFindFirst() {
    ftpmodule::FtpState& s = State();
    // The old search goes first, and on failure StepSearch then reports type -1.
    ftpmodule::CloseSearch();
    ftp::Session* session = Connected();
    if (session && session->List(&s.listing)) {
        s.searching = true;
    } else if (session) {
        RecordFailure();
        ftpmodule::ResetDirectory();
    }
    StepSearch();
}

void FtpFindNext() { StepSearch(); }

}  // namespace nk
