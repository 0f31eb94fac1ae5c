// Starts tests/ftp/server.py on a free loopback port for one test and ends it afterwards.
#pragma once
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>

namespace nk::testing {

// A loopback port on which nothing listens (bound for a moment by the system, then let go).
inline int UnusedPort() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    int port = 0;
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), size) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0)
        port = ntohs(address.sin_port);
    close(fd);
    return port;
}

class FtpServer {
  public:
    // Serves root. Port() is 0 when the server could not be started within a few seconds.
    explicit FtpServer(const std::string& root) {
        int out[2];
        if (pipe(out) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(out[1], STDOUT_FILENO);
            const int quiet = open("/dev/null", O_WRONLY);  // the server's own log
            if (quiet >= 0) dup2(quiet, STDERR_FILENO);
            close(out[0]);
            close(out[1]);
            // Debian's interpreter, which has pyftpdlib (scripts/install-deps installs it).
            const std::string script = std::string(NERIK_SOURCE_DIR) + "/tests/ftp/server.py";
            execl("/usr/bin/python3", "python3", script.c_str(), root.c_str(), nullptr);
            _exit(127);
        }
        close(out[1]);
        if (pid_ > 0) port_ = ReadPort(out[0]);
        close(out[0]);
    }
    ~FtpServer() {
        if (pid_ <= 0) return;
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    FtpServer(const FtpServer&) = delete;
    FtpServer& operator=(const FtpServer&) = delete;

    int Port() const { return port_; }
    std::string Address() const { return "127.0.0.1:" + std::to_string(port_); }

  private:
    // Reads "PORT <n>\n", waiting at most 10 seconds in all.
    static int ReadPort(int fd) {
        std::string line;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (line.find('\n') == std::string::npos) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                                  deadline - std::chrono::steady_clock::now())
                                  .count();
            pollfd p{fd, POLLIN, 0};
            if (left <= 0 || poll(&p, 1, int(left)) <= 0) return 0;
            char buffer[64];
            const ssize_t n = read(fd, buffer, sizeof buffer);
            if (n <= 0) return 0;
            line.append(buffer, size_t(n));
        }
        if (line.rfind("PORT ", 0) != 0) return 0;
        return std::atoi(line.c_str() + 5);
    }

    pid_t pid_ = -1;
    int port_ = 0;
};

}  // namespace nk::testing
