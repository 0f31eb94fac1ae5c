/*
 * Builds the machine report from kernel files: uname, sysconf and the memory status for the system
 * section, the DRM card entries under a sysfs root for display devices, and the ALSA cards list
 * for sound. Each reader yields empty values rather than failing when its file or folder is
 * missing, and BuildReport puts in the software renderer when no card is found.
 */
#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "engine/platform/sysinfo/sysinfo.h"

namespace nk::sysinfo {

namespace {

namespace fs = std::filesystem;

std::string ReadFirstLine(const fs::path& path) {
    std::ifstream file(path);
    std::string line;
    if (file) std::getline(file, line);
    return line;
}

// The value of "KEY=value" in a uevent file, or "".
std::string UeventValue(const fs::path& path, std::string_view key) {
    std::ifstream file(path);
    std::string line;
    while (std::getline(file, line))
        if (line.size() > key.size() && line.compare(0, key.size(), key) == 0 &&
            line[key.size()] == '=')
            return line.substr(key.size() + 1);
    return {};
}

// The card number of a DRM entry named "card<digits>", or -1 for connectors and render nodes.
int CardNumber(const std::string& name) {
    // "card0" gives 0, while "card0-HDMI-A-1" fails because from_chars stops before the end, and
    // "card" alone or "renderD128" fail the prefix and size check.
    if (name.size() <= 4 || name.compare(0, 4, "card") != 0) return -1;
    int n = 0;
    auto [ptr, ec] = std::from_chars(name.data() + 4, name.data() + name.size(), n);
    return (ec == std::errc() && ptr == name.data() + name.size()) ? n : -1;
}

// With the fraction, 8589934592 bytes gives "8192.0 MB"; without it the division truncates, so
// 67633152 bytes gives "64 MB".
std::string MegabytesText(uint64_t bytes, bool withFraction) {
    char text[48];
    if (withFraction)
        std::snprintf(text, sizeof text, "%.1f MB", double(bytes) / (1024.0 * 1024.0));
    else
        std::snprintf(text, sizeof text, "%llu MB", (unsigned long long)(bytes / (1024 * 1024)));
    return text;
}

DisplayDevice ReadCard(const fs::path& card) {
    DisplayDevice d;
    fs::path device = card / "device";
    d.driver = UeventValue(device / "uevent", "DRIVER");
    std::string pciId = UeventValue(device / "uevent", "PCI_ID");
    d.description = pciId.empty() ? card.filename().string() : "PCI " + pciId;
    // Only some drivers (amdgpu among them) publish the size of their local memory.
    uint64_t vram = 0;
    std::string text = ReadFirstLine(device / "mem_info_vram_total");
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), vram);
    // An absent or empty file leaves the text empty, so ptr equals its start and the memory reads
    // "n/a".
    d.memoryText = (ec == std::errc() && ptr != text.data()) ? MegabytesText(vram, true) : "n/a";
    return d;
}

std::vector<DisplayDevice> ReadDisplayDevices(const std::string& drmRoot) {
    std::vector<std::pair<int, fs::path>> cards;
    std::error_code ec;
    // The error_code forms keep a missing or unreadable root from throwing; the loop just ends
    // with the cards found so far.
    for (fs::directory_iterator it(drmRoot, ec), end; !ec && it != end; it.increment(ec)) {
        int n = CardNumber(it->path().filename().string());
        if (n >= 0) cards.emplace_back(n, it->path());
    }
    // Pairs sort by card number first, so card2 comes before card10 whatever order the directory
    // listing gives.
    std::sort(cards.begin(), cards.end());
    std::vector<DisplayDevice> devices;
    for (auto& [n, path] : cards) devices.push_back(ReadCard(path));
    return devices;
}

// The device the engine draws with when the machine offers no display hardware.
DisplayDevice SoftwareRenderDevice() {
    MemoryStatus memory;
    // The result is not checked: when no source answers, the status stays zeroed and the text
    // reads "0 MB".
    ReadMemoryStatus(memory);
    return {"Nerik software renderer", "software", MegabytesText(memory.totalPhysical, false)};
}

SystemSection ReadSystemSection() {
    SystemSection s;
    utsname names{};
    if (uname(&names) == 0) {
        s.machineName = names.nodename;
        s.operatingSystem = std::string(names.sysname) + " " + names.release;
    }
    long cpus = sysconf(_SC_NPROCESSORS_ONLN);
    // sysconf returns -1 when it cannot tell, recorded here as 0.
    s.processorCount = cpus > 0 ? int(cpus) : 0;
    MemoryStatus memory;
    if (ReadMemoryStatus(memory)) s.physicalMemory = memory.totalPhysical;
    return s;
}

// Lines of the form " 0 [PCH            ]: HDA-Intel - HDA Intel PCH".
std::vector<SoundDevice> ReadSoundDevices(const std::string& cardsFile) {
    std::vector<SoundDevice> devices;
    std::ifstream file(cardsFile);
    std::string line;
    while (std::getline(file, line)) {
        size_t first = line.find_first_not_of(' ');
        // Only lines whose first non-space character is a digit start a card; the rest are
        // skipped. The description is what follows " - ", "HDA Intel PCH" for the example above,
        // or the whole trimmed line when there is no dash.
        if (first == std::string::npos || line[first] < '0' || line[first] > '9') continue;
        size_t dash = line.find(" - ");
        devices.push_back({dash == std::string::npos ? line.substr(first) : line.substr(dash + 3)});
    }
    return devices;
}

}  // namespace

SystemReport BuildReport(const ReportSources& sources) {
    SystemReport report;
    report.system = ReadSystemSection();
    report.displayDevices = ReadDisplayDevices(sources.drmRoot);
    if (report.displayDevices.empty()) report.displayDevices.push_back(SoftwareRenderDevice());
    report.soundDevices = ReadSoundDevices(sources.soundCards);
    return report;
}

}  // namespace nk::sysinfo
