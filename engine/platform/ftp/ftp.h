// The ftp layer: one FTP session (a control connection in passive mode) with directory
// changes, listings, uploads, downloads at once or piece by piece, and deletion, on libcurl.
//
// Every operation returns whether it worked and never prints. After a failure,
// LastResponse() holds the server's last reply (code and text), or, when the failure was
// not the server's answer (no connection, a local file that cannot be opened, a name with a
// line break), code 0 and a short description. The password is kept only inside the session
// to log in again when the connection drops; it is never logged, shown or put into a URL.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace nk::ftp {

inline constexpr int kDefaultPort = 21;

// Dial-up connections do not exist on this platform: the machine always counts as online,
// and there is never a line to dial or hang up.
bool IsOnline();  // always true
bool Dial();      // always false
void HangUp();    // nothing to do

struct Response {
    int code = 0;      // the reply code, 0 when the failure was not a server reply
    std::string text;  // the reply's lines (without the final line break)
};

// One entry of a directory listing.
struct Entry {
    std::string name;
    bool directory = false;
    uint64_t size = 0;  // 0 for directories and when the server does not say
};

enum class ReadStatus {
    Data,     // some bytes were moved to the local file
    Waiting,  // nothing arrived within the wait; the download goes on
    End,      // the whole file has arrived
    Failed,   // the transfer or the local file failed (see LastResponse)
};

class Session {
  public:
    Session();
    ~Session();  // closes
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Logs in. server is a host name or address, optionally followed by ":port" (21
    // otherwise). False when the host is invalid or unreachable or the login is refused.
    bool Connect(std::string_view server, std::string_view user, std::string_view password);
    // Ends the session and any download (its local file is kept); forgets the password.
    void Close();
    bool IsConnected() const;

    // Changes the server directory (relative to the current one, or absolute with a leading
    // '/'; ".." goes up). The directory stays as it was when the server refuses.
    bool ChangeDirectory(std::string_view directory);
    // Enters the current directory again: false when the session no longer works.
    bool CheckDirectory();

    // The entries of the current directory, without "." and "..".
    bool List(std::vector<Entry>* entries);

    // Binary transfers. Names are relative to the current server directory. A download
    // replaces the local file, which is created only once data arrives (an empty file for an
    // empty remote file), so a failed download leaves an existing local file alone and a
    // partly written one is removed.
    bool Upload(const std::string& localPath, std::string_view remoteName);
    bool Download(std::string_view remoteName, const std::string& localPath);
    bool Delete(std::string_view remoteName);

    // Piece-by-piece download on its own connection, so the session stays usable meanwhile.
    // Start waits until the server has begun sending (at most the connect timeout), then
    // creates the local file; false, with nothing created, when the server refuses.
    bool StartDownload(std::string_view remoteName, const std::string& localPath);
    // Moves up to maxBytes of what has arrived into the local file, waiting up to waitMs
    // for data when none is there yet.
    ReadStatus ReadDownload(size_t maxBytes, int waitMs, size_t* moved);
    // Ends the download, deleting the local file when asked to.
    void EndDownload(bool deleteLocal);
    bool IsDownloading() const;

    const Response& LastResponse() const;

    struct Impl;

  private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace nk::ftp
