/*
 * Tests a registry-like store of typed values under a key and a name, written under a per-process
 * XDG_CONFIG_HOME so each run starts empty. The fixture tests cover round trips of numbers and
 * strings, persistence across processes, length limits, names containing path characters, a
 * leftover temporary file and a store that cannot be written. The RegistryFormat tests call
 * registry::ParseStore and FormatStore directly on text. Several assertions count the entries in
 * the file by parsing it again with ParseStore.
 */
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "engine/platform/registry/registry.h"
#include "fixture.h"

namespace nk::test {
namespace {

namespace fs = std::filesystem;

class RegistryTest : public InputTest {
  protected:
    void SetUp() override {
        InputTest::SetUp();
        // The directory is named after the process id, so test processes running at the same time
        // never share a store. Anything left by an earlier run with the same id is removed first.
        home = fs::temp_directory_path() / ("nerik_registry_" + std::to_string(getpid()));
        fs::remove_all(home);
        // The store follows XDG_CONFIG_HOME, so it lands at home/nerik/registry, which is the path
        // kept in file. The overwrite flag of 1 replaces any inherited value.
        setenv("XDG_CONFIG_HOME", home.c_str(), 1);
        file = home / "nerik" / "registry";
    }
    void TearDown() override {
        // Undoes SetUp in reverse order, leaving the base fixture's TearDown for last.
        unsetenv("XDG_CONFIG_HOME");
        fs::remove_all(home);
        InputTest::TearDown();
    }
    std::string ReadString(const char* key, const char* name) {
        // A null result becomes the marker "<null>" so tests can tell it apart from an empty
        // string. The buffer is passed to Free in both cases.
        char* text = GetRegistryString(nullptr, key, name);
        std::string value = text ? text : "<null>";
        Free(text);
        return value;
    }
    std::string FileText() {
        // Returns the raw file text, or an empty string if the file cannot be opened.
        std::ifstream in(file);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    fs::path home, file;
};

TEST_F(RegistryTest, RoundTripOfNumbersAndStrings) {
    // A missing number reads 0, and a missing string reads as empty rather than null.
    EXPECT_EQ(GetRegistry("Software\\Game", "Score"), 0);  // missing
    EXPECT_EQ(ReadString("Software\\Game", "Player"), "");
    WriteToRegistry("Software\\Game", "Score", 1234);
    WriteToRegistry("Software\\Game", "Negative", -7);
    WriteStringToRegistry("Software\\Game", "Player", "Ann\tB%20\nC\\D");
    // A null text is stored and read back as an empty string.
    WriteStringToRegistry("Software\\Game", "Empty", nullptr);
    EXPECT_EQ(GetRegistry("Software\\Game", "Score"), 1234);
    EXPECT_EQ(GetRegistry("SOFTWARE\\game", "score"), 1234);  // names ignore case
    EXPECT_EQ(GetRegistry("Software\\Game", "Negative"), -7);
    // The stored text comes back with its tab, percent sign, newline and backslash intact.
    EXPECT_EQ(ReadString("Software\\Game", "Player"), "Ann\tB%20\nC\\D");
    EXPECT_EQ(ReadString("Software\\Game", "Empty"), "");
    EXPECT_EQ(GetRegistry("Software\\Game", "Player"), 0);  // the other type reads as missing
    EXPECT_EQ(ReadString("Software\\Game", "Score"), "");
    WriteToRegistry("Software\\Game", "Score", 99);  // replaced, not added
    EXPECT_EQ(GetRegistry("Software\\Game", "Score"), 99);
    // The four entries are Score, Negative, Player and Empty; rewriting Score replaced its entry
    // rather than adding one.
    EXPECT_EQ(registry::ParseStore(FileText()).size(), 4u);
}

TEST_F(RegistryTest, ValuesSurviveARestart) {
    // The child leaves through _exit, which skips atexit handlers and static destructors, so the
    // parent sees these values only if the write already reached the file.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {  // another run of the program writes and ends
        WriteToRegistry("Software\\Game", "Level", 12);
        WriteStringToRegistry("Software\\Game", "Name", "Zed");
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // If the child crashed or exited with a nonzero status, the test stops before reading.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(GetRegistry("Software\\Game", "Level"), 12);
    EXPECT_EQ(ReadString("Software\\Game", "Name"), "Zed");
}

TEST_F(RegistryTest, LengthLimits) {
    // 254 characters is the longest key or name accepted, and 255 is refused.
    std::string longest(254, 'k'), tooLong(255, 'k');
    WriteToRegistry(longest.c_str(), longest.c_str(), 5);
    EXPECT_EQ(GetRegistry(longest.c_str(), longest.c_str()), 5);
    WriteToRegistry(tooLong.c_str(), "v", 6);
    WriteStringToRegistry("k", tooLong.c_str(), "x");
    EXPECT_EQ(GetRegistry(tooLong.c_str(), "v"), 0);
    EXPECT_EQ(ReadString("k", tooLong.c_str()), "");
    EXPECT_EQ(registry::ParseStore(FileText()).size(), 1u);  // the refused writes left nothing

    std::string text255(255, 't'), text256(256, 't');
    // A 255-character text is read back whole.
    WriteStringToRegistry("k", "a", text255.c_str());
    WriteStringToRegistry("k", "b", text256.c_str());
    EXPECT_EQ(ReadString("k", "a"), text255);
    EXPECT_EQ(ReadString("k", "b"), "");  // longer than a reader takes
}

TEST_F(RegistryTest, NamesNeverBecomePaths) {
    // Backslashes, dot-dot segments and slashes in keys and names, and an empty name, must all be
    // stored as plain entries.
    WriteToRegistry("..\\..\\..\\etc", "../../passwd", 1);
    WriteToRegistry("/tmp/x", "", 2);
    EXPECT_EQ(GetRegistry("..\\..\\..\\etc", "../../passwd"), 1);
    EXPECT_EQ(GetRegistry("/tmp/x", ""), 2);
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(home))
        names.push_back(entry.path().lexically_relative(home).string());
    std::sort(names.begin(), names.end());
    // Only the folder, the store and its lock file may exist under home, which shows that no key
    // or name created a file or folder of its own.
    EXPECT_EQ(names, (std::vector<std::string>{"nerik", "nerik/registry", "nerik/registry.lock"}));
}

TEST_F(RegistryTest, InterruptedWriteLosesNothing) {
    WriteToRegistry("k", "kept", 1);
    // A crash after the temporary file was begun, before the rename.
    std::ofstream(file.string() + ".nk-new-1-0") << "nerik registry 1\ndword\tk\tke";
    // The half-written temporary file is ignored by reads, and a later write keeps the earlier
    // value alongside the new one.
    EXPECT_EQ(GetRegistry("k", "kept"), 1);
    WriteToRegistry("k", "more", 2);
    EXPECT_EQ(GetRegistry("k", "kept"), 1);
    EXPECT_EQ(GetRegistry("k", "more"), 2);
}

TEST_F(RegistryTest, UnwritableStoreFailsCleanly) {
    fs::create_directories(home);
    // A regular file in the place of the nerik folder makes the store impossible to create.
    std::ofstream(home / "nerik") << "a file where the folder should be";
    WriteToRegistry("k", "v", 1);
    EXPECT_EQ(GetRegistry("k", "v"), 0);
    // The failed write leaves the value missing and records no error code.
    EXPECT_EQ(TakeError(), 0);
}

TEST(RegistryFormat, DamagedLinesAreSkipped) {
    std::string text =
        "nerik registry 1\n"
        "dword\tk\ta\t7\n"
        "dword\tk\tb\t-1\n"              // not a DWORD
        "dword\tk\tc\t99999999999\n"     // too big
        "string\tk\td\tbad%2\n"          // cut escape
        "string\tk\te\tfine%0Aline\r\n"  // CRLF line end
        "word\tk\tf\t1\n"
        "dword\tk\tg\n"
        "string\tk\th\tx\ty\n"
        "dword\tk\ti\t8";  // no final newline
    // Of the nine entry lines, only a, e and i are well formed. Besides the commented ones, f
    // names an unknown type, g has no value and h has one field too many.
    auto values = registry::ParseStore(text);
    ASSERT_EQ(values.size(), 3u);
    EXPECT_EQ(values[0].dword, 7u);
    // The CRLF line end is dropped and the escape %0A becomes a newline.
    EXPECT_EQ(values[1].text, "fine\nline");
    EXPECT_EQ(values[2].name, "i");
}

TEST(RegistryFormat, FormatThenParseKeepsEveryByte) {
    // The fixed seed of 7 produces the same random entries on every run.
    std::mt19937 random(7);
    std::vector<registry::Value> values;
    for (int i = 0; i < 50; ++i) {
        registry::Value v;
        // Bytes run from 1 to 255, so every value except NUL appears in keys, names and text. Keys
        // and names are 0 to 19 bytes long and texts 0 to 39.
        for (int n = random() % 20; n > 0; --n) v.key += static_cast<char>(1 + random() % 255);
        for (int n = random() % 20; n > 0; --n) v.name += static_cast<char>(1 + random() % 255);
        v.isString = random() % 2;
        if (v.isString)
            for (int n = random() % 40; n > 0; --n) v.text += static_cast<char>(1 + random() % 255);
        else
            v.dword = random();
        values.push_back(v);
    }
    // The entries must come back in the order they were written, with every field equal.
    auto back = registry::ParseStore(registry::FormatStore(values));
    ASSERT_EQ(back.size(), values.size());
    for (size_t i = 0; i < values.size(); ++i) {
        EXPECT_EQ(back[i].key, values[i].key);
        EXPECT_EQ(back[i].name, values[i].name);
        EXPECT_EQ(back[i].isString, values[i].isString);
        EXPECT_EQ(back[i].dword, values[i].dword);
        EXPECT_EQ(back[i].text, values[i].text);
    }
    // Every cut of the text parses without harm (and under the sanitizers, cleanly).
    std::string text = registry::FormatStore(values);
    // The text is cut every 7 bytes. The results are not checked; the test only requires that
    // parsing each partial store returns.
    for (size_t cut = 0; cut < text.size(); cut += 7) registry::ParseStore(text.substr(0, cut));
}

}  // namespace
}  // namespace nk::test
