// The depth buffer: every function with depth writes on and off in each depth format,
// depth bias and slope-scaled depth bias as equations, and two coplanar quads whose
// z-fighting the bias resolves.
#include "tests/platform/render/fixture.h"

namespace nk::render::test {
namespace {

class Depth : public DeviceTest {
  protected:
    void SetUp() override {
        Open(4, 4);
        device_->SetRenderState(kRsLighting, 0);
        device_->SetRenderState(kRsCullMode, kCullNone);
    }
    // Whether every pixel of the 4 x 4 quad at depth z (or the given quad) is drawn.
    bool Drawn(const ScreenVertex* quad) {
        device_->Clear(0, nullptr, kClearTarget, 0xFF000000, 1.0f, 0);
        device_->SetFVF(kScreenFvf);
        EXPECT_EQ(device_->DrawPrimitiveUP(kTriangleStrip, 2, quad, sizeof(ScreenVertex)), kOk);
        std::vector<uint32_t> px = Pixels();
        int lit = 0;
        for (uint32_t p : px) lit += (p & 0xFFFFFF) == 0xFFFFFF;
        EXPECT_TRUE(lit == 0 || lit == int(px.size())) << lit;
        return lit == int(px.size());
    }
    bool Drawn(float z) {
        ScreenVertex v[4] = {{-0.5f, -0.5f, z, 1, 0xFFFFFFFF},
                             {3.5f, -0.5f, z, 1, 0xFFFFFFFF},
                             {-0.5f, 3.5f, z, 1, 0xFFFFFFFF},
                             {3.5f, 3.5f, z, 1, 0xFFFFFFFF}};
        return Drawn(v);
    }
};

TEST_F(Depth, FunctionsAndWritesInEveryFormat) {
    struct Case {
        uint32_t func;
        float z;
        bool drawn;
    } cases[] = {
        {kCmpNever, 0.25f, false},      {kCmpAlways, 0.75f, true},
        {kCmpLess, 0.25f, true},        {kCmpLess, 0.5f, false},
        {kCmpEqual, 0.5f, true},        {kCmpEqual, 0.75f, false},
        {kCmpLessEqual, 0.5f, true},    {kCmpLessEqual, 0.75f, false},
        {kCmpGreater, 0.75f, true},     {kCmpGreater, 0.5f, false},
        {kCmpNotEqual, 0.25f, true},    {kCmpNotEqual, 0.5f, false},
        {kCmpGreaterEqual, 0.5f, true}, {kCmpGreaterEqual, 0.25f, false},
    };
    for (Format format : {kFormatD16, kFormatD16Lockable, kFormatD24S8, kFormatD24X8, kFormatD32}) {
        Surface* depth = nullptr;
        ASSERT_EQ(device_->CreateDepthStencilSurface(4, 4, format, 0, 0, false, &depth), kOk);
        ASSERT_EQ(device_->SetDepthStencilSurface(depth), kOk);
        for (const Case& c : cases) {
            for (bool write : {false, true}) {
                SCOPED_TRACE(::testing::Message() << "format " << format << ", func " << c.func
                                                  << ", z " << c.z << ", write " << write);
                device_->Clear(0, nullptr, kClearZBuffer, 0, 0.5f, 0);
                device_->SetRenderState(kRsZEnable, kZbTrue);
                device_->SetRenderState(kRsZWriteEnable, write);
                device_->SetRenderState(kRsZFunc, c.func);
                EXPECT_EQ(Drawn(c.z), c.drawn);
                // What the buffer holds now: the quad's depth where it was written.
                device_->SetRenderState(kRsZFunc, kCmpEqual);
                device_->SetRenderState(kRsZWriteEnable, 0);
                EXPECT_TRUE(Drawn(c.drawn && write ? c.z : 0.5f));
            }
        }
        // Depth off: drawn whatever the function, nothing written.
        device_->Clear(0, nullptr, kClearZBuffer, 0, 0.5f, 0);
        device_->SetRenderState(kRsZEnable, kZbFalse);
        device_->SetRenderState(kRsZWriteEnable, 1);
        device_->SetRenderState(kRsZFunc, kCmpNever);
        EXPECT_TRUE(Drawn(0.75f));
        device_->SetRenderState(kRsZEnable, kZbTrue);
        device_->SetRenderState(kRsZFunc, kCmpEqual);
        device_->SetRenderState(kRsZWriteEnable, 0);
        EXPECT_TRUE(Drawn(0.5f));
        device_->SetDepthStencilSurface(nullptr);
        depth->Release();
    }
}

// The bias is added to the depth after projection: the constant bias plus the slope bias
// times the larger of |dz/dx| and |dz/dy| of the primitive.
TEST_F(Depth, BiasAndSlopeScaledBias) {
    Surface* depth = nullptr;
    ASSERT_EQ(device_->CreateDepthStencilSurface(4, 4, kFormatD24S8, 0, 0, false, &depth), kOk);
    ASSERT_EQ(device_->SetDepthStencilSurface(depth), kOk);
    device_->SetRenderState(kRsZEnable, kZbTrue);
    // Depth 0.5 + 0.01 per pixel across, 0.02 per pixel down.
    auto at = [](float x, float y) {
        return ScreenVertex{x - 0.5f, y - 0.5f, 0.5f + 0.01f * x + 0.02f * y, 1, 0xFFFFFFFF};
    };
    ScreenVertex sloped[4] = {at(0, 0), at(4, 0), at(0, 4), at(4, 4)};
    struct Case {
        const char* name;
        bool slope;
        float bias, slopeScale;
        bool drawn;
    } cases[] = {
        {"no bias: the same depths do not pass less", true, 0, 0, false},
        {"nearer by the bias", true, -0.001f, 0, true},
        {"farther by the bias", true, 0.001f, 0, false},
        {"nearer by the slope", true, 0, -0.5f, true},
        {"farther by the slope", true, 0, 0.5f, false},
        // The larger slope (0.02 down) counts: -0.75 * 0.02 + 0.012 < 0.
        {"larger slope against the bias", true, 0.012f, -0.75f, true},
        {"bias outweighs the slope", true, 0.016f, -0.75f, false},
        {"no slope on a flat quad", false, 0, -100.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        device_->SetRenderState(kRsDepthBias, 0);
        device_->SetRenderState(kRsSlopeScaleDepthBias, 0);
        device_->SetRenderState(kRsZFunc, kCmpAlways);
        device_->SetRenderState(kRsZWriteEnable, 1);
        device_->Clear(0, nullptr, kClearZBuffer, 0, 1.0f, 0);
        if (c.slope)
            Drawn(sloped);
        else
            Drawn(0.5f);
        device_->SetRenderState(kRsZFunc, kCmpLess);
        device_->SetRenderState(kRsDepthBias, Bits(c.bias));
        device_->SetRenderState(kRsSlopeScaleDepthBias, Bits(c.slopeScale));
        EXPECT_EQ(c.slope ? Drawn(sloped) : Drawn(0.5f), c.drawn);
    }
    device_->SetDepthStencilSurface(nullptr);
    depth->Release();
}

// Untransformed depths land in the viewport's depth range; pre-transformed ones are kept.
TEST_F(Depth, ViewportDepthRange) {
    Surface* depth = nullptr;
    ASSERT_EQ(device_->CreateDepthStencilSurface(4, 4, kFormatD24S8, 0, 0, false, &depth), kOk);
    ASSERT_EQ(device_->SetDepthStencilSurface(depth), kOk);
    device_->SetRenderState(kRsZEnable, kZbTrue);
    struct Case {
        float minZ, maxZ, z, stored;
    } cases[] = {{0, 1, 0.5f, 0.5f},
                 {0.2f, 0.6f, 0.5f, 0.4f},
                 {0.5f, 1, 0.2f, 0.6f},
                 {0, 0.25f, 0.8f, 0.2f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.minZ << ".." << c.maxZ << " z " << c.z);
        device_->Clear(0, nullptr, kClearZBuffer, 0, 1.0f, 0);
        Viewport vp{0, 0, 4, 4, c.minZ, c.maxZ};
        ASSERT_EQ(device_->SetViewport(&vp), kOk);
        // With no transforms, clip space is the world: this quad fills the view.
        ColorVertex quad[4] = {{-1, 1, c.z, 0xFFFFFFFF},
                               {1, 1, c.z, 0xFFFFFFFF},
                               {-1, -1, c.z, 0xFFFFFFFF},
                               {1, -1, c.z, 0xFFFFFFFF}};
        device_->SetFVF(kColorFvf);
        device_->SetRenderState(kRsZFunc, kCmpAlways);
        device_->SetRenderState(kRsZWriteEnable, 1);
        ASSERT_EQ(device_->DrawPrimitiveUP(kTriangleStrip, 2, quad, sizeof(ColorVertex)), kOk);
        device_->SetRenderState(kRsZFunc, kCmpLess);
        device_->SetRenderState(kRsZWriteEnable, 0);
        EXPECT_TRUE(Drawn(c.stored - 0.01f));
        EXPECT_FALSE(Drawn(c.stored + 0.01f));
    }
    device_->SetDepthStencilSurface(nullptr);
    depth->Release();
}

class CoplanarQuads : public DeviceTest {};

// A red quad of a sloping floor, then a green quad of the same plane with other corners
// (so other rounding): without bias the green one wins only here and there; pulled
// nearer by a bias it wins everywhere it covers, with one or two threads.
TEST_F(CoplanarQuads, BiasResolvesZFighting) {
    Open(16, 16, kFormatX8R8G8B8, true);
    device_->SetRenderState(kRsLighting, 0);
    device_->SetRenderState(kRsCullMode, kCullNone);
    EyeAtOrigin(device_);
    // The plane z = 6 + 0.5 x + 0.3 y, facing the eye at a slant.
    auto wall = [](float x, float y, uint32_t color) {
        return ColorVertex{x, y, 6 + 0.5f * x + 0.3f * y, color};
    };
    std::vector<ColorVertex> red, green;
    AddQuad(red, wall(-4, -4, 0xFFFF0000), wall(-4, 4, 0xFFFF0000), wall(4, 4, 0xFFFF0000),
            wall(4, -4, 0xFFFF0000));
    AddQuad(green, wall(-2.3f, -1.9f, 0xFF00FF00), wall(-2.1f, 2.2f, 0xFF00FF00),
            wall(1.7f, 2.1f, 0xFF00FF00), wall(1.9f, -2.3f, 0xFF00FF00));
    const std::map<uint32_t, char> legend = {{0xFF0000, 'r'}, {0x00FF00, 'g'}, {0, '.'}};
    auto draw = [&](float bias, float slopeScale) {
        return Mask(
            PixelsWithOneAndTwoThreads([&] {
                device_->Clear(0, nullptr, kClearTarget | kClearZBuffer, 0xFF000000, 1.0f, 0);
                device_->SetFVF(kColorFvf);
                device_->SetRenderState(kRsDepthBias, 0);
                device_->SetRenderState(kRsSlopeScaleDepthBias, 0);
                device_->DrawPrimitiveUP(kTriangleList, 2, red.data(), sizeof(ColorVertex));
                device_->SetRenderState(kRsDepthBias, Bits(bias));
                device_->SetRenderState(kRsSlopeScaleDepthBias, Bits(slopeScale));
                device_->DrawPrimitiveUP(kTriangleList, 2, green.data(), sizeof(ColorVertex));
            }),
            16, legend);
    };
    const std::string clean =
        "................\n"
        "................\n"
        "..r.............\n"
        "..rrrr..........\n"
        "..rrrrrrrr......\n"
        ".rrrrgrrrrrr....\n"
        ".rrrrgggggrr....\n"
        ".rrrrgggggrr....\n"
        ".rrrrggggggr....\n"
        "rrrrrggggggrr...\n"
        "rrrrrggggggrr...\n"
        "rrrrggggggrrr...\n"
        "rrrrrrrrrrrrr...\n"
        "rrrrrrrrrrrrr...\n"
        "rrrrrrrrrr......\n"
        "rrrrrrrr........\n";
    EXPECT_EQ(draw(-0.0005f, 0), clean);
    EXPECT_EQ(draw(0, -1.0f), clean);
    // Without bias some of the green quad's pixels lose to the red one.
    std::string fighting = draw(0, 0);
    int lost = 0, won = 0;
    for (size_t i = 0; i < clean.size(); ++i) {
        if (clean[i] != 'g') continue;
        lost += fighting[i] == 'r';
        won += fighting[i] == 'g';
    }
    EXPECT_GT(lost, 0);
    EXPECT_GT(won, 0);
}

}  // namespace
}  // namespace nk::render::test
