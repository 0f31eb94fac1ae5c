/*
 * Drives the FTP module's exported commands against a pyftpdlib server that serves a fresh
 * temporary folder for each test. Results are checked only through the status, failure,
 * error-text, directory and progress getters. The fixture fills the server folder with known files
 * before the module is set up, and removes everything after the module is torn down. The failure
 * flag is cleared by reading it, so each GetFtpFailure check consumes it. Progressive downloads
 * move only when FtpProceed is called, which the tests loop under an eight-second deadline.
 */
#include "engine/ftp/ftp.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>

#include "engine/core/host.h"
#include "engine/ftp/state.h"
#include "tests/ftp/server.h"
#include "tests/support/module_fixture.h"

namespace nk {
namespace {

namespace fs = std::filesystem;

// Byte i is (i * 31 + seed) mod 256, so seed 1 gives 1, 32, 63 and so on. Files of equal size but
// different seeds therefore differ, so a swapped or truncated transfer fails the comparison.
std::string Bytes(size_t size, int seed) {
    std::string data(size, '\0');
    for (size_t i = 0; i < size; ++i) data[i] = char((i * 31 + seed) & 0xFF);
    return data;
}

void Write(const fs::path& path, const std::string& data) {
    // The temporary stream is flushed and closed at the end of the statement, so the file is
    // complete before the server or a later Read sees it.
    std::ofstream(path, std::ios::binary) << data;
}

std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    // istreambuf_iterator copies raw bytes, zeros included; a file that cannot be opened reads as
    // an empty string.
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A text result as a std::string, the block handed back each time.
std::string Text(char* (*command)(char*)) {
    // One slot is shared by every text getter: the pointer returned by the previous call is handed
    // to the next one, and a null result compares as "(null)" rather than being dereferenced.
    static char* last = nullptr;
    last = command(last);
    return last ? last : "(null)";
}

// Calls step until done() holds, for at most a few seconds.
bool Until(const std::function<bool()>& done, const std::function<void()>& step) {
    // done is tested before each step, so a condition that already holds runs no step. The false
    // result on timeout lets ASSERT_TRUE end the test instead of hanging.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(8);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        step();
    }
    return true;
}

class Ftp : public testing::ModuleTest {
  protected:
    Ftp() : ModuleTest(kModuleFtp) {}

    void SetUp() override {
        // The process id keeps test programs running side by side apart, and remove_all clears
        // what an earlier aborted run left.
        base_ = fs::temp_directory_path() / ("nerik_ftp_" + std::to_string(getpid()));
        fs::remove_all(base_);
        fs::create_directories(root() / "sub");
        fs::create_directories(local());
        Write(root() / "data.bin", Bytes(100000, 1));
        Write(root() / "Mixed.TXT", "mixed case");
        Write(root() / "empty.txt", "");
        Write(root() / "sub" / "inner.txt", "inside");
        Write(root() / "stall.bin", Bytes(10000, 2));
        // The server starts on the prepared folder before the module is set up. When the port is 0
        // the ASSERT returns from SetUp, so ModuleTest::SetUp never runs.
        server_ = std::make_unique<testing::FtpServer>(root().string());
        ASSERT_NE(server_->Port(), 0) << "the test FTP server did not start (python3-pyftpdlib)";
        ModuleTest::SetUp();
    }
    void TearDown() override {
        // Teardown runs in reverse: the module goes first while the server still answers, then the
        // server process, then the folder.
        ModuleTest::TearDown();
        server_.reset();
        fs::remove_all(base_);
    }
    void Connect() {
        // The ASSERT prints the module's own error text when the connection does not reach status
        // 1.
        FtpConnect(server_->Address().c_str(), "user", "secret");
        ASSERT_EQ(GetFtpStatus(), 1) << Text(GetFtpError);
    }
    // The names in the current server directory, directories marked with a trailing '/'.
    std::set<std::string> Listing() {
        std::set<std::string> names;
        // The walk ends when the file type reads -1; type 1 marks a directory.
        for (FtpFindFirst(); GetFtpFileType() != -1; FtpFindNext())
            names.insert(Text(GetFtpFileName) + (GetFtpFileType() == 1 ? "/" : ""));
        return names;
    }
    fs::path root() const { return base_ / "server"; }
    fs::path local() const { return base_ / "local"; }
    std::string LocalName(const char* name) const { return (local() / name).string(); }

    fs::path base_;
    std::unique_ptr<testing::FtpServer> server_;
};

TEST_F(Ftp, ConnectListAndFind) {
    // Before any connection, status is 0 and progress is -1.
    EXPECT_EQ(GetFtpStatus(), 0);
    EXPECT_EQ(GetFtpProgress(), -1);  // no download yet
    Connect();
    EXPECT_EQ(GetFtpFailure(), 0);
    EXPECT_EQ(Listing(),
              (std::set<std::string>{"data.bin", "Mixed.TXT", "empty.txt", "stall.bin", "sub/"}));
    // Only the entry named data.bin is size-checked, against the 100000 bytes written in SetUp.
    for (FtpFindFirst(); GetFtpFileType() != -1; FtpFindNext())
        if (Text(GetFtpFileName) == "data.bin") { EXPECT_EQ(GetFtpFileSize(), 100000); }
    FtpFindNext();  // past the end stays at the end
    EXPECT_EQ(GetFtpFileType(), -1);
    // At the server root the module reports the directory as an empty string.
    EXPECT_EQ(Text(GetFtpDir), "");
    EXPECT_EQ(cell, 0);  // never a runtime error

    FtpDisconnect();
    EXPECT_EQ(GetFtpStatus(), 0);
    // Once disconnected, a listing request sets the failure flag and leaves the file type at -1.
    FtpFindFirst();  // not connected: a failure, not a crash
    EXPECT_EQ(GetFtpFileType(), -1);
    EXPECT_EQ(GetFtpFailure(), 1);
}

TEST_F(Ftp, WrongPasswordKeepsTheServersTextUntilTheFlagIsRead) {
    // A rejected login leaves status 0. The server's reply, which starts with "530 ", becomes the
    // error text.
    FtpConnect(server_->Address().c_str(), "user", "wrong");
    EXPECT_EQ(GetFtpStatus(), 0);
    FtpSetDir("sub");  // a second failure keeps the first one's text
    const std::string error = Text(GetFtpError);
    EXPECT_EQ(error.substr(0, 4), "530 ") << error;
    EXPECT_EQ(error.find("wrong"), std::string::npos);  // the password is never shown
    EXPECT_EQ(GetFtpFailure(), 1);
    EXPECT_EQ(GetFtpFailure(), 0);  // reading cleared it
    FtpSetDir("sub");
    EXPECT_EQ(GetFtpFailure(), 1);
    EXPECT_EQ(Text(GetFtpError), "Not connected");
    EXPECT_EQ(cell, 0);
}

TEST_F(Ftp, ConnectWhileConnectedDoesNothing) {
    Connect();
    // A second connect while connected neither changes status nor raises the flag, and the first
    // session still lists files.
    FtpConnect(server_->Address().c_str(), "user", "wrong");
    EXPECT_EQ(GetFtpStatus(), 1);
    EXPECT_EQ(GetFtpFailure(), 0);
    EXPECT_EQ(Listing().count("data.bin"), 1u);
}

TEST_F(Ftp, UnreachableServerAndBadServerNames) {
    // The three addresses are a loopback port nothing listens on, a host name with a space and a
    // slash, and a port above 65535; each must leave status 0, the flag set and some error text.
    const std::string address = "127.0.0.1:" + std::to_string(testing::UnusedPort());
    for (const std::string& server :
         {address, std::string("bad host/name:21"), std::string("127.0.0.1:99999")}) {
        FtpConnect(server.c_str(), "user", "secret");
        EXPECT_EQ(GetFtpStatus(), 0) << server;
        EXPECT_EQ(GetFtpFailure(), 1) << server;
        EXPECT_NE(Text(GetFtpError), "") << server;
    }
}

TEST_F(Ftp, UploadDownloadAndDelete) {
    Connect();
    // Uploads take local names as the program gives them, relative to the working folder.
    const fs::path folder = fs::current_path();
    // The working folder is switched so the relative name resolves inside local(). It is restored
    // at once so later paths are unaffected.
    fs::current_path(local());
    Write(local() / "upload.bin", Bytes(70000, 3));
    FtpPutFile("upload.bin");
    fs::current_path(folder);
    EXPECT_EQ(GetFtpFailure(), 0) << Text(GetFtpError);
    EXPECT_EQ(Read(root() / "upload.bin"), Bytes(70000, 3));  // under the same name

    const std::string copy = LocalName("copy.bin");
    // The copy is prefilled with other bytes, so a download that failed to replace it would fail
    // the comparison.
    Write(copy, "old contents, longer than nothing");
    FtpGetFile("data.bin", copy.c_str());
    EXPECT_EQ(GetFtpFailure(), 0) << Text(GetFtpError);
    EXPECT_EQ(Read(copy), Bytes(100000, 1));
    // Downloading an empty file still leaves the local file present, now at size 0.
    FtpGetFile("empty.txt", copy.c_str());
    EXPECT_TRUE(fs::exists(copy));
    EXPECT_EQ(fs::file_size(copy), 0u);

    // A refused download leaves the local file alone.
    Write(copy, "keep me");
    FtpGetFile("missing.bin", copy.c_str());
    EXPECT_EQ(GetFtpFailure(), 1);
    EXPECT_EQ(Text(GetFtpError).substr(0, 4), "550 ");
    EXPECT_EQ(Read(copy), "keep me");

    FtpDeleteFile("data.bin");
    EXPECT_EQ(GetFtpFailure(), 0) << Text(GetFtpError);
    EXPECT_FALSE(fs::exists(root() / "data.bin"));
    // A second delete of the same name fails because the file is gone.
    FtpDeleteFile("data.bin");
    EXPECT_EQ(GetFtpFailure(), 1);
    // A missing local file only sets the flag; the connection stays at status 1.
    FtpPutFile(LocalName("no such file").c_str());
    EXPECT_EQ(GetFtpFailure(), 1);
    EXPECT_EQ(GetFtpStatus(), 1);
}

TEST_F(Ftp, NamesCannotCarryASecondCommand) {
    Connect();
    // Each name carries a CR or LF followed by a second command. All three are refused, and the
    // final check shows data.bin was not deleted.
    FtpDeleteFile("nothing\r\nDELE data.bin");
    EXPECT_EQ(GetFtpFailure(), 1);
    FtpSetDir("sub\r\nDELE ../data.bin");
    EXPECT_EQ(GetFtpFailure(), 1);
    FtpGetFile("x\nDELE data.bin", LocalName("x").c_str(), 1);
    EXPECT_EQ(GetFtpFailure(), 1);
    EXPECT_TRUE(fs::exists(root() / "data.bin"));
}

TEST_F(Ftp, SetDirAndTheResetOnAFailedStep) {
    Connect();
    FtpSetDir("sub");
    EXPECT_EQ(GetFtpFailure(), 0) << Text(GetFtpError);
    EXPECT_EQ(Listing(), std::set<std::string>{"inner.txt"});
    // The failed change keeps status 1, and the listing still shows sub's contents.
    FtpSetDir("missing");
    EXPECT_EQ(GetFtpFailure(), 1);
    EXPECT_EQ(Text(GetFtpError).substr(0, 4), "550 ");
    EXPECT_EQ(GetFtpStatus(), 1);  // the current directory could be entered again
    EXPECT_EQ(Listing(), std::set<std::string>{"inner.txt"});
    FtpGetFile("inner.txt", LocalName("inner.txt").c_str());
    EXPECT_EQ(Read(LocalName("inner.txt")), "inside");
    // Both ".." and absolute paths such as "/sub" and "/" are accepted.
    FtpSetDir("..");
    EXPECT_EQ(Listing().count("data.bin"), 1u);
    FtpSetDir("/sub");
    EXPECT_EQ(Listing(), std::set<std::string>{"inner.txt"});
    FtpSetDir("/");
    EXPECT_EQ(Listing().count("sub/"), 1u);
    EXPECT_EQ(GetFtpFailure(), 0) << Text(GetFtpError);

    // When the current directory itself goes, the step cannot be undone: disconnected.
    FtpSetDir("sub");
    // The directory the session stands in is deleted on disk, so after the failed step the module
    // cannot return to it and ends at status 0.
    fs::remove_all(root() / "sub");
    FtpSetDir("missing");
    EXPECT_EQ(GetFtpFailure(), 1);
    EXPECT_EQ(GetFtpStatus(), 0);
}

TEST_F(Ftp, ProgressiveDownloadReachesOneHundred) {
    Connect();
    const std::string target = LocalName("progressive.bin");
    // With the progressive argument 1, a refused download creates no local file and progress stays
    // -1.
    FtpGetFile("missing.bin", target.c_str(), 1);  // refused: nothing is created
    EXPECT_EQ(GetFtpFailure(), 1);
    EXPECT_EQ(Text(GetFtpError).substr(0, 4), "550 ");
    EXPECT_FALSE(fs::exists(target));
    EXPECT_EQ(GetFtpProgress(), -1);
    FtpGetFile("data.bin", target.c_str(), 1);
    ASSERT_EQ(GetFtpFailure(), 0) << Text(GetFtpError);
    // An accepted progressive download starts at progress 0 with the local file already created.
    EXPECT_EQ(GetFtpProgress(), 0);
    EXPECT_TRUE(fs::exists(target));
    int last = 0, steps = 0;
    ASSERT_TRUE(Until([] { return GetFtpProgress() == 100; },
                      [&] {
                          FtpProceed();
                          // Progress must never fall between steps.
                          EXPECT_GE(GetFtpProgress(), last);
                          last = GetFtpProgress();
                          ++steps;
                      }));
    // 100000 / 3072 is 32 in integer division, so at least 32 steps are expected when each step
    // moves at most 3072 bytes.
    EXPECT_GE(steps, 100000 / 3072);  // at most 3 KB a step
    FtpProceed();                     // the zero-byte read ends it
    FtpProceed();
    EXPECT_EQ(GetFtpProgress(), 100);
    EXPECT_EQ(Read(target), Bytes(100000, 1));
    EXPECT_EQ(GetFtpFailure(), 0);

    // A file the listing does not size (empty) still ends at 100.
    FtpGetFile("empty.txt", target.c_str(), 1);
    ASSERT_TRUE(Until([] { return GetFtpProgress() == 100; }, [] { FtpProceed(); }));
    EXPECT_EQ(fs::file_size(target), 0u);
}

TEST_F(Ftp, TerminateDeletesThePartialFile) {
    Connect();
    const std::string target = LocalName("partial.bin");
    FtpGetFile("data.bin", target.c_str(), 1);
    // The test waits until some bytes have arrived. Terminate then removes the partial file,
    // resets progress to -1 and raises no failure.
    ASSERT_TRUE(Until([] { return GetFtpProgress() > 0; }, [] { FtpProceed(); }));
    FtpTerminate();
    EXPECT_FALSE(fs::exists(target));
    EXPECT_EQ(GetFtpProgress(), -1);
    EXPECT_EQ(GetFtpFailure(), 0);
    EXPECT_EQ(Listing().count("data.bin"), 1u);  // the connection carries on
}

TEST_F(Ftp, StalledDownloadIsAbandoned) {
    // stallMs is set through the module's state before connecting. The stall.bin download then
    // ends at progress -1 with its file removed, error text containing "abandoned" and the
    // connection still up.
    ftpmodule::State().stallMs = 300;
    Connect();
    const std::string target = LocalName("stalled.bin");
    FtpGetFile("stall.bin", target.c_str(), 1);
    ASSERT_EQ(GetFtpFailure(), 0) << Text(GetFtpError);
    ASSERT_TRUE(Until([] { return GetFtpProgress() == -1; }, [] { FtpProceed(); }));
    EXPECT_FALSE(fs::exists(target));
    EXPECT_NE(Text(GetFtpError).find("abandoned"), std::string::npos) << Text(GetFtpError);
    EXPECT_EQ(GetFtpFailure(), 1);
    EXPECT_EQ(GetFtpStatus(), 1);
    EXPECT_EQ(Listing().count("stall.bin"), 1u);  // the connection carries on
}

TEST_F(Ftp, DisconnectAbandonsADownload) {
    Connect();
    const std::string target = LocalName("partial.bin");
    FtpGetFile("data.bin", target.c_str(), 1);
    FtpProceed();
    // Disconnecting with argument 1 mid-download removes the partial file. The later Proceed and
    // Terminate calls then run with nothing pending.
    FtpDisconnect(1);
    EXPECT_FALSE(fs::exists(target));
    EXPECT_EQ(GetFtpStatus(), 0);
    FtpProceed();  // nothing to do
    FtpTerminate();
}

}  // namespace
}  // namespace nk
