// Inside the ftp layer: the session's libcurl state, shared by its source files.
#pragma once
#include <curl/curl.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "engine/platform/ftp/ftp.h"

namespace nk::ftp {

// Collects the server's replies as libcurl hands them over, keeping the last whole one.
struct ReplyLog {
    Response last;
    std::string lines;             // the reply being received
    bool inReply = false;          // inside a multi-line reply
    bool transferStarted = false;  // a 125 or 150 reply: the server has begun sending
    void Clear() { *this = ReplyLog{}; }
};

// A piece-by-piece download: its own handle on a multi stack that is driven on demand.
struct Transfer {
    CURL* easy = nullptr;
    CURLM* multi = nullptr;
    ReplyLog log;
    std::string pending;  // arrived but not yet written
    size_t consumed = 0;  // bytes of pending already written
    bool paused = false;  // pending is full: the server is held back until it drains
    bool done = false;
    CURLcode result = CURLE_OK;
    std::FILE* local = nullptr;
    std::string localPath;

    size_t Available() const { return pending.size() - consumed; }
};

struct Session::Impl {
    CURL* control = nullptr;
    CURLM* multi = nullptr;  // runs the control handle and keeps its connection
    std::string hostUrl;     // "ftp://host:port", checked by libcurl's URL parser
    std::string user, password;
    bool connected = false;
    // The current server directory, kept here and entered by libcurl before each command.
    bool absolute = false;
    std::vector<std::string> directory;
    ReplyLog log;
    Transfer* transfer = nullptr;

    // Resets the handle to the options every command uses, replies going to log.
    void Prepare(CURL* easy, ReplyLog* replies, bool lowSpeedLimit) const;
    // The URL of a name below the current directory (or of the directory itself).
    std::string Url(std::string_view name, bool asDirectory) const;
    std::string Url(bool absoluteDir, const std::vector<std::string>& dir, std::string_view name,
                    bool asDirectory) const;
    // Runs the control handle's prepared command; on failure sets the last response.
    bool Perform();
    // Sets the last response after a failed command of libcurl.
    void Fail(const ReplyLog& replies, CURLcode code);
    // Sets the last response to a failure of our own.
    void Fail(const char* text);
};

// Runs the transfers of multi until ready() holds, one of them ends (its result in *result,
// and true), or waitMs have passed (a negative wait: no limit but libcurl's own timeouts).
bool Drive(CURLM* multi, int waitMs, const std::function<bool()>& ready, CURLcode* result);

// True for names that could smuggle a second command into the control connection.
bool HasLineBreak(std::string_view name);

}  // namespace nk::ftp
