// Object tests start from an empty object bank and no meshes 1 to 10.
#pragma once
#include <cstdint>

#include "engine/nerik.h"
#include "engine/objects/services.h"
#include "tests/support/engine_fixture.h"

namespace nk::testing {

class ObjectTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        DeleteObjects(1, 100);
        for (int m = 1; m <= 10; ++m)
            if (MeshExist(m)) DeleteMesh(m);
        gErrorCell = 0;
    }
    // Bank mesh `mesh`: the triangle (0, 0, 0), (1, 0, 0), (0, 1, 0) facing -z.
    static void MakeTriangleMesh(int mesh) {
        struct V {
            float x, y, z, nx, ny, nz, u, v;
        } tri[3] = {
            {0, 0, 0, 0, 0, -1, 0, 0}, {1, 0, 0, 0, 0, -1, 0, 0}, {0, 1, 0, 0, 0, -1, 0, 0}};
        ASSERT_TRUE(
            objects::MeshFromTriangles(mesh, 0x112, reinterpret_cast<uint8_t*>(tri), sizeof tri));
    }
};

}  // namespace nk::testing
