/*
 * Starts child programs with posix_spawn and keeps their ids in a mutex-guarded set until they are
 * reaped. Every call that looks at or signals a child first reaps the ended ones, so a listed id
 * always belongs to a live or unreaped child of this program. SplitParameters is separate and
 * pure: it turns one command-line text into an argument list.
 */
#include "engine/platform/os/processes.h"

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <set>

extern char** environ;

namespace nk::os {

namespace {

std::mutex childrenLock;
// Guarded by childrenLock. An id is added by StartProcess and removed only by ReapChildren.
std::set<int> children;  // started here and not yet reaped

// Reaps every child that has ended. Called with the lock held.
void ReapChildren() {
    for (auto it = children.begin(); it != children.end();) {
        int status = 0;
        // With WNOHANG, a running child gives 0 and stays in the set. ECHILD means the id is no
        // longer our child to wait for, so it is dropped as well.
        pid_t done = waitpid(*it, &status, WNOHANG);
        if (done == *it || (done < 0 && errno == ECHILD))
            it = children.erase(it);
        else
            ++it;
    }
}

bool IsProgram(const std::string& path) {
    struct stat st {};
    // access checks execute permission for the real user; stat makes sure it is a regular file, so
    // a folder with x permission does not count.
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

}  // namespace

std::string FindProgram(const std::string& name) {
    if (name.empty()) return {};
    if (name.find('/') != std::string::npos) return IsProgram(name) ? name : std::string();
    if (IsProgram("./" + name)) return "./" + name;
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "/usr/local/bin:/usr/bin:/bin";
    // Looping while start <= size lets the last element count. Empty elements, as in "/a::/b:",
    // are skipped rather than read as the current folder.
    for (size_t start = 0; start <= folders.size();) {
        size_t end = folders.find(':', start);
        if (end == std::string::npos) end = folders.size();
        std::string folder = folders.substr(start, end - start);
        if (!folder.empty() && IsProgram(folder + "/" + name)) return folder + "/" + name;
        start = end + 1;
    }
    return {};
}

int StartProcess(const std::vector<std::string>& argv, const std::string& folder) {
    if (argv.empty()) return 0;
    std::string program = FindProgram(argv[0]);
    if (program.empty()) return 0;
    // The child changes folder before it starts the program.
    if (program[0] != '/') {
        char here[4096];
        if (!getcwd(here, sizeof here)) return 0;
        program = std::string(here) + "/" + program;
    }
    std::vector<char*> args;
    // posix_spawn takes non-const char pointers. The strings belong to argv, which lives until the
    // call returns.
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
    if (!folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    // The child starts with no signal blocked or ignored, whatever this program set up.
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    // The lock is held from reaping through inserting the new id, so ProcessRunning and
    // RequestClose never run between the spawn and the record.
    std::lock_guard<std::mutex> hold(childrenLock);
    ReapChildren();
    pid_t pid = 0;
    int error = posix_spawn(&pid, program.c_str(), &actions, &attributes, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (error != 0 || pid <= 0) return 0;
    children.insert(pid);
    return pid;
}

int OpenDocument(const std::string& target, const std::string& folder) {
    if (target.empty()) return 0;
    return StartProcess({"xdg-open", target}, folder);
}

bool ProcessRunning(int pid) {
    if (pid <= 0) return false;
    std::lock_guard<std::mutex> hold(childrenLock);
    ReapChildren();
    if (children.count(pid)) return true;
    // EPERM means the process exists but belongs to someone else, so it still counts as running.
    return kill(pid, 0) == 0 || errno == EPERM;
}

bool RequestClose(int pid) {
    if (pid <= 0) return false;
    std::lock_guard<std::mutex> hold(childrenLock);
    ReapChildren();
    // Not yet reaped, so the id is still this child's even if it has just ended.
    return children.count(pid) && kill(pid, SIGTERM) == 0;
}

std::vector<std::string> SplitParameters(std::string_view text) {
    std::vector<std::string> out;
    std::string current;
    bool inArgument = false, quoted = false;
    // i advances inside each branch, since a run of backslashes or a doubled quote uses more than
    // one character.
    for (size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (!quoted && (c == ' ' || c == '\t')) {
            if (inArgument) out.push_back(std::move(current));
            current.clear();
            inArgument = false;
            ++i;
            continue;
        }
        // Any non-separator, even an empty pair of quotes, marks an argument, so the text "" gives
        // one empty argument.
        inArgument = true;
        if (c == '\\') {
            size_t n = 0;
            while (i < text.size() && text[i] == '\\') ++n, ++i;
            // Example: a\\\"b has three backslashes before the quote, giving one backslash and a
            // literal quote: a\"b. Four would give two backslashes, and the quote would toggle
            // quoting.
            if (i < text.size() && text[i] == '"') {
                current.append(n / 2, '\\');
                if (n % 2) {
                    current += '"';
                    ++i;
                }
            } else {
                current.append(n, '\\');
            }
            continue;
        }
        if (c == '"') {
            // Inside quotes, "" is a literal quote and quoting continues; outside, the two quotes
            // open and close an empty quoted part.
            if (quoted && i + 1 < text.size() && text[i + 1] == '"') {
                current += '"';
                i += 2;
                continue;
            }
            quoted = !quoted;
            ++i;
            continue;
        }
        current += c;
        ++i;
    }
    if (inArgument) out.push_back(std::move(current));
    return out;
}

}  // namespace nk::os
