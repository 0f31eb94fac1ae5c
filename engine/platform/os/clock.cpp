/*
 * Supplies the process's millisecond clock and its sleep. While SetTestClock has it on, both are
 * answered from a process-wide test clock held in gTest; otherwise they use the monotonic system
 * clock and nanosleep. LocalTime always reads the real calendar time.
 */
#include "engine/platform/os/clock.h"
#include "engine/platform/os/testing.h"

#include <time.h>

namespace nk::os {

namespace {
struct TestClock {
    bool on = false;
    uint32_t now = 0;
    uint32_t step = 0;
} gTest;
}  // namespace

uint32_t Milliseconds() {
    if (gTest.on) {
        uint32_t t = gTest.now;
        gTest.now += gTest.step;
        return t;
    }
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    // Computed in 64 bits and cut to 32, so the value wraps about every 49.7 days.
    uint64_t ms =
        static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
    return static_cast<uint32_t>(ms);
}

void SetTestClock(bool on, uint32_t start, uint32_t step) {
    gTest.on = on;
    gTest.now = start;
    gTest.step = step;
}

void AdvanceTestClock(uint32_t ms) { gTest.now += ms; }
bool TestClockOn() { return gTest.on; }

void Sleep(uint32_t ms) {
    if (gTest.on) {
        gTest.now += ms;
        return;
    }
    timespec ts{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L};
    while (nanosleep(&ts, &ts) != 0) {}
}

DateTime LocalTime() {
    time_t now = time(nullptr);
    tm t{};
    localtime_r(&now, &t);
    return {t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec};
}

}  // namespace nk::os
