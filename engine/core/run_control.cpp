// Runs driven from the environment: frame limit, capture of the last frame, a steady
// clock and scripted input (see run_control.h).
#include "engine/core/run_control.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "engine/core/host.h"
#include "engine/core/state.h"
#include "engine/platform/os/clock.h"
#include "engine/platform/os/files.h"

namespace nk::core {

namespace {

// The one run state: settings put in by StartRunControl, the frame counter that RoutineStarting
// resets and FrameComplete advances, and the cursor into the sorted input.
struct RunControl {
    RunSettings settings;
    bool routineRunning = false;
    int frame = 0;           // frames of the routine completed
    size_t nextEvent = 0;    // into settings.input, sorted by frame
    uint32_t frameTime = 0;  // the clock when the last frame completed
} gRun;

// SDL scancodes of the keys a script can name.
struct KeyName {
    const char* name;
    int scancode;
};
constexpr KeyName kKeys[] = {
    {"return", 40},  {"escape", 41}, {"backspace", 42}, {"tab", 43},     {"space", 44},
    {"right", 79},   {"left", 80},   {"down", 81},      {"up", 82},      {"lctrl", 224},
    {"lshift", 225}, {"lalt", 226},  {"rctrl", 228},    {"rshift", 229}, {"ralt", 230},
};

bool ParseInt(std::string_view word, int& out) {
    if (word.empty()) return false;
    const char* end = word.data() + word.size();
    auto [p, ec] = std::from_chars(word.data(), end, out);
    return ec == std::errc() && p == end;
}

int ScancodeOf(std::string_view name) {
    // Letters and digits follow the SDL scancode layout: a is 4 and z 29, 1 is 30 and 9 is 38, 0
    // is 39, f1 is 58 and f12 69. A single digit always names that key, so a raw scancode needs
    // two or more digits, such as 40.
    if (name.size() == 1 && name[0] >= 'a' && name[0] <= 'z') return 4 + (name[0] - 'a');
    if (name.size() == 1 && name[0] >= '1' && name[0] <= '9') return 30 + (name[0] - '1');
    if (name == "0") return 39;
    if (name.size() >= 2 && name[0] == 'f') {
        int n = 0;
        if (ParseInt(name.substr(1), n) && n >= 1 && n <= 12) return 58 + n - 1;
    }
    for (const KeyName& k : kKeys)
        if (name == k.name) return k.scancode;
    int code = 0;
    // Any other name that is a whole number from 1 to 511 is taken as a scancode; 0 means the name
    // is unknown.
    if (ParseInt(name, code) && code > 0 && code < 512) return code;
    return 0;
}

bool ParseDirection(std::string_view word, bool& down) {
    if (word != "down" && word != "up") return false;
    down = word == "down";
    return true;
}

bool ParseLine(const std::string& line, ScriptedEvent& out) {
    std::istringstream in(line);
    std::string frame, what, a, b;
    in >> frame >> what;
    if (!ParseInt(frame, out.frame) || out.frame < 1) return false;
    bool down = false;
    int x = 0, y = 0;
    if (what == "key") {
        in >> a >> b;
        int code = ScancodeOf(a);
        if (!code || !ParseDirection(b, down)) return false;
        out.event = os::Event::Key(code, down);
    } else if (what == "type") {
        // type takes the rest of the line, spaces included, and the text must fit the event's
        // buffer with its terminator.
        std::getline(in >> std::ws, a);
        if (a.empty() || a.size() >= sizeof(out.event.text)) return false;
        out.event = os::Event::Typed(a.c_str());
    } else if (what == "move") {
        in >> a >> b;
        if (!ParseInt(a, x) || !ParseInt(b, y)) return false;
        out.event = os::Event::MouseMove(x, y, 0, 0);
    } else if (what == "button") {
        in >> a >> b;
        int button = a == "left" ? 0 : a == "right" ? 1 : a == "middle" ? 2 : -1;
        if (button < 0 || !ParseDirection(b, down)) return false;
        out.event = os::Event::Button(button, down);
    } else if (what == "wheel") {
        in >> a;
        if (!ParseInt(a, x)) return false;
        out.event = os::Event::Wheel(x);
    } else if (what == "close") {
        out.event = os::Event::CloseBox();
    } else {
        return false;
    }
    // Any word left after the fields makes the line unreadable, except for type, whose getline
    // already took the whole rest.
    std::string extra;
    return what == "type" || !(in >> extra);
}

bool ParseStep(const char* text, uint32_t& out) {
    int value = 0;
    // The step is a whole number of milliseconds from 1 to 60000; on failure out is left as it
    // was, so a bad value leaves the step at 0.
    if (!ParseInt(text, value) || value < 1 || value > 60000) return false;
    out = static_cast<uint32_t>(value);
    return true;
}

void Complain(const char* variable, const char* why) {
    std::fprintf(stderr, "nerik: %s ignored: %s\n", variable, why);
}

void Capture() {
    const std::string& file = gRun.settings.capture;
    if (file.empty()) return;
    // A false result from the display module's save is only reported; the run still ends.
    if (!Call(Entries().display.SaveBackBuffer, file.c_str()))
        std::fprintf(stderr, "nerik: could not save the frame to %s\n", file.c_str());
}

}  // namespace

bool ParseInputScript(std::string_view text, std::vector<ScriptedEvent>& out, int& badLine) {
    out.clear();
    std::istringstream in{std::string(text)};
    std::string line;
    // badLine counts every line, blank and comment lines included, so it gives the file's own line
    // number when a line fails.
    for (badLine = 1; std::getline(in, line); ++badLine) {
        line = line.substr(0, line.find('#'));
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        ScriptedEvent e;
        if (!ParseLine(line, e)) return false;
        out.push_back(e);
    }
    badLine = 0;
    // Events of one frame keep the order they were written in.
    std::stable_sort(out.begin(), out.end(), [](const ScriptedEvent& a, const ScriptedEvent& b) {
        return a.frame < b.frame;
    });
    return true;
}

RunSettings RunSettingsFromEnvironment() {
    RunSettings s;
    if (const char* v = std::getenv("NERIK_FRAMES")) {
        // A bad or non-positive count falls back to 0, which means no frame limit.
        if (!ParseInt(v, s.frames) || s.frames < 1) {
            s.frames = 0;
            Complain("NERIK_FRAMES", "not a count of frames");
        }
    }
    if (const char* v = std::getenv("NERIK_CAPTURE")) s.capture = v;
    if (const char* v = std::getenv("NERIK_FIXED_STEP")) {
        if (!ParseStep(v, s.fixedStep)) Complain("NERIK_FIXED_STEP", "not 1..60000 ms");
    }
    if (const char* v = std::getenv("NERIK_INPUT")) {
        std::vector<uint8_t> bytes;
        int bad = 0;
        if (!os::ReadFile(v, bytes))
            Complain("NERIK_INPUT", "the file cannot be read");
        else if (!ParseInputScript(
                     std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                     s.input, bad))
            std::fprintf(stderr, "nerik: NERIK_INPUT ignored: line %d cannot be read\n", bad);
    }
    return s;
}

void StartRunControl(const RunSettings& settings) {
    gRun = RunControl{};
    gRun.settings = settings;
    if (settings.fixedStep) os::SetTestClock(true, 0, 0);
}

namespace {
// Injects the events of frames up to `frame`.
void InjectUpTo(int frame) {
    const auto& input = gRun.settings.input;
    // Events are sorted by frame, so the loop stops at the first event of a later frame; events of
    // earlier frames that are still pending go out together.
    for (; gRun.nextEvent < input.size() && input[gRun.nextEvent].frame <= frame; ++gRun.nextEvent)
        os::InjectEvent(input[gRun.nextEvent].event);
}
}  // namespace

void RoutineStarting() {
    gRun.routineRunning = true;
    gRun.frame = 0;
    // The first frame's events are there before the routine's first look.
    InjectUpTo(1);
    // Messages are processed here so the frame-1 events have arrived before the routine reads any
    // input.
    ProcessMessages();
}

void FrameComplete() {
    RunControl& r = gRun;
    if (r.settings.fixedStep) {
        // A frame lasts the step, or longer when the program waited longer.
        uint32_t now = os::Milliseconds(), due = r.frameTime + r.settings.fixedStep;
        if (static_cast<int32_t>(due - now) > 0) os::AdvanceTestClock(due - now);
        r.frameTime = os::Milliseconds();
    }
    // The clock moves on even before the routine starts, but frames are only counted once
    // RoutineStarting has run.
    if (!r.routineRunning) return;
    ++r.frame;
    const int limit = r.settings.frames;
    if (limit && r.frame > limit) {
        // The routine went on drawing after it was asked to end: end it here.
        std::exit(0);
    }
    // On the last frame the back buffer is saved, a quit is requested and no further events are
    // injected.
    if (limit && r.frame == limit) {
        Capture();
        State().quitRequested = 1;
        os::PostQuitMessage(0);
        return;
    }
    // Injecting frame + 1 keeps input one frame ahead: after frame 3 completes, the events for
    // frame 4 are queued.
    InjectUpTo(r.frame + 1);
}

void IdleTick() {
    // Each idle tick sleeps 1 ms only under a fixed step; otherwise it returns at once.
    if (gRun.settings.fixedStep) os::Sleep(1);
}

}  // namespace nk::core
