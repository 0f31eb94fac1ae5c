// The FTP module's state, failure recording, queries and entries.
#include <cstring>
#include <string_view>

#include "engine/core/entries.h"
#include "engine/ftp/ftp.h"
#include "engine/ftp/state.h"

namespace nk {
namespace ftpmodule {

FtpState& State() {
    static FtpState state;
    return state;
}

namespace {

constexpr size_t kMaxResponseText = 255;

void Keep(int code, const std::string& text) {
    FtpState& s = State();
    // Later failures change neither the code nor the text until GetFtpFailure clears the flag. The
    // text keeps at most 255 characters.
    if (s.failure) return;  // the first failure's response stays until the flag is read
    s.failure = true;
    s.errorCode = code;
    s.errorText = text.substr(0, kMaxResponseText);
}

// A text result through the core's text service; null when there is no service (this
// module raises no runtime errors).
char* TextResult(char* previous, std::string_view value) {
    CoreData* core = State().link.core;
    if (!core || !core->CreateDeleteString) return nullptr;
    // The previous text is freed with a size of 0, then a block of size plus one is asked for to
    // hold the terminator.
    if (previous) core->CreateDeleteString(&previous, 0);
    char* block = nullptr;
    core->CreateDeleteString(&block, uint32_t(value.size() + 1));
    if (!block) return nullptr;
    std::memcpy(block, value.data(), value.size());
    // A string_view need not end in a NUL, so the terminator is written here.
    block[value.size()] = '\0';
    return block;
}

}  // namespace

void RecordFailure() {
    const FtpState& s = State();
    // The code and text come from the session's last server response.
    if (s.session)
        Keep(s.session->LastResponse().code, s.session->LastResponse().text);
    else
        Keep(0, "Not connected");
}
void RecordFailure(const std::string& text) { Keep(0, text); }

void CloseSearch() {
    FtpState& s = State();
    s.searching = false;
    s.listing.clear();
    s.nextEntry = 0;
}

void EndDownload(bool abandon) {
    FtpState& s = State();
    // A finished download keeps its progress; only abandonment sets -1.
    if (!s.progressive) return;
    if (s.session) s.session->EndDownload(abandon);
    s.progressive = false;
    if (abandon) s.progress = -1;
}

void ResetDirectory() {
    FtpState& s = State();
    // Disconnects when the session's CheckDirectory fails.
    if (s.session && !s.session->CheckDirectory()) FtpDisconnect(0);
}

namespace {

bool Constructor() {
    FtpState& s = State();
    // The session is released before the rest of the state returns to its defaults.
    s.session.reset();
    s = FtpState{};
    return true;
}
// Unloading disconnects without hanging up, abandoning any download.
void Destructor() { FtpDisconnect(0); }
void SetErrorHandler(int* cell) { State().link.errorCell = cell; }
void PassCoreData(CoreData* core) { State().link.core = core; }

}  // namespace
}  // namespace ftpmodule

using ftpmodule::State;

int GetFtpStatus() { return State().session ? 1 : 0; }
// Reading clears the flag, so a second call after one failure returns 0.
int GetFtpFailure() {
    const bool failure = State().failure;
    State().failure = false;
    return failure ? 1 : 0;
}
char* GetFtpError(char* previous) { return ftpmodule::TextResult(previous, State().errorText); }
// Returns empty text every time.
char* GetFtpDir(char* previous) { return ftpmodule::TextResult(previous, ""); }
char* GetFtpFileName(char* previous) { return ftpmodule::TextResult(previous, State().fileName); }
int GetFtpFileType() { return State().fileType; }
int GetFtpFileSize() { return State().fileSize; }
int GetFtpProgress() { return State().progress; }

void WireFtpModule(EntryTable& t) {
    using namespace ftpmodule;
    t.module[kModuleFtp] = {Constructor, Destructor, SetErrorHandler, PassCoreData, nullptr};
}

}  // namespace nk
