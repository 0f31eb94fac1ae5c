// The text tests draw on the started engine, each from the default font.
#pragma once
#include "engine/text/text.h"
#include "tests/support/engine_fixture.h"

namespace nk::testing {

class TextTest : public EngineTest {
  protected:
    void SetUp() override {
        SetTextFont("Fixedsys");
        SetTextSize(12);
        SetTextToNormal();
        SetTextTransparent();
        EngineTest::SetUp();
    }
};

}  // namespace nk::testing
