/*
 * Tests the system module's memory and device figures as free functions, without a fixture. It
 * covers rounding bytes up to megabytes, parsing meminfo text, this machine's totals, the number
 * leading a memory text, and a report built from card folders and a sound card list under the test
 * data.
 */
#include <gtest/gtest.h>

#include "engine/system/state.h"
#include "tests/system/fixture.h"

namespace nk::test {
namespace {

TEST(MegabytesRoundedUp, RoundsEveryStartedMegabyteUp) {
    // 3221225472 bytes is exactly 3072 MB, so one byte more gives 3073; 24683584 kB is 24105.06
    // MB, which rounds up to 24106; results beyond int clamp to INT_MAX.
    const struct {
        uint64_t bytes;
        int mb;
    } cases[] = {
        {0, 0},
        {1, 1},
        {64ull << 20, 64},
        {3221225472ull, 3072},
        {3221225473ull, 3073},
        {(4ull << 30) + 1, 4097},  // past 32 bits: no cap at 4096
        {24683584ull * 1024, 24106},
        {1ull << 62, INT_MAX},
    };
    for (auto& c : cases) EXPECT_EQ(system::MegabytesRoundedUp(c.bytes), c.mb) << c.bytes;
}

TEST(ParseMemInfo, ReadsTotalAndAvailable) {
    sysinfo::MemoryStatus s;
    ASSERT_TRUE(sysinfo::ParseMemInfo(
        "MemTotal:       24683584 kB\nMemFree:        100 kB\nMemAvailable:   24346360 kB\n", s));
    // Figures are read in kB and scaled by 1024.
    EXPECT_EQ(s.totalPhysical, 24683584ull * 1024);
    EXPECT_EQ(s.availablePhysical, 24346360ull * 1024);

    // Without MemAvailable, MemFree stands in as the available figure, whatever the line order.
    ASSERT_TRUE(sysinfo::ParseMemInfo("MemFree: 7 kB\nMemTotal: 9 kB", s));  // older kernels
    EXPECT_EQ(s.totalPhysical, 9u * 1024);
    EXPECT_EQ(s.availablePhysical, 7u * 1024);

    // An empty text, a missing MemTotal, a missing number, a longer key and an overflowing figure
    // are all refused.
    for (const char* bad : {"", "MemFree: 7 kB\n", "MemTotal: kB\n", "MemTotalX: 5 kB\n",
                            "MemTotal: 99999999999999999999 kB\n"}) {
        EXPECT_FALSE(sysinfo::ParseMemInfo(bad, s)) << bad;
        // Each refusal resets the status, even after the 9 kB parse above set it.
        EXPECT_EQ(s.totalPhysical, 0u);
    }
}

TEST(PhysicalMemory, ReportsThisMachine) {
    int total = TotalPhysicalMemory();
    EXPECT_GT(total, 0);
    EXPECT_LE(AvailablePhysicalMemory(), total);
}

TEST(LeadingInteger, ReadsTheFigureBeforeTheUnit) {
    const struct {
        const char* text;
        int value;
    } cases[] = {{"64.0 MB", 64}, {"  128 MB", 128}, {"4096MB", 4096}, {"n/a", 0},
                 {"", 0},         {nullptr, 0},      {"-3", -3},       {"99999999999", INT_MAX}};
    for (auto& c : cases) EXPECT_EQ(system::LeadingInteger(c.text), c.value) << c.text;
}

TEST(VideoMemory, FirstDisplayDeviceOrZero) {
    sysinfo::SystemReport report;
    EXPECT_EQ(system::VideoMemoryFromReport(report), 0);
    report.displayDevices.push_back({"first", "x", "64.0 MB"});
    report.displayDevices.push_back({"second", "y", "512.0 MB"});
    // Only the first device counts, even when a later one reports more memory.
    EXPECT_EQ(system::VideoMemoryFromReport(report), 64);
}

TEST(BuildReport, ListsCardsInOrderWithTheirMemory) {
    sysinfo::ReportSources sources{NERIK_TEST_DATA "/system/drm",
                                   NERIK_TEST_DATA "/system/asound-cards"};
    sysinfo::SystemReport report = sysinfo::BuildReport(sources);
    ASSERT_EQ(report.displayDevices.size(), 3u);  // connectors and render nodes are not devices
    EXPECT_EQ(report.displayDevices[0].driver, "amdgpu");
    EXPECT_EQ(report.displayDevices[0].description, "PCI 1002:73BF");
    EXPECT_EQ(report.displayDevices[0].memoryText, "64.0 MB");
    EXPECT_EQ(report.displayDevices[1].driver, "i915");
    EXPECT_EQ(report.displayDevices[1].memoryText, "n/a");
    EXPECT_EQ(report.displayDevices[2].driver, "virtio_gpu");  // card10 after card1
    EXPECT_EQ(system::VideoMemoryFromReport(report), 64);

    ASSERT_EQ(report.soundDevices.size(), 2u);
    EXPECT_EQ(report.soundDevices[1].description, "HDA NVidia");
    EXPECT_GT(report.system.processorCount, 0);
    EXPECT_GT(report.system.physicalMemory, 0u);
}

TEST(BuildReport, WithoutCardsListsTheSoftwareDevice) {
    sysinfo::SystemReport report =
        sysinfo::BuildReport({NERIK_TEST_DATA "/system/no-such-folder", ""});
    ASSERT_EQ(report.displayDevices.size(), 1u);
    const std::string& text = report.displayDevices[0].memoryText;
    EXPECT_EQ(text.substr(text.size() - 3), " MB");
    EXPECT_GT(system::LeadingInteger(text.c_str()), 0);
    EXPECT_TRUE(report.soundDevices.empty());
}

}  // namespace
}  // namespace nk::test
