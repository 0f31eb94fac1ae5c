// The sprite module over the image module on a real render device, constructed in
// the core's order, with helpers to make pictures and read the back buffer.
#pragma once
#include "../image/fixture.h"
#include "engine/sprite/services.h"
#include "engine/sprite/sprite.h"
#include "engine/sprite/state.h"

namespace nk::test {

class SpriteTest : public ImageTest {
  protected:
    void SetUp() override {
        ImageTest::SetUp();
        // Module settings start as in a fresh program.
        sprite::SpriteState& st = sprite::State();
        st.backdropMode = 0;
        st.automaticBackdrop = true;
        st.smoothFiltering = false;
        ModuleEntries& m = Entries().module[kModuleSprite];
        ASSERT_NE(m.Constructor, nullptr);
        m.Constructor();
        m.PassCoreData(GetCoreData());
        m.SetErrorHandler(&cell);
    }
    void TearDown() override {
        Call(Entries().module[kModuleSprite].Destructor);
        ImageTest::TearDown();
    }

    // Loads a w x h picture of one colour (or the given bitmap) as an image.
    void MakeImage(int image, const picture::Bitmap& b, const char* name) {
        LoadImage(Write(name, b, picture::FileFormat::kBmp).c_str(), image);
        ASSERT_EQ(TakeError(), 0);
    }
    void MakeImage(int image, int w, int h, uint32_t colour) {
        std::string name = "img" + std::to_string(image) + ".bmp";
        MakeImage(image, picture::Bitmap(w, h, colour), name.c_str());
    }

    // One frame of the sprite pass drawn over a back buffer cleared to `clear`.
    picture::Bitmap Frame(uint32_t clear = 0xFF000000) {
        device_->Clear(0, nullptr, render::kClearTarget, clear, 1.0f, 0);
        device_->BeginScene();
        sprite::SpritePass();
        device_->EndScene();
        picture::Bitmap out;
        EXPECT_EQ(picture::ReadSurface(back_, nullptr, out), render::kOk);
        return out;
    }
};

}  // namespace nk::test
