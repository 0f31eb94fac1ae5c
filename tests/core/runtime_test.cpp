/*
 * Checks runtime services: Rnd and Randomize against the engine's own generator, a separate
 * generator that follows the C library's sequence, the angle and curve maths, how the checklist
 * grows, text results that replace the previous string, scrambling of media files and lookup of
 * media paths. The checklist, text, scramble and media-path tests run under WiredTest, which wires
 * the modules before each test and shuts the engine down after it. Each of them therefore starts
 * from the record WireModules sets up. The Encryptor test needs no wiring and scrambles a buffer
 * in memory.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/core/c_random.h"
#include "engine/core/encryptor.h"
#include "engine/core/host.h"
#include "engine/runtime/maths.h"

namespace nk {
namespace {

TEST(Rnd, DrawsFromTheEnginesOwnGenerator) {
    // The generator's first draws for seed 1 are 41, 18467, 6334, 26500, 19169.
    struct Case {
        // n is the range, expected is Rnd(n) just after seeding with 1, and nextRnd10 is the
        // Rnd(10) that follows, which shows how many draws Rnd(n) used.
        int n, expected, nextRnd10;
    } cases[] = {
        {0, 0, 41 % 11},                                                           // no draw
        {-5, 0, 41 % 11},                                                          // no draw
        {10, 41 % 11, 18467 % 11},                                                 // one draw
        {100, (41 * 10 + 18467) % 101, 6334 % 11},                                 // two draws
        {1000, (41 * 100 + 18467 * 10 + 6334) % 1001, 26500 % 11},                 // three
        {5000, (41 * 1000 + 18467 * 100 + 6334 * 10 + 26500) % 5001, 19169 % 11},  // four
    };
    // The rows show Rnd(n) joining its draws weighted by powers of ten and taking the total modulo
    // n + 1. For n = 100 that is (410 + 18467) % 101 = 91. A range of 0 or less takes no draw and
    // gives 0.
    for (auto c : cases) {
        Randomize(1);
        EXPECT_EQ(Rnd(c.n), c.expected) << c.n;
        EXPECT_EQ(Rnd(10), c.nextRnd10) << c.n;
    }
    Randomize(1);
    for (int draw : {41, 18467, 6334, 26500, 19169}) EXPECT_EQ(RandomDraw(), draw);
    Randomize(7);
    // Even at the largest int range, no result may come out negative.
    for (int i = 0; i < 1000; ++i) {
        int r = Rnd(2147483647);
        EXPECT_GE(r, 0);
    }
}

TEST(CRandom, RunsTheCLibrarySequenceApartFromRnd) {
    // Randomize(99) runs after this generator is made, yet it still yields the seed-1 sequence, so
    // the two generators share no state.
    core::CRandom generator;  // seeded 1, as the C library starts
    Randomize(99);
    for (int draw : {41, 18467, 6334, 26500, 19169}) EXPECT_EQ(generator.Next(), draw);
    Randomize(1);
    EXPECT_EQ(RandomDraw(), 41);  // the runtime's sequence is its own
}

TEST(Maths, WrapAndCurve) {
    struct {
        float in, out;
    } wraps[] = {{-30, 330},       {725, 5},     {360, 0}, {0, 0},       {-720, 0},
                 {359.5f, 359.5f}, {1e10f, 280}, {NAN, 0}, {INFINITY, 0}};
    // WrapValue brings any angle into [0, 360), and NaN or infinity give 0.
    for (auto w : wraps) EXPECT_FLOAT_EQ(WrapValue(w.in), w.out) << w.in;
    // The first argument is the target and the second the current value. From 350 the short way to
    // 10 is +20, speed 2 covers half of it, and 360 wraps to 0.
    EXPECT_FLOAT_EQ(CurveAngle(10, 350, 2), 0);  // the short way round, through 360
    EXPECT_FLOAT_EQ(CurveAngle(350, 10, 1), 350);
    EXPECT_FLOAT_EQ(CurveAngle(90, 0, 0), 90);  // speed below 1 counts as 1
    // Speed 4 moves a quarter of the way from 0 to 10; a speed below 1 jumps straight to the
    // target.
    EXPECT_FLOAT_EQ(CurveValue(10, 0, 4), 2.5f);
    EXPECT_FLOAT_EQ(CurveValue(10, 0, -3), 10);
    EXPECT_NEAR(Sin(90), 1, 1e-6);
    EXPECT_NEAR(Cos(60), 0.5f, 1e-6);
    EXPECT_NEAR(Atan2(1, 1), 45, 1e-4);
    EXPECT_NEAR(Acos(0), 90, 1e-4);
    // These cases show the angle in degrees: NewXValue adds distance times its sine, NewYValue
    // subtracts it, and NewZValue adds distance times the cosine.
    EXPECT_NEAR(NewXValue(1, 90, 10), 11, 1e-5);
    EXPECT_NEAR(NewYValue(1, 90, 10), -9, 1e-5);
    EXPECT_NEAR(NewZValue(1, 0, 10), 11, 1e-5);
    // Int truncates toward zero, clamps at the int maximum and gives 0 for NaN.
    EXPECT_EQ(Int(-2.7f), -2);
    EXPECT_EQ(Int(1e20f), 2147483647);
    EXPECT_EQ(Int(NAN), 0);
}

class WiredTest : public ::testing::Test {
  protected:
    void SetUp() override { WireModules(); }
    void TearDown() override { ShutdownEngine(); }
};

TEST_F(WiredTest, ChecklistGrowsByDoublingAndKeepsStrings) {
    CoreData& c = *GetCoreData();
    // The first call allocates 256 entries, and each fresh entry holds an empty string.
    EnsureChecklistEntry(0, 0);
    ASSERT_EQ(c.checklistCapacity, 256);
    EXPECT_EQ(c.checklist[255].stringCapacity, 2);
    EXPECT_STREQ(c.checklist[255].string, "");
    // stringCapacity counts characters without the terminator, as copying ten characters into
    // capacity 10 shows.
    EnsureChecklistEntry(3, 10);
    EXPECT_EQ(c.checklist[3].stringCapacity, 10);
    std::strcpy(c.checklist[3].string, "0123456789");
    EnsureChecklistEntry(7, 2);  // a fresh entry holds two characters and the terminator
    std::strcpy(c.checklist[7].string, "ab");
    // Index 254 leaves 256 entries and 255 doubles them to 512. Entries already there keep their
    // strings and capacities, and the added ones start fresh.
    EnsureChecklistEntry(254, 0);
    EXPECT_EQ(c.checklistCapacity, 256);
    EnsureChecklistEntry(255, 0);
    EXPECT_EQ(c.checklistCapacity, 512);
    EXPECT_STREQ(c.checklist[3].string, "0123456789");
    EXPECT_EQ(c.checklist[3].stringCapacity, 10);
    EXPECT_EQ(c.checklist[300].stringCapacity, 2);
    EnsureChecklistEntry(3, 20);  // longer string: text kept
    EXPECT_STREQ(c.checklist[3].string, "0123456789");
    // Doubling repeats until the index fits: 1024, 2048, 4096, then 8192, the first size above
    // 5000.
    EnsureChecklistEntry(5000, 0);  // far past one doubling
    EXPECT_EQ(c.checklistCapacity, 8192);
    c.checklist[5000].valueA = 1;
}

TEST_F(WiredTest, TextResultsReplaceThePreviousText) {
    // Each text command takes the previous result, replaces it and returns the new string; a null
    // command line reads back as empty.
    SetCommandLine(nullptr);
    char* t = CommandLine(nullptr);
    EXPECT_STREQ(t, "");
    SetCommandLine("-window -level 3");
    t = CommandLine(t);
    EXPECT_STREQ(t, "-window -level 3");
    // The date is eight characters with '/' at 2 and 5, and the time is eight characters with ':'
    // at 2.
    t = GetDateString(t);
    ASSERT_EQ(std::strlen(t), 8u);
    EXPECT_EQ(t[2], '/');
    EXPECT_EQ(t[5], '/');
    t = GetTimeString(t);
    ASSERT_EQ(std::strlen(t), 8u);
    EXPECT_EQ(t[2], ':');
    t = GetApplicationText(t);
    EXPECT_STREQ(t, "");
    // Frees the last text result.
    CreateDeleteString(&t, 0);
}

TEST_F(WiredTest, ScrambleRoundTripOnlyWithAKeyAndInsideTheMediaFolder) {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("nerik_scramble_" + std::to_string(getpid()));
    fs::create_directories(dir);
    std::string original(1000, '\0');
    // A varied pattern, so any scrambling shows up in the comparison.
    for (size_t i = 0; i < original.size(); ++i) original[i] = static_cast<char>(i * 7);
    auto write = [&](const fs::path& p, const std::string& s) {
        std::ofstream(p, std::ios::binary) << s;
    };
    auto read = [](const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    fs::path file = dir / "tune.wav";
    write(file, original);
    CoreData& c = *GetCoreData();

    RescrambleMediaFile(file.c_str());  // key 0: untouched
    EXPECT_EQ(read(file), original);

    // With a key set and the file below the media folder, rescrambling changes the bytes but not
    // the size, and unscrambling restores them.
    c.scrambleKey = 0xC0FFEE;
    std::snprintf(c.mediaFolder, sizeof c.mediaFolder, "%s", dir.c_str());
    RescrambleMediaFile(file.c_str());
    std::string scrambled = read(file);
    EXPECT_NE(scrambled, original);
    EXPECT_EQ(scrambled.size(), original.size());
    UnscrambleMediaFile(file.c_str());
    EXPECT_EQ(read(file), original);

    std::snprintf(c.mediaFolder, sizeof c.mediaFolder, "/elsewhere");
    RescrambleMediaFile(file.c_str());  // not below the media folder
    EXPECT_EQ(read(file), original);

    fs::path small = dir / "small.bmp";  // shorter than the block count: left alone
    write(small, "tiny");
    c.mediaFolder[0] = 0;
    RescrambleMediaFile(small.c_str());
    EXPECT_EQ(read(small), "tiny");
    fs::remove_all(dir);
}

TEST_F(WiredTest, MediaPathLooksBelowTheMediaFolderOnly) {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("nerik_media_" + std::to_string(getpid()));
    fs::create_directories(dir / "media");
    std::ofstream(dir / "media" / "shot.bmp") << "x";
    CoreData& c = *GetCoreData();
    // The path is rewritten in place, so the buffer must have room for the folder prefix.
    char name[780] = "shot.bmp";
    ResolveMediaPath(name);  // no media folder: as given
    EXPECT_STREQ(name, "shot.bmp");
    std::snprintf(c.mediaFolder, sizeof c.mediaFolder, "%s", dir.c_str());
    // The found file comes back as the folder joined to media and the name with backslashes. A
    // name not found and a null pointer are left as they are.
    ResolveMediaPath(name);
    EXPECT_EQ(std::string(name), dir.string() + "\\media\\shot.bmp");
    char missing[780] = "none.bmp";
    ResolveMediaPath(missing);
    EXPECT_STREQ(missing, "none.bmp");
    ResolveMediaPath(nullptr);
    fs::remove_all(dir);
}

TEST(Encryptor, ScrambleThenUnscrambleIsIdentityForEveryKeyClass) {
    std::vector<uint8_t> bytes(5000);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i);
    // Run with 1 scrambles and with 0 undoes it. For each key the scrambled copy must differ and
    // the round trip must restore every byte.
    for (uint32_t key : {1u, 31u, 32u, 255u, 0xFFFFFFFFu}) {
        auto copy = bytes;
        Encryptor(key).Run(copy, 1);
        EXPECT_NE(copy, bytes) << key;
        Encryptor(key).Run(copy, 0);
        EXPECT_EQ(copy, bytes) << key;
    }
}

}  // namespace
}  // namespace nk
