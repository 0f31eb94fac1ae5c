// Real solid walls: the axis-aligned box brushes of two OpenArena levels (pak1-maps.pk3 of the
// openarena-081-maps package), taken out by bsp_boxes.py when the test runs and scaled to
// world units as the BSP world scales its levels. Lines of sight and a player-sized box walked
// between the deathmatch spawn points give the list walk's answers.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/csg/static_boxes.h"
#include "engine/platform/math/vector.h"
#include "tests/csg/fixture.h"
#include "tests/csg/literal_walk.h"

namespace nk::test {
namespace {

// File units to world units: y and z swap (files are z-up).
Vec3 World(float x, float y, float z) { return {0.029f * x, 0.029f * z, 0.029f * y}; }

std::string Archive() {
    if (const char* dir = std::getenv("NERIK_OPENARENA_DIR")) {
        const std::string path = std::string(dir) + "/pak1-maps.pk3";
        if (std::filesystem::exists(path)) return path;
    }
    const char* installed = "/usr/share/games/openarena/baseoa/pak1-maps.pk3";
    return std::filesystem::exists(installed) ? installed : "";
}

struct Level {
    std::vector<Box> boxes;
    std::vector<Vec3> spawns;
};

// The level's boxes and spawn points; false when the script could not give them.
bool Extract(const std::string& archive, const std::string& level, Level* out) {
    const std::string command = "python3 '" NERIK_SOURCE_DIR "/tests/csg/bsp_boxes.py' '" +
                                archive + "' " + level + " 2>/dev/null";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    if (!pipe) return false;
    std::string text;
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe.get())) > 0;)
        text.append(buffer, n);
    if (pclose(pipe.release()) != 0) return false;
    std::istringstream lines(text);
    for (std::string kind; lines >> kind;) {
        float v[6];
        if (kind == "box" && lines >> v[0] >> v[1] >> v[2] >> v[3] >> v[4] >> v[5])
            out->boxes.push_back({World(v[0], v[1], v[2]), World(v[3], v[4], v[5])});
        else if (kind == "spawn" && lines >> v[0] >> v[1] >> v[2])
            out->spawns.push_back(World(v[0], v[1], v[2]));
        else
            return false;
    }
    return true;
}

struct LevelCase {
    const char* name;
    size_t boxes, spawns;
};

class OpenArenaBoxes : public ::testing::TestWithParam<LevelCase> {
  protected:
    void SetUp() override {
        const std::string archive = Archive();
        if (archive.empty())
            GTEST_SKIP() << "pak1-maps.pk3 is not installed (scripts/install-deps installs "
                            "openarena-081-maps)";
        ASSERT_TRUE(Extract(archive, GetParam().name, &level))
            << "bsp_boxes.py could not read " << GetParam().name << " from " << archive;
        EXPECT_EQ(level.boxes.size(), GetParam().boxes);
        EXPECT_EQ(level.spawns.size(), GetParam().spawns);
        for (const Box& b : level.boxes) boxes.Append(b);
    }
    Level level;
    csg::StaticBoxes boxes;
};

TEST_P(OpenArenaBoxes, LinesOfSightBetweenSpawnPoints) {
    int blocked = 0, clear = 0;
    for (const Vec3& from : level.spawns)
        for (const Vec3& to : level.spawns) {
            if (from == to) continue;
            for (float radius : {0.0f, 0.3f})
                for (float step : {1.0f, 0.25f}) {
                    Vec3 fast, slow;
                    const bool a = boxes.LineOfSight(from, to, radius, step, &fast);
                    const bool b =
                        csg::literal::LineOfSight(level.boxes, from, to, radius, step, &slow);
                    ASSERT_EQ(a, b);
                    ASSERT_EQ(fast, slow);
                    ++(a ? blocked : clear);
                }
        }
    EXPECT_GT(blocked, 0);
    EXPECT_GT(clear, 0);
}

// A player's box (-15, -15, -24) to (15, 15, 32) in file units, moved a twentieth of a unit
// at a time from each spawn point to every other.
TEST_P(OpenArenaBoxes, PlayerBoxWalksBetweenSpawnPoints) {
    const Vec3 low = World(-15, -15, -24), high = World(15, 15, 32);
    int touching = 0;
    for (const Vec3& from : level.spawns)
        for (const Vec3& to : level.spawns) {
            if (from == to) continue;
            const Vec3 path = to - from;
            const int steps = static_cast<int>(math::Length(path) / 0.05f) + 1;
            Box old{from + low, from + high};
            for (int i = 1; i <= steps; ++i) {
                const Vec3 at = from + path * (static_cast<float>(i) / steps);
                const Box moved{at + low, at + high};
                Vec3 fast, slow;
                const bool a = boxes.CollisionHit(old, moved, &fast);
                ASSERT_EQ(a, csg::literal::CollisionHit(level.boxes, old, moved, &slow));
                ASSERT_EQ(fast, slow);
                touching += a;
                old = moved;
            }
        }
    EXPECT_GT(touching, 0);
}

INSTANTIATE_TEST_SUITE_P(Levels, OpenArenaBoxes,
                         ::testing::Values(LevelCase{"q3dm6ish", 247, 10},
                                           LevelCase{"oa_dm5", 651, 6}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace nk::test
