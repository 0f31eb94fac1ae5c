// The engine started headless with every memory block deleted before each test, and
// content from Debian packages (OpenArena's pictures and sounds, ALSA's voices) found
// or extracted at test time.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/nerik.h"
#include "engine/platform/os/files.h"
#include "tests/support/engine_fixture.h"

namespace nk::testing {

class MemblockTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        for (int n = 1; n <= 257; ++n)
            if (MemblockExist(n)) DeleteMemblock(n);
        gErrorCell = 0;
    }
    // The error cell's code, cleared for the next check.
    static int Code() {
        int c = gErrorCell;
        gErrorCell = 0;
        return c;
    }
    static std::vector<uint8_t> Bytes(int memblock) {
        auto* p = static_cast<const uint8_t*>(GetMemblockPtr(memblock));
        return p ? std::vector<uint8_t>(p, p + GetMemblockSize(memblock)) : std::vector<uint8_t>{};
    }
    // A block holding exactly these bytes.
    static void Fill(int memblock, const std::vector<uint8_t>& bytes) {
        if (MemblockExist(memblock)) DeleteMemblock(memblock);
        MakeMemblock(memblock, int(bytes.size()));
        for (size_t i = 0; i < bytes.size(); ++i) WriteMemblockByte(memblock, int(i), bytes[i]);
    }
    static std::vector<uint8_t> Header(std::initializer_list<uint32_t> fields, size_t body = 0) {
        std::vector<uint8_t> v;
        for (uint32_t f : fields)
            for (int i = 0; i < 4; ++i) v.push_back(uint8_t(f >> (8 * i)));
        v.resize(v.size() + body, 0x5A);
        return v;
    }
    static uint32_t Field(const std::vector<uint8_t>& block, int index) {
        uint32_t v = 0;
        for (int i = 3; i >= 0; --i) v = v << 8 | block[size_t(4 * index + i)];
        return v;
    }

    static std::string Content(const std::string& path) {
        return std::string(NERIK_CONTENT_DIR) + "/" + path;
    }
    // Extracts the named members of OpenArena's pak0.pk3 into a folder of this test
    // program; their paths there, or nothing when the package is not unpacked.
    static std::vector<std::string> FromPak(const std::vector<std::string>& members) {
        const std::string pak = Content("usr/share/games/openarena/baseoa/pak0.pk3");
        if (!os::CanReadFile(pak.c_str())) return {};
        const std::string dir = ::testing::TempDir() + "memblock_pak";
        std::string command =
            "python3 -c 'import sys, zipfile; zipfile.ZipFile(sys.argv[1])"
            ".extractall(sys.argv[2], sys.argv[3:])' '" +
            pak + "' '" + dir + "'";
        for (const std::string& m : members) command += " '" + m + "'";
        if (std::system(command.c_str()) != 0) return {};
        std::vector<std::string> paths;
        for (const std::string& m : members) paths.push_back(dir + "/" + m);
        return paths;
    }
};

}  // namespace nk::testing
