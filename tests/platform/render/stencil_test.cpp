// The stencil buffer: every function and operation with reference, read and write masks
// and two-sided operations as a table; then shadow volumes counted in the stencil
// buffer (one-sided in two passes, two-sided in one, and counting depth failures) and
// shown by a masked full-screen quad, as a golden image.
#include "engine/platform/render/raster/pipeline.h"
#include "tests/platform/render/fixture.h"

namespace nk::render::test {
namespace {

// A 4 x 4 target that PixelsWithStencil reads back through its stencil values. Lighting is off and
// nothing is culled, so mirrored, counter-clockwise quads still reach the stencil test.
class Stencil : public DeviceTest {
  protected:
    void SetUp() override {
        Open(4, 4, kFormatX8R8G8B8, true);
        device_->SetRenderState(kRsLighting, 0);
        device_->SetRenderState(kRsCullMode, kCullNone);
    }
    // True only when all 16 pixels of the 4 x 4 target hold `value`.
    bool StencilIs(uint32_t value) { return PixelsWithStencil(value) == 16; }
    // How many pixels' stencil value equals `value`, through an equal test.
    int PixelsWithStencil(uint32_t value) {
        // The probe turns depth off so the case's depth contents cannot hide pixels, and two-sided
        // mode off so only one set of operations applies. All three operations keep, so reading
        // the stencil never changes it. These states stay set afterwards, and callers re-set what
        // they need.
        device_->SetRenderState(kRsZEnable, kZbFalse);
        device_->SetRenderState(kRsTwoSidedStencilMode, 0);
        device_->SetRenderState(kRsStencilEnable, 1);
        device_->SetRenderState(kRsStencilFunc, kCmpEqual);
        device_->SetRenderState(kRsStencilRef, value);
        device_->SetRenderState(kRsStencilMask, 0xFF);
        for (uint32_t op : {kRsStencilFail, kRsStencilZFail, kRsStencilPass})
            device_->SetRenderState(op, kStencilKeep);
        // The colour is cleared first, so only pixels the probe draws count as green.
        device_->Clear(0, nullptr, kClearTarget, 0xFF000000, 1.0f, 0);
        ScreenRect(device_, 0, 0, 4, 4, 0.5f, 0xFF00FF00);
        int count = 0;
        for (uint32_t p : Pixels()) count += (p & 0xFFFFFF) == 0x00FF00;
        return count;
    }
};

TEST_F(Stencil, FunctionsOperationsMasksAndFaces) {
    // kCw draws a clockwise quad. The two counter-clockwise faces draw the mirrored quad, with
    // two-sided mode on or off.
    enum Face { kCw, kCcwTwoSided, kCcwOneSided };
    struct Case {
        const char* name;
        // Worked read mask: reference 0x15 & 0x0F = 0x05 and stored 0x25 & 0x0F = 0x05, so the
        // equal test passes and keep leaves 0x25.
        uint32_t stored, ref, readMask, writeMask, func;
        uint32_t fail, zFail, pass;
        // Clears the depth to 0.25, so the quad drawn at 0.5 lies behind it and takes the
        // depth-fail operation.
        bool depthFails;
        Face face;
        bool drawn;
        // The stencil value expected afterwards. For write mask 0xF0, replacing 0x12 with
        // reference 0xAB gives (0xAB & 0xF0) | (0x12 & 0x0F) = 0xA2. With mask 0x0F, inverting
        // 0x12 to 0xED gives 0x0D | 0x10 = 0x1D.
        uint32_t after;
    } cases[] = {
        // The test is reference (op) stored value.
        {"never", 5, 5, 0xFF, 0xFF, kCmpNever, kStencilZero, 1, 1, false, kCw, false, 0},
        {"always", 5, 9, 0xFF, 0xFF, kCmpAlways, 1, 1, kStencilReplace, false, kCw, true, 9},
        {"less passes", 6, 5, 0xFF, 0xFF, kCmpLess, 1, 1, kStencilZero, false, kCw, true, 0},
        {"less fails", 5, 5, 0xFF, 0xFF, kCmpLess, kStencilIncr, 1, 1, false, kCw, false, 6},
        {"equal passes", 5, 5, 0xFF, 0xFF, kCmpEqual, 1, 1, kStencilIncr, false, kCw, true, 6},
        {"equal fails", 4, 5, 0xFF, 0xFF, kCmpEqual, kStencilDecr, 1, 1, false, kCw, false, 3},
        {"less-equal passes", 5, 5, 0xFF, 0xFF, kCmpLessEqual, 1, 1, kStencilZero, false, kCw, true,
         0},
        {"less-equal fails", 4, 5, 0xFF, 0xFF, kCmpLessEqual, kStencilZero, 1, 1, false, kCw, false,
         0},
        {"greater passes", 4, 5, 0xFF, 0xFF, kCmpGreater, 1, 1, kStencilZero, false, kCw, true, 0},
        {"greater fails", 5, 5, 0xFF, 0xFF, kCmpGreater, kStencilZero, 1, 1, false, kCw, false, 0},
        {"not-equal passes", 4, 5, 0xFF, 0xFF, kCmpNotEqual, 1, 1, kStencilZero, false, kCw, true,
         0},
        {"not-equal fails", 5, 5, 0xFF, 0xFF, kCmpNotEqual, kStencilZero, 1, 1, false, kCw, false,
         0},
        {"greater-equal passes", 5, 5, 0xFF, 0xFF, kCmpGreaterEqual, 1, 1, kStencilZero, false, kCw,
         true, 0},
        {"greater-equal fails", 6, 5, 0xFF, 0xFF, kCmpGreaterEqual, kStencilZero, 1, 1, false, kCw,
         false, 0},
        // Operations on passing.
        {"keep", 7, 1, 0xFF, 0xFF, kCmpAlways, 1, 1, kStencilKeep, false, kCw, true, 7},
        {"increment saturates", 255, 1, 0xFF, 0xFF, kCmpAlways, 1, 1, kStencilIncrSat, false, kCw,
         true, 255},
        {"increment saturating", 7, 1, 0xFF, 0xFF, kCmpAlways, 1, 1, kStencilIncrSat, false, kCw,
         true, 8},
        {"decrement saturates", 0, 1, 0xFF, 0xFF, kCmpAlways, 1, 1, kStencilDecrSat, false, kCw,
         true, 0},
        {"decrement saturating", 8, 1, 0xFF, 0xFF, kCmpAlways, 1, 1, kStencilDecrSat, false, kCw,
         true, 7},
        {"invert", 0x0F, 1, 0xFF, 0xFF, kCmpAlways, 1, 1, kStencilInvert, false, kCw, true, 0xF0},
        {"increment wraps", 255, 1, 0xFF, 0xFF, kCmpAlways, 1, 1, kStencilIncr, false, kCw, true,
         0},
        {"decrement wraps", 0, 1, 0xFF, 0xFF, kCmpAlways, 1, 1, kStencilDecr, false, kCw, true,
         255},
        // Depth failures take the depth-fail operation; a stencil failure comes first.
        {"depth fails", 3, 1, 0xFF, 0xFF, kCmpAlways, 1, kStencilIncr, kStencilZero, true, kCw,
         false, 4},
        {"stencil before depth", 3, 9, 0xFF, 0xFF, kCmpNever, kStencilReplace, kStencilZero, 1,
         true, kCw, false, 9},
        // Masks: the test sees only the read-mask bits, writes change only write-mask bits.
        {"read mask", 0x25, 0x15, 0x0F, 0xFF, kCmpEqual, 1, 1, kStencilKeep, false, kCw, true,
         0x25},
        {"read mask on the reference", 0x05, 0x15, 0x0F, 0xFF, kCmpEqual, 1, 1, kStencilKeep, false,
         kCw, true, 0x05},
        {"write mask", 0x12, 0xAB, 0xFF, 0xF0, kCmpAlways, 1, 1, kStencilReplace, false, kCw, true,
         0xA2},
        {"write mask on a failure", 0x12, 0xAB, 0xFF, 0x0F, kCmpNever, kStencilInvert, 1, 1, false,
         kCw, false, 0x1D},
        // A negative reference is its low bits (shadow layers count below zero).
        {"negative reference", 255, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, kCmpEqual, 1, 1,
         kStencilZero, false, kCw, true, 0},
        // Counter-clockwise faces take their own operations only in two-sided mode.
        {"two-sided back face", 5, 1, 0xFF, 0xFF, kCmpAlways, 1, 1, kStencilDecr, false,
         kCcwTwoSided, true, 6},
        {"two-sided front face", 5, 1, 0xFF, 0xFF, kCmpAlways, 1, 1, kStencilDecr, false, kCw, true,
         4},
        {"one-sided back face", 5, 1, 0xFF, 0xFF, kCmpAlways, 1, 1, kStencilDecr, false,
         kCcwOneSided, true, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The clear writes the case's starting stencil value into every pixel, and the depth used
        // by depthFails.
        device_->Clear(0, nullptr, kClearTarget | kClearZBuffer | kClearStencil, 0xFF000000,
                       c.depthFails ? 0.25f : 1.0f, c.stored);
        device_->SetRenderState(kRsZEnable, kZbTrue);
        device_->SetRenderState(kRsStencilEnable, 1);
        device_->SetRenderState(kRsStencilFunc, c.func);
        device_->SetRenderState(kRsStencilRef, c.ref);
        device_->SetRenderState(kRsStencilMask, c.readMask);
        device_->SetRenderState(kRsStencilWriteMask, c.writeMask);
        device_->SetRenderState(kRsStencilFail, c.fail);
        device_->SetRenderState(kRsStencilZFail, c.zFail);
        device_->SetRenderState(kRsStencilPass, c.pass);
        // The other face's operations count the other way, so a mix-up shows.
        device_->SetRenderState(kRsTwoSidedStencilMode, c.face != kCcwOneSided);
        device_->SetRenderState(kRsCcwStencilFunc, kCmpAlways);
        device_->SetRenderState(kRsCcwStencilFail, kStencilKeep);
        device_->SetRenderState(kRsCcwStencilZFail, kStencilKeep);
        device_->SetRenderState(kRsCcwStencilPass, kStencilIncr);
        if (c.face == kCw) {
            ScreenRect(device_, 0, 0, 4, 4, 0.5f, 0xFFFFFFFF);
        } else {
            // Swapping the x corners mirrors the quad and reverses its winding.
            ScreenRect(device_, 4, 0, 0, 4, 0.5f, 0xFFFFFFFF);  // mirrored: counter-clockwise
        }
        // The colour was cleared to black, so white means the quad passed both the stencil and the
        // depth test.
        EXPECT_EQ(PixelAt(1, 2), c.drawn ? 0xFFFFFFFFu : 0xFF000000u);
        device_->SetRenderState(kRsStencilWriteMask, 0xFF);
        EXPECT_TRUE(StencilIs(c.after));
    }
}

// Pixels the alpha test drops reach neither the stencil nor the depth buffer.
TEST_F(Stencil, AlphaTestedPixelsLeaveStencilAndDepth) {
    // 0x40 fails the greater-than-0x80 alpha test and 0xC0 passes it. The stencil starts at 5 and
    // only a kept quad increments it, to 6.
    for (uint32_t alpha : {0x40u, 0xC0u}) {
        SCOPED_TRACE(alpha);
        bool kept = alpha > 0x80;
        device_->Clear(0, nullptr, kClearZBuffer | kClearStencil, 0, 1.0f, 5);
        device_->SetRenderState(kRsAlphaTestEnable, 1);
        device_->SetRenderState(kRsAlphaFunc, kCmpGreater);
        device_->SetRenderState(kRsAlphaRef, 0x80);
        device_->SetRenderState(kRsZEnable, kZbTrue);
        device_->SetRenderState(kRsZWriteEnable, 1);
        device_->SetRenderState(kRsStencilEnable, 1);
        device_->SetRenderState(kRsStencilFunc, kCmpAlways);
        device_->SetRenderState(kRsStencilPass, kStencilIncr);
        // The alpha comes from the vertex diffuse, so the quad's alpha byte is what the alpha test
        // sees.
        device_->SetTextureStageState(0, kTssAlphaOp, kTopSelectArg1);
        device_->SetTextureStageState(0, kTssAlphaArg1, kTaDiffuse);
        ScreenRect(device_, 0, 0, 4, 4, 0.25f, alpha << 24 | 0xFFFFFF);
        device_->SetRenderState(kRsAlphaTestEnable, 0);
        EXPECT_TRUE(StencilIs(kept ? 6 : 5));
        // The depth is 0.25 only where the quad was kept.
        device_->SetRenderState(kRsStencilEnable, 0);
        device_->SetRenderState(kRsZEnable, kZbTrue);
        device_->SetRenderState(kRsZFunc, kCmpLess);
        device_->Clear(0, nullptr, kClearTarget, 0xFF000000, 1.0f, 0);
        ScreenRect(device_, 0, 0, 4, 4, 0.5f, 0xFFFFFFFF);
        // Under a less-than test the quad at 0.5 is hidden where the dropped-or-kept quad wrote
        // 0.25. Where it was dropped the depth stayed 1, so the white quad shows.
        EXPECT_EQ(PixelAt(2, 2), kept ? 0xFF000000u : 0xFFFFFFFFu);
        device_->SetRenderState(kRsZFunc, kCmpLessEqual);
    }
}

// Edges and corners drawn for a triangle's wireframe or point fill count as its face.
TEST_F(Stencil, WireframeAndPointsTakeTheirTriangleFace) {
    for (uint32_t fill : {kFillWireframe, kFillPoint}) {
        for (bool clockwise : {true, false}) {
            SCOPED_TRACE(::testing::Message() << "fill " << fill << ", clockwise " << clockwise);
            device_->Clear(0, nullptr, kClearZBuffer | kClearStencil, 0, 1.0f, 5);
            device_->SetRenderState(kRsZEnable, kZbFalse);
            device_->SetRenderState(kRsStencilEnable, 1);
            // The clockwise face decrements 5 to 4 and the counter-clockwise face increments it to
            // 6, so the value shows which face each edge or point pixel took.
            device_->SetRenderState(kRsTwoSidedStencilMode, 1);
            device_->SetRenderState(kRsStencilFunc, kCmpAlways);
            device_->SetRenderState(kRsStencilPass, kStencilDecr);
            device_->SetRenderState(kRsCcwStencilFunc, kCmpAlways);
            device_->SetRenderState(kRsCcwStencilPass, kStencilIncr);
            device_->SetRenderState(kRsFillMode, fill);
            ScreenVertex v[3] = {{0, 0, 0.5f, 1, 0xFFFFFFFF},
                                 {3, 0, 0.5f, 1, 0xFFFFFFFF},
                                 {0, 3, 0.5f, 1, 0xFFFFFFFF}};
            // Swapping two vertices reverses the triangle's winding.
            if (!clockwise) std::swap(v[1], v[2]);
            device_->SetFVF(kScreenFvf);
            ASSERT_EQ(device_->DrawPrimitiveUP(kTriangleList, 1, v, sizeof(ScreenVertex)), kOk);
            // The probe quad needs solid fill to cover every pixel.
            device_->SetRenderState(kRsFillMode, kFillSolid);
            // Wireframe and point fill touch only some pixels, so the test asks for some pixels at
            // the face's value and none at the other face's.
            EXPECT_GT(PixelsWithStencil(clockwise ? 4 : 6), 0);
            EXPECT_EQ(PixelsWithStencil(clockwise ? 6 : 4), 0);
        }
    }
}

// A 16 x 16 target with lighting off, so the vertex colours appear unchanged.
class ShadowVolume : public DeviceTest {
  protected:
    void SetUp() override {
        Open(16, 16, kFormatX8R8G8B8, true);
        device_->SetRenderState(kRsLighting, 0);
        EyeAtOrigin(device_);
    }
    void DrawList(const std::vector<ColorVertex>& v) {
        device_->SetFVF(kColorFvf);
        ASSERT_EQ(device_->DrawPrimitiveUP(kTriangleList, uint32_t(v.size() / 3), v.data(),
                                           sizeof(ColorVertex)),
                  kOk);
    }
    // A grey wall filling the view at z = 8 and a blue card in front of the volume.
    void Scene() {
        // Culling counter-clockwise triangles keeps only the faces wound the other way, so
        // AddQuad's vertex order decides which side shows.
        device_->SetRenderState(kRsCullMode, kCullCounterClockwise);
        std::vector<ColorVertex> v;
        AddQuad(v, {-8, -8, 8, 0xFF808080}, {-8, 8, 8, 0xFF808080}, {8, 8, 8, 0xFF808080},
                {8, -8, 8, 0xFF808080});
        // The card spans x −2..0.25 and y −2..0, covering the lower-left part of the view.
        AddQuad(v, {-2, -2, 2, 0xFF0000FF}, {-2, 0, 2, 0xFF0000FF}, {0.25f, 0, 2, 0xFF0000FF},
                {0.25f, -2, 2, 0xFF0000FF});
        DrawList(v);
    }
};

TEST_F(ShadowVolume, CountedVolumeMasksTheShadowedWall) {
    const std::vector<ColorVertex> volume = BoxFaces(-1.2f, -1.2f, 4, 2.8f, 2.8f, 10, 0xFFFFFFFF);
    enum Method { kOneSidedTwoPasses, kTwoSidedDepthPass, kTwoSidedDepthFail };
    // Grey wall, blue card, and the dark grey that the masked quad writes where the count is not
    // zero.
    const std::map<uint32_t, char> legend = {{0x808080, '.'}, {0x0000FF, 'o'}, {0x202020, '#'}};
    // No '#' falls on the card's pixels: both volume faces there lie behind the card in depth, so
    // their counts cancel or never run and the stencil stays 0.
    const char* want =
        "................\n"
        "................\n"
        "................\n"
        "................\n"
        "................\n"
        "................\n"
        ".......####.....\n"
        ".......####.....\n"
        "ooooooooo##.....\n"
        "ooooooooo##.....\n"
        "ooooooooo.......\n"
        "ooooooooo.......\n"
        "ooooooooo.......\n"
        "ooooooooo.......\n"
        "ooooooooo.......\n"
        "ooooooooo.......\n";
    // Each method runs three times: one worker thread, two threads, and two threads with fast
    // paths off. All three must match the same image.
    for (Method method : {kOneSidedTwoPasses, kTwoSidedDepthPass, kTwoSidedDepthFail}) {
        for (int run = 0; run < 3; ++run) {
            int threads = run == 0 ? 1 : 2;
            bool fast = run != 2;
            SCOPED_TRACE(::testing::Message() << "method " << method << ", threads " << threads
                                              << ", fast paths " << fast);
            testing::SetWorkerThreads(device_, threads);
            testing::SetFastPaths(device_, fast);
            device_->Clear(0, nullptr, kClearTarget | kClearZBuffer | kClearStencil, 0xFF000000,
                           1.0f, 0);
            // The scene writes depth so the volume faces can be tested against the wall and the
            // card.
            device_->SetRenderState(kRsZWriteEnable, 1);
            Scene();

            // The volume only counts: no depth or colour writes.
            device_->SetRenderState(kRsZWriteEnable, 0);
            device_->SetRenderState(kRsColorWriteEnable, 0);
            device_->SetRenderState(kRsStencilEnable, 1);
            device_->SetRenderState(kRsStencilFunc, kCmpAlways);
            device_->SetRenderState(kRsStencilRef, 1);
            device_->SetRenderState(kRsStencilFail, kStencilKeep);
            device_->SetRenderState(kRsCcwStencilFunc, kCmpAlways);
            device_->SetRenderState(kRsCcwStencilFail, kStencilKeep);
            switch (method) {
                // Depth-pass counting in two draws. The faces that survive counter-clockwise
                // culling increment where they are in front of the scene, then the
                // counter-clockwise faces decrement. A wall pixel inside the volume ends at 1 and
                // one outside at 0.
                case kOneSidedTwoPasses:
                    device_->SetRenderState(kRsTwoSidedStencilMode, 0);
                    device_->SetRenderState(kRsStencilZFail, kStencilKeep);
                    device_->SetRenderState(kRsCullMode, kCullCounterClockwise);
                    device_->SetRenderState(kRsStencilPass, kStencilIncr);
                    DrawList(volume);
                    device_->SetRenderState(kRsCullMode, kCullClockwise);
                    device_->SetRenderState(kRsStencilPass, kStencilDecr);
                    DrawList(volume);
                    break;
                // The same depth-pass count in one draw: clockwise faces increment and
                // counter-clockwise faces decrement.
                case kTwoSidedDepthPass:
                    device_->SetRenderState(kRsTwoSidedStencilMode, 1);
                    device_->SetRenderState(kRsCullMode, kCullNone);
                    device_->SetRenderState(kRsStencilZFail, kStencilKeep);
                    device_->SetRenderState(kRsStencilPass, kStencilIncr);
                    device_->SetRenderState(kRsCcwStencilZFail, kStencilKeep);
                    device_->SetRenderState(kRsCcwStencilPass, kStencilDecr);
                    DrawList(volume);
                    break;
                // Counts where faces fail depth instead. Behind the wall, the counter-clockwise
                // face increments a shadowed pixel to 1; on the card both faces fail and the
                // wrapping increment and decrement cancel in either order.
                case kTwoSidedDepthFail:
                    device_->SetRenderState(kRsTwoSidedStencilMode, 1);
                    device_->SetRenderState(kRsCullMode, kCullNone);
                    device_->SetRenderState(kRsStencilZFail, kStencilDecr);
                    device_->SetRenderState(kRsStencilPass, kStencilKeep);
                    device_->SetRenderState(kRsCcwStencilZFail, kStencilIncr);
                    device_->SetRenderState(kRsCcwStencilPass, kStencilKeep);
                    DrawList(volume);
                    break;
            }

            // The shadow where the count is not zero.
            device_->SetRenderState(kRsColorWriteEnable, 0xF);
            device_->SetRenderState(kRsCullMode, kCullNone);
            device_->SetRenderState(kRsTwoSidedStencilMode, 0);
            // With depth off, the full-screen quad is decided by the stencil alone and writes no
            // depth.
            device_->SetRenderState(kRsZEnable, kZbFalse);
            // A not-equal-to-zero test shades both positive counts and counts that wrapped below
            // zero.
            device_->SetRenderState(kRsStencilFunc, kCmpNotEqual);
            device_->SetRenderState(kRsStencilRef, 0);
            device_->SetRenderState(kRsStencilPass, kStencilKeep);
            device_->SetRenderState(kRsStencilZFail, kStencilKeep);
            ScreenRect(device_, 0, 0, 16, 16, 0.0f, 0xFF202020);
            // Depth on and stencil off restore the state for the next run's Scene.
            device_->SetRenderState(kRsZEnable, kZbTrue);
            device_->SetRenderState(kRsStencilEnable, 0);
            // Mask turns each pixel into its legend character, so the image compares as text.
            EXPECT_EQ(Mask(Pixels(), 16, legend), want);
        }
    }
}

}  // namespace
}  // namespace nk::render::test
