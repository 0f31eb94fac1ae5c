// sysinfo: what the machine offers (memory, display devices) and user libraries.
// Plain reads of the kernel's /proc and /sys files and of the dynamic loader.
// Nothing here prints; every function works headless and without any device.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace nk::sysinfo {

// ---- Memory ----------------------------------------------------------------

struct MemoryStatus {
    uint64_t totalPhysical = 0;      // bytes
    uint64_t availablePhysical = 0;  // bytes the system can hand out without swapping
};

// Fills status from /proc/meminfo, or from sysinfo(2) when that file cannot be read.
// Returns false (and leaves status zeroed) when neither source answers.
bool ReadMemoryStatus(MemoryStatus& status);

// Parses the text of /proc/meminfo ("MemTotal:  24683584 kB" lines). Available memory is
// MemAvailable, or MemFree on kernels that lack it. False when MemTotal is missing or
// malformed; status is then zeroed.
bool ParseMemInfo(std::string_view text, MemoryStatus& status);

// ---- Machine report --------------------------------------------------------

struct SystemSection {
    std::string machineName;
    std::string operatingSystem;
    int processorCount = 0;
    uint64_t physicalMemory = 0;  // bytes
};

struct DisplayDevice {
    std::string description;
    std::string driver;
    // The device memory as a figure and a unit ("8192.0 MB", "64 MB"), or "n/a" when the
    // driver does not expose it.
    std::string memoryText;
};

struct SoundDevice {
    std::string description;
};

// The machine report, its sections gathered in this order: system, display devices,
// sound devices. Display devices come in the kernel's card order.
struct SystemReport {
    SystemSection system;
    std::vector<DisplayDevice> displayDevices;
    std::vector<SoundDevice> soundDevices;
};

// Where the report is read from; tests point these at fixture trees.
struct ReportSources {
    std::string drmRoot = "/sys/class/drm";
    std::string soundCards = "/proc/asound/cards";
};

// Gathers a fresh report. Display devices are the DRM cards under drmRoot ("card0",
// "card1", ..., not their connectors), with the memory the driver exposes; when there is
// none, the one display device is the engine's software render device, whose memory text
// is the physical memory it draws in ("N MB"). Sources that cannot be read leave their
// section empty; the call never fails.
SystemReport BuildReport(const ReportSources& sources = {});

// ---- User libraries --------------------------------------------------------

struct Library;  // opaque handle of a loaded shared library

// Loads the shared library at path. A bare name of a file in the working folder loads that
// file; other bare names are searched for as the dynamic loader does. Null on failure.
Library* OpenLibrary(const char* path);
// The address of the exported symbol name, or null when the library has no such symbol
// (or either argument is null).
void* FindSymbol(Library* library, const char* name);
// Unloads the library; null is ignored.
void CloseLibrary(Library* library);

}  // namespace nk::sysinfo
