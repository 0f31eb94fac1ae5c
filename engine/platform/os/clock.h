// Time. Modules read time only here, which lets tests swap in a test clock (testing.h).
#pragma once
#include <cstdint>

namespace nk::os {

// Milliseconds from a monotonic clock (since system start), wrapping at 2^32.
// With the test clock on: the test clock's value, which then moves on by the
// clock's step (so busy-wait loops written against real time still finish).
uint32_t Milliseconds();

// Sleeps ms milliseconds; with the test clock it advances the clock instead
// and returns at once.
void Sleep(uint32_t ms);

// Local calendar time.
struct DateTime {
    int year, month, day, hour, minute, second;  // month 1..12
};
DateTime LocalTime();

}  // namespace nk::os
