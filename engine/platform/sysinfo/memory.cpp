/*
 * Gets the machine's physical memory from the /proc/meminfo text, searched line by line for
 * kilobyte figures, with the sysinfo(2) counters standing in when that file cannot be opened or
 * parsed.
 */
#include <sys/sysinfo.h>

#include <charconv>
#include <fstream>
#include <sstream>

#include "engine/platform/sysinfo/sysinfo.h"

namespace nk::sysinfo {

namespace {

// The value of a "Key:   1234 kB" line in bytes; false when the key is absent.
bool FindKilobytes(std::string_view text, std::string_view key, uint64_t& bytes) {
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        // The key must be followed at once by a colon, so "MemFree" never matches a "MemFreeX:"
        // line, and a line holding only the key is skipped.
        if (line.size() <= key.size() || line.substr(0, key.size()) != key ||
            line[key.size()] != ':')
            continue;
        line.remove_prefix(key.size() + 1);
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
            line.remove_prefix(1);
        uint64_t kb = 0;
        auto [ptr, ec] = std::from_chars(line.data(), line.data() + line.size(), kb);
        // from_chars stops before " kB". A line with no digits, or one whose kilobytes times 1024
        // would pass 64 bits, ends the search with false at the first matching line rather than
        // looking further.
        if (ec != std::errc() || ptr == line.data() || kb > UINT64_MAX / 1024) return false;
        bytes = kb * 1024;
        return true;
    }
    return false;
}

}  // namespace

bool ParseMemInfo(std::string_view text, MemoryStatus& status) {
    status = {};
    // Filled in a local copy, so a missing MemTotal leaves status zeroed as set above.
    MemoryStatus s;
    if (!FindKilobytes(text, "MemTotal", s.totalPhysical)) return false;
    // The MemFree result is not checked: with neither key present, available memory stays 0 and
    // the call still succeeds.
    if (!FindKilobytes(text, "MemAvailable", s.availablePhysical))
        FindKilobytes(text, "MemFree", s.availablePhysical);
    status = s;
    return true;
}

bool ReadMemoryStatus(MemoryStatus& status) {
    std::ifstream file("/proc/meminfo");
    if (file) {
        std::stringstream text;
        text << file.rdbuf();
        if (ParseMemInfo(text.str(), status)) return true;
    }
    struct ::sysinfo info {};
    if (::sysinfo(&info) != 0) {
        status = {};
        return false;
    }
    status.totalPhysical = uint64_t(info.totalram) * info.mem_unit;
    status.availablePhysical = uint64_t(info.freeram) * info.mem_unit;
    return true;
}

}  // namespace nk::sysinfo
