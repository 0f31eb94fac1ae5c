// The started engine with no matrices, and ways to read back what a matrix holds.
#pragma once
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/c_random.h"
#include "engine/image/services.h"
#include "engine/matrix/state.h"
#include "engine/nerik.h"
#include "tests/support/engine_fixture.h"

namespace nk::testing {

// MatrixTest starts each test with camera automation off, matrices 1 to 20 deleted, the memory
// limit at the default and the error cell cleared. TearDown only puts the limit back, so a test
// that lowers it cannot affect the next one.
class MatrixTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        // A skip or fatal failure in the engine's own setup leaves no engine to prepare, so the
        // rest is not run.
        if (IsSkipped() || HasFatalFailure()) return;
        AutoCamOff();
        // Only numbers 1 to 20 are cleared; a matrix with a higher number would survive from an
        // earlier test.
        for (int m = 1; m <= 20; ++m)
            if (MatrixExist(m)) DeleteMatrix(m);
        matrix::S().memoryLimit = kLimit;
        gErrorCell = 0;
    }
    void TearDown() override { matrix::S().memoryLimit = kLimit; }

    static constexpr uint64_t kLimit = matrix::kDefaultMemoryLimit;

    // The bank's lookup is dereferenced without a check, so the matrix must exist.
    static matrix::MatrixRecord& Record(int number) { return *matrix::S().bank.Find(number); }

    // The vertex buffer as UpdateMatrix left it.
    static std::vector<matrix::MatrixVertex> Vertices(int number) {
        matrix::MatrixRecord& m = Record(number);
        // Four vertices per tile, so an 8 x 8 tile matrix reads 256.
        std::vector<matrix::MatrixVertex> v(size_t(m.Tiles() * 4));
        void* p = nullptr;
        EXPECT_EQ(m.vertices->Lock(0, 0, &p, render::kLockReadOnly), render::kOk);
        // If the lock fails, the vector keeps its zero-initialised vertices and the expectation
        // above records the failure.
        if (p) std::copy_n(static_cast<const matrix::MatrixVertex*>(p), v.size(), v.data());
        m.vertices->Unlock();
        return v;
    }

    // Image `image`, width x height, each texel from f(x, y) as ARGB.
    template <typename F>
    static void MakePatternImage(int image, int width, int height, F f) {
        render::Texture* t = image::CreateBlankImage(image, width, height);
        // An ASSERT in a void helper returns only from the helper, so the calling test goes on.
        ASSERT_NE(t, nullptr);
        render::LockedRect r{};
        ASSERT_EQ(t->LockRect(0, &r, nullptr, 0), render::kOk);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(r.bits) + y * r.pitch)[x] =
                    f(x, y);
        t->UnlockRect(0);
    }
};

}  // namespace nk::testing
