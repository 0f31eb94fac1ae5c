#include <climits>
#include <cmath>

#include "engine/system/state.h"
#include "engine/system/system.h"

namespace nk {

namespace system {

// The whole 64-bit count is used: reading it as 32 bits would cap every machine at 4 GB.
int MegabytesRoundedUp(uint64_t bytes) {
    double mb = std::ceil(double(bytes) / 1024.0 / 1024.0);
    return mb >= double(INT_MAX) ? INT_MAX : int(mb);
}

int LeadingInteger(const char* text) {
    if (!text) return 0;
    while (*text == ' ' || *text == '\t' || *text == '\n' || *text == '\r' || *text == '\f' ||
           *text == '\v')
        ++text;
    bool negative = *text == '-';
    if (*text == '-' || *text == '+') ++text;
    long long value = 0;
    for (; *text >= '0' && *text <= '9'; ++text) {
        value = value * 10 + (*text - '0');
        if (value > INT_MAX) return negative ? INT_MIN : INT_MAX;
    }
    return int(negative ? -value : value);
}

int VideoMemoryFromReport(const sysinfo::SystemReport& report) {
    if (report.displayDevices.empty()) return 0;
    return LeadingInteger(report.displayDevices.front().memoryText.c_str());
}

}  // namespace system

int TotalPhysicalMemory() {
    sysinfo::MemoryStatus memory;
    sysinfo::ReadMemoryStatus(memory);
    return system::MegabytesRoundedUp(memory.totalPhysical);
}

int AvailablePhysicalMemory() {
    sysinfo::MemoryStatus memory;
    sysinfo::ReadMemoryStatus(memory);
    return system::MegabytesRoundedUp(memory.availablePhysical);
}

// A fresh report each call, as the figure may change (it is meant to be asked rarely).
int TotalVideoMemory() { return system::VideoMemoryFromReport(sysinfo::BuildReport()); }

}  // namespace nk
