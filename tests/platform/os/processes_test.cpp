/*
 * Checks SplitParameters against a table of command lines, then checks StartProcess, FindProgram,
 * ProcessRunning and RequestClose by starting a helper program found at NERIK_ECHO_ARGS. The
 * helper writes its working folder and then its arguments, separated by NUL bytes, to the file
 * named in the NERIK_ECHO_OUT environment variable. The fixture sets that variable to a
 * per-process path before each test. Each test starts the helper, waits with EndsSoon for it to
 * end, then reads the file back with Echo and compares the parts. The tests that read output
 * therefore depend on the helper having written its file before Echo gives up waiting.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/platform/os/processes.h"

namespace nk::os {
namespace {

namespace fs = std::filesystem;

// Only whitespace and quotes split the text, so the last case shows shell syntax passing through
// unchanged. Each case is checked on its own.
TEST(SplitParameters, FollowsTheWindowsCommandLineRules) {
    using Args = std::vector<std::string>;
    struct Case {
        const char* text;
        Args args;
    } cases[] = {
        {"", {}},
        {"   \t ", {}},
        {"a b\tc", {"a", "b", "c"}},
        {"  lead  trail  ", {"lead", "trail"}},
        {"\"with space\" x", {"with space", "x"}},
        {"a\"b c\"d", {"ab cd"}},
        {"\"\"", {""}},
        {"\"\" x", {"", "x"}},
        {"\"say \"\"hi\"\"\"", {"say \"hi\""}},
        {"a\\\\b", {"a\\\\b"}},        // backslashes alone are kept
        {"a\\\\\"b c\"", {"a\\b c"}},  // 2n before a quote: n, and the quote counts
        {"a\\\"b c", {"a\"b", "c"}},   // 2n+1: n and a literal quote
        {"a\\\\\\\"b", {"a\\\"b"}},    // three: one backslash and a quote
        {"C:\\dir\\ x", {"C:\\dir\\", "x"}},
        {"\"open", {"open"}},  // a quote left open runs to the end
        {"$(touch x) ; * `id`", {"$(touch", "x)", ";", "*", "`id`"}},
    };
    // Streaming c.text names the failing input, because a table case has no test name of its own.
    for (const Case& c : cases) EXPECT_EQ(SplitParameters(c.text), c.args) << c.text;
}

// The working folder "work dir" contains a space. A child that got its folder through a split
// command line would fail to reach it.
class ProcessesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        root = fs::temp_directory_path() / ("nerik_processes_" + std::to_string(getpid()));
        fs::remove_all(root);
        fs::create_directories(root / "work dir");
        out = (root / "echo.out").string();
        // The final 1 overwrites a value left by an earlier test, so each test's helper writes
        // into this run's folder.
        setenv("NERIK_ECHO_OUT", out.c_str(), 1);
    }
    void TearDown() override {
        unsetenv("NERIK_ECHO_OUT");
        fs::remove_all(root);
    }
    // What the helper wrote: its folder, then its arguments; waits for it to appear.
    std::vector<std::string> Echo() {
        // Polls at most 500 times, 10 ms apart, which is about five seconds. If the file never
        // appears, the stream fails to open and the loop below yields no parts.
        for (int i = 0; i < 500 && !fs::exists(out); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::ifstream in(out, std::ios::binary);
        std::string all{std::istreambuf_iterator<char>(in), {}};
        std::vector<std::string> parts;
        // The file holds parts separated by NUL bytes. Each substr takes the text from start up to
        // the next NUL.
        for (size_t start = 0; start < all.size();) {
            size_t end = all.find('\0', start);
            parts.push_back(all.substr(start, end - start));
            start = end + 1;
        }
        return parts;
    }
    // Polls on the same five-second budget as Echo. The final check decides the result, so a child
    // that ends during the last sleep still counts.
    static bool EndsSoon(int pid) {
        for (int i = 0; i < 500 && ProcessRunning(pid); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return !ProcessRunning(pid);
    }
    fs::path root;
    std::string out;
};

// The arguments carry shell syntax. If a shell had run them, files x or y would appear in the work
// folder, and the quote and star characters would reach the child changed.
TEST_F(ProcessesTest, ArgumentsReachTheChildAsTheyAreWithNoShell) {
    const std::vector<std::string> argv = {NERIK_ECHO_ARGS, "two words", "$(touch x)", ";", "*",
                                           "`touch y`",     "\"q\""};
    int pid = StartProcess(argv, (root / "work dir").string());
    ASSERT_GT(pid, 0);
    EXPECT_TRUE(EndsSoon(pid));
    const std::vector<std::string> echo = Echo();
    ASSERT_EQ(echo.size(), argv.size());
    // The first part is the child's current folder, which shows that StartProcess's second
    // argument set it.
    EXPECT_EQ(echo[0], (root / "work dir").string());
    for (size_t i = 1; i < argv.size(); ++i) EXPECT_EQ(echo[i], argv[i]);
    EXPECT_FALSE(fs::exists(root / "work dir" / "x"));
    EXPECT_FALSE(fs::exists(root / "work dir" / "y"));
}

TEST_F(ProcessesTest, ProgramsAreFoundInTheCurrentFolderThenOnThePath) {
    const fs::path here = fs::current_path();
    fs::copy_file(NERIK_ECHO_ARGS, root / "local_echo");
    // The process's current folder is changed so FindProgram and StartProcess see local_echo in
    // it.
    fs::current_path(root);
    EXPECT_EQ(FindProgram("local_echo"), "./local_echo");
    EXPECT_NE(FindProgram("sh"), "");
    EXPECT_EQ(FindProgram("sh")[0], '/');
    EXPECT_EQ(FindProgram("no_such_program_here"), "");
    // "work dir" exists in the current folder but is a folder, so the search must skip it rather
    // than return "./work dir".
    EXPECT_EQ(FindProgram("work dir"), "");  // a folder is no program
    EXPECT_EQ(FindProgram(""), "");
    // An empty working folder makes the child inherit the current one, which is root at this
    // point. That is why Echo's first part is root.
    int pid = StartProcess({"local_echo", "hi"}, "");
    // The folder is restored before the ASSERT below, which returns early on failure and would
    // otherwise leave the process inside a folder TearDown deletes.
    fs::current_path(here);
    ASSERT_GT(pid, 0);
    EXPECT_TRUE(EndsSoon(pid));
    EXPECT_EQ(Echo(), (std::vector<std::string>{root.string(), "hi"}));
}

// Each failure is reported as 0 rather than a negative number, so callers can test pid > 0 alone.
TEST_F(ProcessesTest, StartFailuresGiveZero) {
    EXPECT_EQ(StartProcess({}, ""), 0);
    EXPECT_EQ(StartProcess({"no_such_program_here"}, ""), 0);
    EXPECT_EQ(StartProcess({NERIK_ECHO_ARGS}, (root / "missing").string()), 0);
}

TEST_F(ProcessesTest, RunningUntilAskedToCloseThenReapedAndLeftAlone) {
    // "--wait" keeps the helper running until it is asked to close. Calling Echo waits for its
    // output file, so the close request is only sent after the child is up.
    int pid = StartProcess({NERIK_ECHO_ARGS, "--wait"}, "");
    ASSERT_GT(pid, 0);
    Echo();  // it has started
    EXPECT_TRUE(ProcessRunning(pid));
    EXPECT_TRUE(RequestClose(pid));
    EXPECT_TRUE(EndsSoon(pid));
    // After EndsSoon has seen the child end, its pid may belong to another process, so
    // RequestClose refuses it.
    EXPECT_FALSE(RequestClose(pid));  // ended and reaped: never signalled again
    // A kill call with pid 0 or -1 would reach the whole process group or every process. These
    // calls must therefore return false without signalling.
    EXPECT_FALSE(ProcessRunning(0));
    EXPECT_FALSE(ProcessRunning(-1));
    EXPECT_FALSE(RequestClose(0));
    EXPECT_FALSE(RequestClose(-1));
    // RequestClose acts only on children this module started. ProcessRunning, by contrast, reports
    // on any live process, such as the test itself.
    EXPECT_FALSE(RequestClose(getpid()));  // not a child
    EXPECT_TRUE(ProcessRunning(getpid()));
}

}  // namespace
}  // namespace nk::os
