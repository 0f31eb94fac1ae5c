// Runs driven from the environment: the input script's grammar, and a real program run for
// a fixed number of frames on the fixed-step clock, fed its script, leaving its last frame.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/run_control.h"
#include "engine/nerik.h"
#include "engine/platform/os/clock.h"
#include "engine/platform/os/files.h"
#include "engine/platform/picture/picture.h"

namespace nk::core {
namespace {

using Kind = os::Event::Kind;

struct ScriptCase {
    const char* text;
    int frame;
    Kind kind;
    int value;  // scancode, button, x or notches
};

TEST(InputScript, ReadsEveryKindOfLine) {
    const ScriptCase cases[] = {
        {"3 key space down", 3, Kind::KeyDown, 44},
        {"4 key a up", 4, Kind::KeyUp, 4},
        {"1 key 0 down", 1, Kind::KeyDown, 39},
        {"1 key f12 down", 1, Kind::KeyDown, 69},
        {"2 key 225 down  # by scancode", 2, Kind::KeyDown, 225},
        {"5 move 120 80", 5, Kind::MouseMove, 120},
        {"6 button right down", 6, Kind::ButtonDown, 1},
        {"7 wheel -2", 7, Kind::Wheel, -2},
        {"8 close", 8, Kind::Close, 0},
    };
    for (const ScriptCase& c : cases) {
        std::vector<ScriptedEvent> events;
        int bad = -1;
        ASSERT_TRUE(ParseInputScript(c.text, events, bad)) << c.text;
        ASSERT_EQ(events.size(), 1u) << c.text;
        const os::Event& e = events[0].event;
        EXPECT_EQ(events[0].frame, c.frame) << c.text;
        EXPECT_EQ(e.kind, c.kind) << c.text;
        int value = c.kind == Kind::MouseMove    ? e.x
                    : c.kind == Kind::ButtonDown ? e.button
                    : c.kind == Kind::Wheel      ? e.wheel
                    : c.kind == Kind::Close      ? 0
                                                 : e.scancode;
        EXPECT_EQ(value, c.value) << c.text;
    }
}

TEST(InputScript, KeepsTypedTextAndOrdersByFrameKeepingLineOrder) {
    std::vector<ScriptedEvent> events;
    int bad = -1;
    ASSERT_TRUE(ParseInputScript("# a comment\n\n9 type hello world\n2 key b down\n2 key b up\n",
                                 events, bad));
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].event.kind, Kind::KeyDown);
    EXPECT_EQ(events[1].event.kind, Kind::KeyUp);
    EXPECT_EQ(events[2].frame, 9);
    EXPECT_STREQ(events[2].event.text, "hello world");
    EXPECT_EQ(bad, 0);
}

TEST(InputScript, NamesTheFirstLineItCannotRead) {
    const std::pair<const char*, int> cases[] = {
        {"0 key a down", 1},
        {"x key a down", 1},
        {"1 key nosuchkey down", 1},
        {"1 key a sideways", 1},
        {"1 move 10", 1},
        {"1 button left", 1},
        {"1 jump", 1},
        {"1 close\n2 key a down 3", 2},
        {"1 move 10 20 30", 1},
        {"1 type", 1},
        {"1 wheel lots", 1},
        {"-3 close", 1},
    };
    for (auto [text, line] : cases) {
        std::vector<ScriptedEvent> events;
        int bad = 0;
        EXPECT_FALSE(ParseInputScript(text, events, bad)) << text;
        EXPECT_EQ(bad, line) << text;
    }
}

// What the routine saw at each pass of its loop.
struct Pass {
    uint32_t time;
    int space, mouseX;
};
std::vector<Pass> gPasses;

void Routine() {
    SyncOn();
    int frame = 0;
    while (LoopTest()) {
        ++frame;
        gPasses.push_back({Timer(), SpaceKey(), MouseX()});
        Cls(Rgb(frame * 40, 0, 255 - frame * 40));
        if (frame == 3) Wait(100);
        Sync();
    }
}

TEST(RunControl, RunsTheRoutineForItsFramesOnTheStepWithItsScriptAndSavesTheLast) {
    const std::string dir = ::testing::TempDir();
    const std::string script = dir + "run_control.input", capture = dir + "run_control.png";
    std::ofstream(script) << "2 move 100 50\n3 key space down\n4 key space up\n";
    std::remove(capture.c_str());
    setenv("NERIK_FRAMES", "5", 1);
    setenv("NERIK_FIXED_STEP", "20", 1);
    setenv("NERIK_CAPTURE", capture.c_str(), 1);
    setenv("NERIK_INPUT", script.c_str(), 1);
    gPasses.clear();
    EXPECT_EQ(RunProgram(Routine), 0);
    ShutdownEngine();
    StartRunControl({});
    os::SetTestClock(false);
    for (const char* v : {"NERIK_FRAMES", "NERIK_FIXED_STEP", "NERIK_CAPTURE", "NERIK_INPUT"})
        unsetenv(v);

    ASSERT_EQ(gPasses.size(), 5u);  // the fifth Sync ended the loop
    // A frame lasts the step, the one that waited 100 ms lasts that long.
    EXPECT_EQ(gPasses[1].time - gPasses[0].time, 20u);
    EXPECT_EQ(gPasses[2].time - gPasses[1].time, 20u);
    EXPECT_GE(gPasses[3].time - gPasses[2].time, 100u);
    EXPECT_LT(gPasses[3].time - gPasses[2].time, 120u);
    EXPECT_EQ(gPasses[4].time - gPasses[3].time, 20u);
    EXPECT_NE(gPasses[0].mouseX, 100);
    EXPECT_EQ(gPasses[1].mouseX, 100);
    EXPECT_EQ(gPasses[1].space, 0);
    EXPECT_EQ(gPasses[2].space, 1);
    EXPECT_EQ(gPasses[3].space, 0);

    std::vector<uint8_t> data;
    picture::Bitmap frame;
    ASSERT_TRUE(os::ReadFile(capture, data) && picture::Decode(data, frame));
    EXPECT_EQ(frame.width, 640);
    EXPECT_EQ(frame.height, 480);
    EXPECT_EQ(frame.at(320, 240) & 0xFFFFFF, 0xC80037u);  // the fifth frame's colour
}

TEST(RunControl, UnusableValuesAreIgnored) {
    setenv("NERIK_FRAMES", "-2", 1);
    setenv("NERIK_FIXED_STEP", "soon", 1);
    setenv("NERIK_INPUT", "/nonexistent/script", 1);
    RunSettings s = RunSettingsFromEnvironment();
    for (const char* v : {"NERIK_FRAMES", "NERIK_FIXED_STEP", "NERIK_INPUT"}) unsetenv(v);
    EXPECT_EQ(s.frames, 0);
    EXPECT_EQ(s.fixedStep, 0u);
    EXPECT_TRUE(s.input.empty());
}

}  // namespace
}  // namespace nk::core
