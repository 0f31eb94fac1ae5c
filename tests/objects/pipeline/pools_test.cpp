// The buffer pools: meshes sharing buffers, placed again when one goes, locked once a frame,
// indexed meshes past vertex 65,535 of a shared buffer, and meshes drawn in batches where
// the device refuses a large draw.
#include <cmath>
#include <vector>

#include "tests/objects/pipeline/fixture.h"

namespace nk::testing {
namespace {

using Pools = PipelineTest;

objects::BufferPools& P() { return objects::S().manager.pools; }
const objects::BufferSlot& SlotOf(int object) {
    return objects::S().objects.Find(object)->meshes[0]->slot;
}

TEST_F(Pools, OwnBuffersByDefault) {
    Square(1, -2, 0, 0);
    Square(2, 2, 0, 0);
    Sync();
    EXPECT_EQ(P().vertices.size(), 2u);
    EXPECT_EQ(SlotOf(1).vertices.lock()->capacity, 6u);
    DeleteObject(1);
    EXPECT_EQ(P().vertices.size(), 1u);
}

TEST_F(Pools, SharedMeshesPlacedAgainWhenOneGoes) {
    SetGlobalObjectCreation(1);
    for (int o = 1; o <= 3; ++o) Square(o, float(o) * 3 - 6, 0, 0);
    Sync();
    Screen three = ReadScreen();
    ASSERT_EQ(P().vertices.size(), 1u);
    for (int o = 1; o <= 3; ++o) {
        EXPECT_EQ(SlotOf(o).vertices.lock(), P().vertices.front()) << o;
        EXPECT_EQ(SlotOf(o).firstVertex, uint32_t(o - 1) * 6) << o;
    }
    DeleteObject(2);
    EXPECT_TRUE(P().vertices.empty());  // its whole buffer went
    Square(2, 0, 0, 0);
    Sync();
    EXPECT_EQ(P().vertices.size(), 1u);
    EXPECT_EQ(SlotOf(1).firstVertex, 0u);
    EXPECT_EQ(SlotOf(3).firstVertex, 6u);
    EXPECT_EQ(SlotOf(2).firstVertex, 12u);
    EXPECT_TRUE(ReadScreen() == three);
    SetGlobalObjectCreation(0);
}

TEST_F(Pools, ChangedVerticesLockEachBufferOnce) {
    SetGlobalObjectCreation(1);
    for (int o = 1; o <= 3; ++o) Square(o, float(o) * 3 - 6, 0, 0);
    Sync();
    for (int frame = 0; frame < 2; ++frame) {
        for (int o = 1; o <= 3; ++o) ScrollObjectTexture(o, 0.25f, 0);
        int before = P().locks;
        Sync();
        EXPECT_EQ(P().locks - before, 1);
    }
    int before = P().locks;
    Sync();
    EXPECT_EQ(P().locks, before);  // nothing changed: no lock
    SetGlobalObjectCreation(0);
}

// A strip of thin triangles across the view, or a fan round the middle, of `count`
// triangles: vertices enough to need batches.
void MakeLongMesh(int object, uint32_t type, uint32_t count) {
    std::vector<TexturedVertex> v;
    for (uint32_t i = 0; i < count + 2; ++i) {
        float t = float(i) / float(count + 1);
        if (type == render::kTriangleFan) {
            float a = -t * 6.2831853f, r = i == 0 ? 0 : 3 + 2 * float(i % 2);
            v.push_back({r * std::cos(a), r * std::sin(a), 0, 0, 0, -1, 0, 0});
        } else {
            v.push_back({t * 12 - 6, i % 2 ? 2.0f : -2.0f, 0, 0, 0, -1, 0, 0});
        }
    }
    // The vertex count of a list is a multiple of 3: padded, the draw count says the rest.
    while (v.size() % 3) v.push_back(v.back());
    objects::MeshFromTriangles(9, kTexturedFormat, reinterpret_cast<uint8_t*>(v.data()),
                               v.size() * sizeof v[0]);
    MakeObject(object, 9, 0);
    SetObjectLight(object, 0);
    objects::MeshRecord& m = *objects::S().objects.Find(object)->meshes[0];
    m.primitiveType = type;
    m.drawPrimitiveCount = count;
}

TEST_F(Pools, BatchesWhereTheDeviceRefusesALargeDraw) {
    struct Case {
        const char* what;
        uint32_t type, triangles, draws;
    };
    // A strip's batches keep an even count; a fan's keep their hub.
    for (Case c : {Case{"list", render::kTriangleList, 40000, 2},
                   Case{"strip", render::kTriangleStrip, 30001, 2},
                   Case{"fan", render::kTriangleFan, 30001, 2}}) {
        if (c.type == render::kTriangleList) {
            std::vector<TexturedVertex> v;
            for (uint32_t t = 0; t < c.triangles; ++t) {
                float x = float(t % 200) / 20 - 5, y = float(t / 200) / 40 - 2.5f;
                v.push_back({x, y + 0.05f, 0, 0, 0, -1, 0, 0});
                v.push_back({x + 0.05f, y + 0.05f, 0, 0, 0, -1, 0, 0});
                v.push_back({x, y, 0, 0, 0, -1, 0, 0});
            }
            objects::MeshFromTriangles(9, kTexturedFormat, reinterpret_cast<uint8_t*>(v.data()),
                                       v.size() * sizeof v[0]);
            MakeObject(1, 9, 0);
            SetObjectLight(1, 0);
        } else {
            MakeLongMesh(1, c.type, c.triangles);
        }
        Sync();
        Screen whole = ReadScreen();
        EXPECT_EQ(GetCoreData()->secondCounter, 1) << c.what;
        render::testing::RefuseDrawsAbove(Device(), 30000);
        Sync();
        render::testing::RefuseDrawsAbove(Device(), 0);
        EXPECT_EQ(GetCoreData()->secondCounter, int(c.draws)) << c.what;
        EXPECT_EQ(GetCoreData()->polygonCounter, int(c.triangles)) << c.what;
        EXPECT_FALSE(Lit(whole).Empty()) << c.what;
        EXPECT_TRUE(ReadScreen() == whole) << c.what;
        DeleteObject(1);
    }
}

// An indexed square placed after 70,002 vertices of a shared buffer: its indices stay as
// stored and the draw adds its first vertex.
TEST_F(Pools, IndexedMeshPastVertex65535) {
    SetGlobalObjectCreation(1);
    std::vector<TexturedVertex> v(70002, TexturedVertex{0, 0, 50, 0, 0, -1, 0, 0});
    objects::MeshFromTriangles(9, kTexturedFormat, reinterpret_cast<uint8_t*>(v.data()),
                               v.size() * sizeof v[0]);
    MakeObject(1, 9, 0);
    MakeObject(2, 1, 0);
    MakeObjectFromFormat(2, kTexturedFormat, 4, 6);
    SetObjectLight(2, 0);
    LockVertexDataForLimb(2, 0);
    const float corners[4][2] = {{-1, 1}, {1, 1}, {-1, -1}, {1, -1}};
    for (int i = 0; i < 4; ++i) {
        SetVertexDataPosition(i, corners[i][0], corners[i][1], 0);
        SetVertexDataNormals(i, 0, 0, -1);
    }
    const int indices[6] = {0, 1, 2, 1, 3, 2};
    for (int i = 0; i < 6; ++i) SetIndexData(i, indices[i]);
    UnlockVertexData();
    Sync();
    EXPECT_EQ(SlotOf(2).firstVertex, 70002u);
    EXPECT_EQ(SlotOf(2).vertices.lock(), SlotOf(1).vertices.lock());
    Bounds b = Lit(ReadScreen());
    ASSERT_FALSE(b.Empty());
    EXPECT_NEAR((b.left + b.right) / 2, 320, 2);
    EXPECT_NEAR((b.top + b.bottom) / 2, 240, 2);
    SetGlobalObjectCreation(0);
}

}  // namespace
}  // namespace nk::testing
