/*
 * Runs one FTP session over libcurl. Each command resets the control handle with Prepare, sets a
 * URL that Url builds from the remembered directory, and runs it through Perform. Perform puts the
 * handle on the session's multi stack and drives it with Drive until it ends, while the stack
 * keeps the connection between commands. Server replies reach OnReplyLine and fill a ReplyLog,
 * whose last reply, or a message from Fail, becomes LastResponse. Connect must succeed first, and
 * Close frees the handles and overwrites the password.
 */
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstring>
#include <mutex>

#include "engine/platform/ftp/impl.h"
#include "engine/platform/ftp/listing.h"
#include "engine/platform/os/files.h"

namespace nk::ftp {

bool IsOnline() { return true; }
bool Dial() { return false; }
void HangUp() {}

namespace {

constexpr long kConnectTimeoutMs = 15000;
constexpr long kReplyTimeoutS = 30;
constexpr long kStalledTransferS = 30;  // blocking transfers give up below 1 byte/s for this long
// kMaxReplyText caps the text kept of one reply, and kMaxListing, 64 MiB, caps the listing text
// that List collects.
constexpr size_t kMaxReplyText = 4096;
constexpr size_t kMaxListing = 64 << 20;
// libcurl (7.88) at times sets no timer while it opens a passive data connection and would
// then sleep a whole second; waiting in short slices keeps every transfer moving.
constexpr int kPollSliceMs = 10;

// curl_global_init runs once per process, however many sessions connect and from whichever thread.
void GlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool StartsWithReplyCode(std::string_view line) {
    return line.size() >= 3 && std::isdigit(static_cast<unsigned char>(line[0])) &&
           std::isdigit(static_cast<unsigned char>(line[1])) &&
           std::isdigit(static_cast<unsigned char>(line[2]));
}

// libcurl hands over every reply line of the server here (and a few lines of its own, such
// as "Content-Length:", which are not replies and are ignored).
size_t OnReplyLine(char* data, size_t size, size_t count, void* user) {
    auto* log = static_cast<ReplyLog*>(user);
    const size_t length = size * count;
    std::string_view line(data, length);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
    const bool coded = StartsWithReplyCode(line);
    // Uncoded lines outside a multi-line reply are libcurl's own and are dropped; inside one they
    // are continuation lines.
    if (!coded && !log->inReply) return length;
    if (!log->lines.empty()) log->lines += '\n';
    // Text past kMaxReplyText is dropped, so a long reply cannot grow the log without bound.
    if (log->lines.size() + line.size() < kMaxReplyText) log->lines += line;
    // A reply ends with a line of its code followed by a blank (or by nothing).
    if (coded && (line.size() == 3 || line[3] == ' ')) {
        // The code from its three digits: "550 No such file" gives 550.
        const int code = (line[0] - '0') * 100 + (line[1] - '0') * 10 + (line[2] - '0');
        if (code == 125 || code == 150) log->transferStarted = true;
        // A finished reply replaces the previous last one, and the collected text starts again.
        log->last = {code, std::move(log->lines)};
        log->lines.clear();
        log->inReply = false;
    } else if (coded && line[3] == '-') {
        log->inReply = true;
    }
    return length;
}

size_t AppendTo(char* data, size_t size, size_t count, void* user) {
    auto* text = static_cast<std::string*>(user);
    // Returning less than was handed over makes libcurl fail the transfer, so a listing above 64
    // MiB fails List.
    if (text->size() + size * count > kMaxListing) return 0;  // fails the transfer
    text->append(data, size * count);
    return size * count;
}

// The local side of a download at once: created when the first bytes arrive, so a
// refused download leaves an existing file alone.
struct LocalFile {
    const std::string& path;
    std::FILE* file = nullptr;
    bool failed = false;
    // Opens the file at most once. failed records that fopen failed, so Download can tell a local
    // error from a server one.
    bool Open() {
        if (!file) file = std::fopen(path.c_str(), "wb");
        failed = !file;
        return file;
    }
};

size_t WriteToLocal(char* data, size_t size, size_t count, void* user) {
    auto* local = static_cast<LocalFile*>(user);
    if (!local->Open()) return 0;
    // A count short of what was handed over fails the transfer in libcurl, just as the 0 after a
    // failed Open does.
    return std::fwrite(data, size, count, local->file);
}

size_t ReadFromLocal(char* data, size_t size, size_t count, void* user) {
    return std::fread(data, size, count, static_cast<std::FILE*>(user));
}

// Splits "host", "host:port", "[v6]" or "[v6]:port"; false for a bad port.
bool SplitServer(std::string_view server, std::string* host, long* port) {
    *port = kDefaultPort;
    // E.g. "example.com:2121" gives "example.com" and 2121, "[::1]:99" gives "[::1]" and 99, and
    // "::1", having more than one colon, becomes "[::1]" with port 21.
    std::string_view portText;
    if (!server.empty() && server.front() == '[') {
        const size_t close = server.find(']');
        if (close == std::string_view::npos) return false;
        *host = std::string(server.substr(0, close + 1));
        std::string_view rest = server.substr(close + 1);
        if (!rest.empty()) {
            if (rest.front() != ':') return false;
            portText = rest.substr(1);
        }
    } else if (std::count(server.begin(), server.end(), ':') == 1) {
        const size_t colon = server.find(':');
        *host = std::string(server.substr(0, colon));
        portText = server.substr(colon + 1);
    } else if (server.find(':') != std::string_view::npos) {
        *host = "[" + std::string(server) + "]";  // a bare IPv6 address
    } else {
        *host = std::string(server);
    }
    if (!portText.empty()) {
        long value = 0;
        for (char c : portText) {
            // The limit is checked before each digit is added, so a long run of digits is refused
            // before the number grows large.
            if (!std::isdigit(static_cast<unsigned char>(c)) || value > 65535) return false;
            value = value * 10 + (c - '0');
        }
        if (value < 1 || value > 65535) return false;
        *port = value;
    }
    return !host->empty();
}

// "ftp://host:port" when libcurl accepts the host (no blanks, slashes, '@' and the like).
bool BuildHostUrl(const std::string& host, long port, std::string* url) {
    CURLU* u = curl_url();
    char* text = nullptr;
    const std::string portText = std::to_string(port);
    const bool ok = u && curl_url_set(u, CURLUPART_SCHEME, "ftp", 0) == CURLUE_OK &&
                    curl_url_set(u, CURLUPART_HOST, host.c_str(), 0) == CURLUE_OK &&
                    curl_url_set(u, CURLUPART_PORT, portText.c_str(), 0) == CURLUE_OK &&
                    curl_url_get(u, CURLUPART_URL, &text, 0) == CURLUE_OK;
    // Trailing slashes go so that Url can append a path starting with its own '/'.
    if (ok) {
        *url = text;
        while (!url->empty() && url->back() == '/') url->pop_back();
    }
    curl_free(text);
    curl_url_cleanup(u);
    return ok;
}

// Splits on every '/' and keeps empty parts: "a//b" gives "a", "" and "b", and "" gives nothing.
std::vector<std::string> Split(std::string_view path) {
    std::vector<std::string> parts;
    while (!path.empty()) {
        const size_t slash = path.find('/');
        parts.emplace_back(path.substr(0, slash));
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return parts;
}

}  // namespace

bool Drive(CURLM* multi, int waitMs, const std::function<bool()>& ready, CURLcode* result) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(waitMs);
    for (;;) {
        int running = 0;
        curl_multi_perform(multi, &running);
        int queued = 0;
        bool ended = false;
        while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
            if (message->msg == CURLMSG_DONE) {
                *result = message->data.result;
                ended = true;
            }
        }
        if (ended) return true;
        // ready() is asked only after libcurl has had a turn, so data already on its way is taken
        // in first.
        if (ready()) return false;
        int slice = kPollSliceMs;
        if (waitMs >= 0) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now())
                    .count();
            if (left <= 0) return false;
            // Never sleeps past the deadline, nor longer than kPollSliceMs, 10 ms, at a time.
            slice = int(std::min<long long>(left, slice));
        }
        curl_multi_poll(multi, nullptr, 0, slice, nullptr);
    }
}

bool HasLineBreak(std::string_view name) {
    return name.find_first_of("\r\n") != std::string_view::npos;
}

void Session::Impl::Prepare(CURL* easy, ReplyLog* replies, bool lowSpeedLimit) const {
    // Reset clears every option of the previous command (upload, NOBODY, MLSD, quoted DELE), so
    // only what the caller sets next applies.
    curl_easy_reset(easy);
    replies->Clear();
    curl_easy_setopt(easy, CURLOPT_USERNAME, user.c_str());
    curl_easy_setopt(easy, CURLOPT_PASSWORD, password.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "ftp");
    // SINGLECWD makes libcurl enter the URL's whole directory with a single CWD.
    curl_easy_setopt(easy, CURLOPT_FTP_FILEMETHOD, static_cast<long>(CURLFTPMETHOD_SINGLECWD));
    curl_easy_setopt(easy, CURLOPT_FTP_SKIP_PASV_IP, 1L);  // data only from the server we chose
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_TCP_KEEPALIVE, 1L);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, kConnectTimeoutMs);
    curl_easy_setopt(easy, CURLOPT_SERVER_RESPONSE_TIMEOUT, kReplyTimeoutS);
    // Blocking commands fail after 30 s below 1 byte/s; StartDownload passes false.
    if (lowSpeedLimit) {
        curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, kStalledTransferS);
    }
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, OnReplyLine);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, replies);
}

std::string Session::Impl::Url(bool absoluteDir, const std::vector<std::string>& dir,
                               std::string_view name, bool asDirectory) const {
    // A leading "%2F" makes libcurl start from the server's root instead of the login directory.
    std::vector<std::string> parts = dir;
    // E.g. an absolute directory {"pub"} and the name "x y" give hostUrl + "/%2Fpub/x%20y"; a name
    // starting with '/' drops the directory and starts from the root.
    bool fromRoot = absoluteDir;
    if (!name.empty() && name.front() == '/') {
        fromRoot = true;
        parts.clear();
        name.remove_prefix(1);
    }
    for (std::string& part : Split(name)) parts.push_back(std::move(part));
    std::string path = fromRoot ? "/%2F" : "/";
    for (size_t i = 0; i < parts.size(); ++i) {
        // Each part is escaped on its own, so blanks and '%' in names reach the server as they
        // are.
        char* escaped = curl_easy_escape(control, parts[i].c_str(), int(parts[i].size()));
        if (i) path += '/';
        path += escaped ? escaped : "";
        curl_free(escaped);
    }
    // With no parts at all, asDirectory gives "/" or "/%2F/".
    if (asDirectory && path.back() != '/') path += '/';
    return hostUrl + path;
}

std::string Session::Impl::Url(std::string_view name, bool asDirectory) const {
    return Url(absolute, directory, name, asDirectory);
}

void Session::Impl::Fail(const ReplyLog& replies, CURLcode code) {
    // A refusal of the server keeps its words; anything else gets libcurl's description.
    if (replies.last.code >= 400)
        log.last = replies.last;
    else
        log.last = {0, curl_easy_strerror(code)};
}

void Session::Impl::Fail(const char* text) { log.last = {0, text}; }

bool Session::Impl::Perform() {
    CURLcode code = CURLE_OK;
    // The handle joins the stack only for this command and leaves it after.
    curl_multi_add_handle(multi, control);
    // ready() never holds and the wait is unlimited, so Drive returns only once the command has
    // ended.
    Drive(
        multi, -1, [] { return false; }, &code);
    curl_multi_remove_handle(multi, control);
    if (code == CURLE_OK) return true;
    Fail(log, code);
    return false;
}

Session::Session() : impl_(std::make_unique<Impl>()) {}
Session::~Session() { Close(); }

bool Session::Connect(std::string_view server, std::string_view user, std::string_view password) {
    Close();
    Impl& s = *impl_;
    GlobalInit();
    std::string host;
    long port = 0;
    // The host passes two checks: SplitServer's form, then libcurl's URL parser.
    if (!SplitServer(server, &host, &port) || !BuildHostUrl(host, port, &s.hostUrl)) {
        s.Fail("Invalid server name");
        return false;
    }
    // A line break in either could add a command to the login.
    if (HasLineBreak(user) || HasLineBreak(password)) {
        s.Fail("Invalid user name or password");
        return false;
    }
    s.control = curl_easy_init();
    s.multi = curl_multi_init();
    if (!s.control || !s.multi) {
        Close();
        s.Fail("Out of memory");
        return false;
    }
    s.user = user;
    s.password = password;
    // A new login starts in the login directory.
    s.absolute = false;
    s.directory.clear();
    s.Prepare(s.control, &s.log, true);
    // With NOBODY, libcurl logs in and enters the login directory without transferring anything.
    curl_easy_setopt(s.control, CURLOPT_URL, s.Url("", true).c_str());
    curl_easy_setopt(s.control, CURLOPT_NOBODY, 1L);  // log in and stop there
    if (!s.Perform()) {
        // Kept across Close, so LastResponse still shows why the login failed.
        const Response failure = s.log.last;
        Close();
        s.log.last = failure;
        return false;
    }
    s.connected = true;
    return true;
}

void Session::Close() {
    Impl& s = *impl_;
    EndDownload(false);
    if (s.control) curl_easy_cleanup(s.control);
    if (s.multi) curl_multi_cleanup(s.multi);  // ends the connection
    s.control = nullptr;
    s.multi = nullptr;
    s.connected = false;
    // Forget the password: overwrite it before the memory goes back.
    std::fill(s.password.begin(), s.password.end(), '\0');
    s.password.clear();
    s.user.clear();
}

bool Session::IsConnected() const { return impl_->connected; }

bool Session::ChangeDirectory(std::string_view dir) {
    Impl& s = *impl_;
    if (!s.connected) return s.Fail("Not connected"), false;
    if (HasLineBreak(dir)) return s.Fail("Invalid directory name"), false;
    // Works on copies, so a refused change leaves the remembered directory as it was.
    bool absolute = s.absolute;
    std::vector<std::string> parts = s.directory;
    if (!dir.empty() && dir.front() == '/') {
        absolute = true;
        parts.clear();
    }
    for (std::string& part : Split(dir)) {
        if (part.empty() || part == ".") continue;
        // ".." removes the last part. With none left it is kept in a relative path, to climb above
        // the login directory, and dropped at an absolute root; e.g. relative {"a"} and "../.."
        // give {".."}.
        if (part == ".." && !parts.empty() && parts.back() != "..")
            parts.pop_back();
        else if (part != ".." || !absolute)
            parts.push_back(std::move(part));
    }
    s.Prepare(s.control, &s.log, true);
    curl_easy_setopt(s.control, CURLOPT_URL, s.Url(absolute, parts, "", true).c_str());
    curl_easy_setopt(s.control, CURLOPT_NOBODY, 1L);
    if (!s.Perform()) return false;
    s.absolute = absolute;
    s.directory = std::move(parts);
    return true;
}

// "." adds no part, so the server is asked to enter the current directory again.
bool Session::CheckDirectory() { return ChangeDirectory("."); }

bool Session::List(std::vector<Entry>* entries) {
    Impl& s = *impl_;
    entries->clear();
    if (!s.connected) return s.Fail("Not connected"), false;
    std::string text;
    // The machine-readable listing first; servers that do not know it get the classic one.
    for (const bool machine : {true, false}) {
        text.clear();
        s.Prepare(s.control, &s.log, true);
        curl_easy_setopt(s.control, CURLOPT_URL, s.Url("", true).c_str());
        if (machine) curl_easy_setopt(s.control, CURLOPT_CUSTOMREQUEST, "MLSD");
        curl_easy_setopt(s.control, CURLOPT_WRITEFUNCTION, AppendTo);
        curl_easy_setopt(s.control, CURLOPT_WRITEDATA, &text);
        if (s.Perform()) {
            *entries = machine ? ParseMachineListing(text) : ParseListing(text);
            return true;
        }
        const int code = s.log.last.code;
        // Only a 500, 501, 502 or 504 refusal of MLSD leads on to the classic listing; any other
        // failure, or a failed classic listing, ends List.
        if (!machine || (code != 500 && code != 501 && code != 502 && code != 504)) return false;
    }
    return false;
}

bool Session::Upload(const std::string& localPath, std::string_view remoteName) {
    Impl& s = *impl_;
    if (!s.connected) return s.Fail("Not connected"), false;
    if (remoteName.empty() || HasLineBreak(remoteName)) return s.Fail("Invalid file name"), false;
    // Only a regular file: a folder would upload as an empty file, a FIFO would block.
    const int fd = os::OpenRegularFile(localPath);
    // fdopen takes over fd on success; when it fails, fd is closed here instead.
    std::FILE* file = fd >= 0 ? fdopen(fd, "rb") : nullptr;
    if (!file) {
        if (fd >= 0) close(fd);
        return s.Fail("Cannot open the local file"), false;
    }
    curl_off_t size = -1;
    // When seeking fails the size stays -1, and libcurl is given no size.
    if (std::fseek(file, 0, SEEK_END) == 0) size = std::ftell(file);
    std::rewind(file);
    s.Prepare(s.control, &s.log, true);
    curl_easy_setopt(s.control, CURLOPT_URL, s.Url(remoteName, false).c_str());
    curl_easy_setopt(s.control, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(s.control, CURLOPT_READFUNCTION, ReadFromLocal);
    curl_easy_setopt(s.control, CURLOPT_READDATA, file);
    if (size >= 0) curl_easy_setopt(s.control, CURLOPT_INFILESIZE_LARGE, size);
    const bool ok = s.Perform();
    std::fclose(file);
    return ok;
}

bool Session::Download(std::string_view remoteName, const std::string& localPath) {
    Impl& s = *impl_;
    if (!s.connected) return s.Fail("Not connected"), false;
    if (remoteName.empty() || HasLineBreak(remoteName)) return s.Fail("Invalid file name"), false;
    LocalFile local{localPath};
    s.Prepare(s.control, &s.log, true);
    curl_easy_setopt(s.control, CURLOPT_URL, s.Url(remoteName, false).c_str());
    curl_easy_setopt(s.control, CURLOPT_WRITEFUNCTION, WriteToLocal);
    curl_easy_setopt(s.control, CURLOPT_WRITEDATA, &local);
    bool ok = s.Perform();
    if (ok && !local.Open()) ok = false;  // an empty remote file: an empty local one
    // A local failure replaces the server's reply in LastResponse.
    if (local.failed) s.Fail("Cannot write the local file");
    // A failed fclose can mean buffered bytes were never written, so it fails a download that had
    // otherwise worked.
    if (local.file && std::fclose(local.file) != 0 && ok) {
        s.Fail("Cannot write the local file");
        ok = false;
    }
    // Only a file this download opened is removed; an older file that was never opened stays.
    if (!ok && local.file) std::remove(localPath.c_str());
    return ok;
}

bool Session::Delete(std::string_view remoteName) {
    Impl& s = *impl_;
    if (!s.connected) return s.Fail("Not connected"), false;
    if (remoteName.empty() || HasLineBreak(remoteName)) return s.Fail("Invalid file name"), false;
    // DELE is sent as a quoted command with a NOBODY request for the current directory; the name
    // goes into the command text as is, which is why line breaks were refused above.
    const std::string command = "DELE " + std::string(remoteName);
    curl_slist* quote = curl_slist_append(nullptr, command.c_str());
    s.Prepare(s.control, &s.log, true);
    curl_easy_setopt(s.control, CURLOPT_URL, s.Url("", true).c_str());
    curl_easy_setopt(s.control, CURLOPT_NOBODY, 1L);
    curl_easy_setopt(s.control, CURLOPT_QUOTE, quote);
    const bool ok = s.Perform();
    curl_slist_free_all(quote);
    return ok;
}

const Response& Session::LastResponse() const { return impl_->log.last; }

}  // namespace nk::ftp
