// Memory figures and the display report.
// TotalPhysicalMemory and AvailablePhysicalMemory give megabytes, TotalVideoMemory the
// first display device's. CurrentGraphicsCard names the adapter; PerformChecklistFor-
// DisplayModes lists its modes in the checklist (ChecklistString, ChecklistValueA/B/C:
// width, height, depth). The figures are this machine's, so they differ from machine to
// machine (the gallery's test leaves those areas out of its comparison).
#include <nerik/nerik.h>

#include <cstdio>

static void Example() {
    nk::SyncOn();
    char* card = nk::CurrentGraphicsCard(nullptr);
    nk::PerformChecklistForDisplayModes();
    const int modes = nk::ChecklistQuantity();

    while (nk::LoopTest()) {
        nk::Cls(nk::Rgb(18, 24, 22));
        nk::Ink(nk::Rgb(140, 250, 170), 0);
        nk::Text(20, 20, "Memory");
        nk::Text(20, 140, "Display");

        char line[160];
        nk::Ink(nk::Rgb(255, 255, 255), 0);
        std::snprintf(line, sizeof line, "physical: %d MB, of which %d MB available",
                      nk::TotalPhysicalMemory(), nk::AvailablePhysicalMemory());
        nk::Text(40, 50, line);
        std::snprintf(line, sizeof line, "video: %d MB", nk::TotalVideoMemory());
        nk::Text(40, 74, line);

        std::snprintf(line, sizeof line, "screen: %d x %d, %d bits, %s", nk::ScreenWidth(),
                      nk::ScreenHeight(), nk::ScreenDepth(),
                      nk::IsWindowed() ? "windowed" : "full screen");
        nk::Text(40, 170, line);
        std::snprintf(line, sizeof line, "adapter: %s", card ? card : "(none)");
        nk::Text(40, 194, line);
        std::snprintf(line, sizeof line, "%d display modes; the first few:", modes);
        nk::Text(40, 218, line);
        for (int i = 1; i <= modes && i <= 8; ++i) {
            std::snprintf(line, sizeof line, "%d x %d x %d", nk::ChecklistValueA(i),
                          nk::ChecklistValueB(i), nk::ChecklistValueC(i));
            nk::Text(60, 218 + i * 22, line);
        }
        nk::Sync();
    }
}

int main() { return nk::RunProgram(Example); }
