// The started engine (tests/support/engine_fixture.h) for bitmap and 2D drawing
// tests: each test also starts with no bitmaps, new bitmaps in the screen's
// format, the screen current and black, and white ink.
#pragma once
#include <vector>

#include "engine/bitmap/bitmap.h"
#include "engine/bitmap/state.h"
#include "engine/drawing/drawing.h"
#include "tests/support/engine_fixture.h"

namespace nk::testing {

class DrawingTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        if (IsSkipped()) return;
        std::vector<int> numbers;
        for (auto& [number, record] : bitmap::State().bank)
            if (number != 0) numbers.push_back(number);
        for (int n : numbers) DeleteBitmap(n);
        SetBitmapFormat(-1);
        SetCurrentBitmap(0);
        Ink(0xFFFFFFFF, 0);
        Cls(0);
        gErrorCell = 0;
    }
};

}  // namespace nk::testing
