// The core's commands (commands.h): timer, random numbers, waits, typed keys, texts.
#include <cstdio>
#include <cstring>

#include "engine/core/c_random.h"
#include "engine/core/host.h"
#include "engine/core/state.h"
#include "engine/platform/os/clock.h"

namespace nk {

namespace core {

// A function-local static: the one CoreState is built on first use, so every command shares it
// whatever order files are initialised in.
CoreState& State() {
    static CoreState state;
    return state;
}

// Assigning a freshly value-initialised CoreState returns every field to its default.
void ResetState() { State() = CoreState{}; }

}  // namespace core

using core::State;

uint32_t Timer() { return os::Milliseconds(); }

// The seed's bits are kept as they are: a negative seed becomes a large unsigned state.
void Randomize(int seed) { State().randomState = static_cast<uint32_t>(seed); }

int RandomDraw() { return core::NextCRandom(State().randomState); }

namespace {
int Draw() { return RandomDraw(); }
}  // namespace

// Draws are weighted and summed. For n = 500, acc = d1*100 + d2*10 and sum = d3 + acc, which can
// pass 32767. The result is sum modulo 501, so it falls in 0..500. int64 keeps the sum from
// overflowing for large n.
int Rnd(int n) {
    if (n <= 0) return 0;
    // Up to three extra draws widen the range past 32767.
    int64_t acc = 0;
    if (n > 1000) acc = static_cast<int64_t>(Draw()) * 1000;
    if (n > 100) acc += static_cast<int64_t>(Draw()) * 100;
    if (n > 10) acc += static_cast<int64_t>(Draw()) * 10;
    int64_t sum = Draw() + acc;
    return static_cast<int>(sum % (static_cast<int64_t>(n) + 1));
}

void Wait(int ms) {
    // With the clock at 0xFFFFFFF0 and ms = 32, end wraps to 0x10. The signed difference stays
    // negative until the clock passes 0x10. A pump result of 1 (quit seen) ends the wait early.
    uint32_t end = os::Milliseconds() + static_cast<uint32_t>(ms);
    // Wrap-safe "not past end yet".
    while (static_cast<int32_t>(os::Milliseconds() - end) <= 0)
        if (PumpAndUpdate() == 1) return;
}

void SleepFor(int ms) { Wait(ms); }

namespace {
// Waits for a value to drop to zero and then to rise again.
template <typename Get>
void WaitForPress(Get value) {
    // The first loop waits out a key or button already held, so only a fresh press ends the wait.
    while (value() != 0)
        if (PumpAndUpdate() == 1) return;
    while (value() == 0)
        if (PumpAndUpdate() == 1) return;
}
}  // namespace

void WaitKey() {
    // The lambda rereads the state on every pass, so changes made while messages are handled are
    // seen.
    WaitForPress([] { return State().lastKeyCode; });
}
void SuspendForKey() { WaitKey(); }
void WaitMouse() {
    WaitForPress([] { return GetCoreData()->mouseButtons; });
}
void SuspendForMouse() { WaitMouse(); }

char* Inkey(char* previous) {
    // Two bytes: room for the one character and its terminator.
    char* text = core::NewTextResult(previous, 2);
    if (text) text[0] = static_cast<char>(State().inkeyChar);
    return text;
}

void ClearEntryBuffer() {
    CoreData& c = *GetCoreData();
    // With no buffer there is nothing to clear, and the counters are left as they are.
    if (!c.entryBuffer) return;
    c.entryBuffer[0] = 0;
    State().entryLength = 0;
    State().lastChar = 0;
}

void SetCommandLine(const char* text) { State().commandLine = text; }

namespace {
char* CopyText(char* previous, const char* source, uint32_t size) {
    char* text = core::NewTextResult(previous, size);
    // snprintf truncates to size - 1 characters and always terminates. A null source leaves the
    // text as NewTextResult made it.
    if (text && source) std::snprintf(text, size, "%s", source);
    return text;
}
}  // namespace

char* CommandLine(char* previous) {
    const char* line = State().commandLine;
    if (!line) return CopyText(previous, "", 2);
    // strlen + 1 leaves room for the whole line and its terminator.
    return CopyText(previous, line, static_cast<uint32_t>(std::strlen(line)) + 1);
}

char* GetDateString(char* previous) {
    os::DateTime t = os::LocalTime();
    char date[16];
    // % 100 keeps every field to two digits, so a year value of 123 prints 23 and the text always
    // fits the 16 bytes.
    std::snprintf(date, sizeof date, "%02d/%02d/%02d", t.month % 100, t.day % 100, t.year % 100);
    return CopyText(previous, date, 255);
}

char* GetTimeString(char* previous) {
    os::DateTime t = os::LocalTime();
    char time[16];
    std::snprintf(time, sizeof time, "%02d:%02d:%02d", t.hour % 100, t.minute % 100,
                  t.second % 100);
    return CopyText(previous, time, 255);
}

char* GetApplicationText(char* previous) {
    const char* text = GetCoreData()->applicationText;
    return CopyText(previous, text ? text : "", 255);
}

}  // namespace nk
