// The FTP module's state.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/module.h"
#include "engine/platform/ftp/ftp.h"

namespace nk::ftpmodule {

struct FtpState {
    ModuleLink link;
    std::unique_ptr<ftp::Session> session;  // exists while connected
    bool dialled = false;                   // this module dialled the line (never here)

    // Remembered connect arguments (the password is kept only by the session).
    std::string server, user;
    int windowFlag = 0;

    bool failure = false;
    std::string errorText;  // the first failure's response, up to 255 characters
    int errorCode = 0;

    // The directory search and the current found file.
    bool searching = false;
    std::vector<ftp::Entry> listing;
    size_t nextEntry = 0;
    std::string fileName;
    int fileType = -1;
    int fileSize = 0;

    // The progressive download.
    bool progressive = false;
    int progress = -1;
    uint64_t written = 0, expected = 0;
    uint32_t lastGrowth = 0;  // time of the last change in the written size

    // How long a progressive download may go without growing (tests shorten it).
    uint32_t stallMs = 10000;
};
FtpState& State();

// Sets the failure flag; only the first failure since the flag was read keeps its text.
void RecordFailure();                         // the session's last response
void RecordFailure(const std::string& text);  // a failure of our own
// After a failed directory step: re-enter the current directory, or disconnect.
void ResetDirectory();
// Ends the progressive download; abandon deletes its partial local file.
void EndDownload(bool abandon);
void CloseSearch();

}  // namespace nk::ftpmodule
