/*
 * Tests running programs with NERIK_ECHO_ARGS, a helper that writes its working folder and
 * arguments to the file named by NERIK_ECHO_OUT, separated by zero bytes. Echo waits for that
 * file, splits it and deletes it so the next run starts fresh. ExecuteFile can wait for the
 * program to end, while ExecuteExecutable returns an id that ExecutableRunning and StopExecutable
 * use. The tests show that parameters are split like a command line and never passed through a
 * shell.
 */
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "engine/platform/os/processes.h"
#include "tests/file/fixture.h"

namespace nk::test {
namespace {

class ProgramsTest : public FileTest {
  protected:
    void SetUp() override {
        FileTest::SetUp();
        out = (root / "echo.out").string();
        setenv("NERIK_ECHO_OUT", out.c_str(), 1);
        fs::create_directories("work dir/inner");
    }
    void TearDown() override {
        unsetenv("NERIK_ECHO_OUT");
        FileTest::TearDown();
    }
    // The helper's folder and arguments, once it has written them.
    std::vector<std::string> Echo() {
        // Waits up to 500 × 10 ms = 5 s for the helper to write its file.
        for (int i = 0; i < 500 && !fs::exists(out); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        const std::string all = Get(out);
        fs::remove(out);
        std::vector<std::string> parts;
        // Splits the file at zero bytes; the first part is the folder and the rest are arguments.
        for (size_t start = 0; start < all.size();) {
            size_t end = all.find('\0', start);
            parts.push_back(all.substr(start, end - start));
            start = end + 1;
        }
        return parts;
    }
    static bool EndsSoon(int id) {
        // Gives the program up to 5 s to end.
        for (int i = 0; i < 500 && ExecutableRunning(id); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return !ExecutableRunning(id);
    }
    std::string out;
};

TEST_F(ProgramsTest, ParametersReachTheProgramAsArgumentsAndNothingRunsAShell) {
    // Quotes group words and "" gives an empty argument. Backslash-quote gives a literal quote,
    // and a trailing backslash stays. Shell syntax such as $(), backticks, ;, * and > stays
    // literal text.
    struct Case {
        const char* parameters;
        std::vector<std::string> args;
    } cases[] = {
        {"two words", {"two", "words"}},
        {"\"two words\" \"\"", {"two words", ""}},
        {"$(touch x) `touch y` ; touch z", {"$(touch", "x)", "`touch", "y`", ";", "touch", "z"}},
        {"* ?.txt > w", {"*", "?.txt", ">", "w"}},
        {"\"say \\\"hi\\\"\" c:\\dir\\", {"say \"hi\"", "c:\\dir\\"}},
        {"", {}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> expected = {(root / "work dir").string()};
        expected.insert(expected.end(), c.args.begin(), c.args.end());
        // The last argument 1 makes the call return only after the helper has written its file.
        ExecuteFile(NERIK_ECHO_ARGS, c.parameters, "work dir", 1);
        EXPECT_EQ(Echo(), expected) << c.parameters;
        // "WORK DIR\\inner" finds the folder without regard to case and with a backslash.
        const int id = ExecuteExecutable(NERIK_ECHO_ARGS, c.parameters, "WORK DIR\\inner");
        ASSERT_GT(id, 0);
        expected[0] = (root / "work dir" / "inner").string();
        EXPECT_EQ(Echo(), expected) << c.parameters;
        EXPECT_TRUE(EndsSoon(id));
    }
    // Nothing a shell would have made, in any folder that was used.
    for (const char* made : {"x", "y", "z", "w"}) {
        EXPECT_FALSE(fs::exists(root / made)) << made;
        EXPECT_FALSE(fs::exists(root / "work dir" / made)) << made;
        EXPECT_FALSE(fs::exists(root / "work dir" / "inner" / made)) << made;
    }
}

TEST_F(ProgramsTest, FileNamesWithSpacesAndProgramsInTheText) {
    fs::copy_file(NERIK_ECHO_ARGS, "echo with spaces");
    fs::copy_file(NERIK_ECHO_ARGS, "plain_echo");
    // A file of that name is the program, spaces and all.
    int id = ExecuteExecutable("echo with spaces", "a", "");
    ASSERT_GT(id, 0);
    EXPECT_EQ(Echo(), (std::vector<std::string>{root.string(), "a"}));
    // Otherwise the text holds the program and its first parameters.
    id = ExecuteExecutable("plain_echo first", "second", "");
    ASSERT_GT(id, 0);
    EXPECT_EQ(Echo(), (std::vector<std::string>{root.string(), "first", "second"}));
    // Quotes around a name with spaces separate it from the parameters that follow.
    id = ExecuteExecutable("\"echo with spaces\" quoted", "", "");
    ASSERT_GT(id, 0);
    EXPECT_EQ(Echo(), (std::vector<std::string>{root.string(), "quoted"}));
    // A missing program, an empty name or a missing folder gives id 0 and no error code.
    EXPECT_EQ(ExecuteExecutable("no_such_program_here", "", ""), 0);
    EXPECT_EQ(ExecuteExecutable("", "", ""), 0);
    EXPECT_EQ(ExecuteExecutable(NERIK_ECHO_ARGS, "", "missing folder"), 0);
    EXPECT_EQ(TakeError(), 0);
}

TEST_F(ProgramsTest, WaitingEndsWithTheProgramAndStopClosesIt) {
    ExecuteFile(NERIK_ECHO_ARGS, "--sleep", "", 1);
    EXPECT_TRUE(fs::exists(out));  // the helper writes it as it ends
    EXPECT_EQ(Echo().size(), 2u);

    // "--wait" keeps the helper running, so it is still alive after its file has been read.
    const int id = ExecuteExecutable(NERIK_ECHO_ARGS, "--wait", "", 1);
    ASSERT_GT(id, 0);
    Echo();
    EXPECT_EQ(ExecutableRunning(id), 1);
    StopExecutable(id);
    EXPECT_TRUE(EndsSoon(id));
    EXPECT_EQ(ExecutableRunning(id), 0);
    // Id 0 is never running, and stopping it does nothing.
    EXPECT_EQ(ExecutableRunning(0), 0);
    StopExecutable(0);
    StopExecutable(getppid());  // not a child of this program: nothing is sent
    EXPECT_EQ(ExecutableRunning(getppid()), 1);
}

TEST_F(ProgramsTest, WaitingPumpsMessagesAndStopsWhenTheProgramIsQuitting) {
    static int pumps;
    pumps = 0;
    // The third pump returns 1, and ExecuteFile then stops waiting.
    core->ProcessMessages = [] { return ++pumps == 3 ? 1 : 0; };
    ExecuteFile(NERIK_ECHO_ARGS, "--sleep", "", 1);
    EXPECT_EQ(pumps, 3);
    EXPECT_FALSE(fs::exists(out));  // returned while the helper still slept
    // Waits for the sleeping helper to write its file and removes it.
    Echo();
}

}  // namespace
}  // namespace nk::test
