/*
 * Checks the device's resources and objects rather than its pixels: how formats show through
 * clears and locks, which texture sizes and formats are created, how mip chains halve, what
 * survives a lost device and Reset, state blocks, copies between surfaces and refused shader
 * creation. Most tests use the DeviceTest fixture and open the size they need; where one needs
 * another back-buffer format it tears down, nulls the fixture's pointers and opens again. The
 * RenderSystem tests create their own System and release every object they make.
 */
#include "tests/platform/render/fixture.h"

namespace nk::render::test {
namespace {

using Resources = DeviceTest;

TEST_F(Resources, ClearFillsTheBackBufferInItsFormat) {
    for (Format f : {kFormatX8R8G8B8, kFormatR5G6B5, kFormatA8R8G8B8}) {
        TearDown();
        back_ = nullptr;
        device_ = nullptr;
        system_ = nullptr;
        Open(8, 4, f);
        ASSERT_EQ(device_->Clear(0, nullptr, kClearTarget, 0xFF10FF80, 1.0f, 0), kOk);
        // R5G6B5 keeps the top 5 bits of blue 0x80, 10000, and widening repeats the top bits:
        // 10000100 = 0x84. Red 0x10 and green 0xFF come back unchanged.
        uint32_t expect = f == kFormatR5G6B5 ? 0xFF10FF84 : 0xFF10FF80;
        EXPECT_EQ(PixelAt(7, 3), expect) << f;
    }
}

TEST_F(Resources, LockPitchAndLayoutFollowTheFormat) {
    Open(4, 4);
    struct Case {
        Format format;
        uint32_t width;
        int32_t pitch;
    } cases[] = {{kFormatA8R8G8B8, 5, 20}, {kFormatR8G8B8, 5, 16}, {kFormatR5G6B5, 5, 12},
                 {kFormatA8, 5, 8},        {kFormatL8, 3, 4},      {kFormatDxt1, 8, 16},
                 {kFormatDxt5, 8, 32}};
    for (const Case& c : cases) {
        Texture* t = nullptr;
        ASSERT_EQ(device_->CreateTexture(c.width, 8, 1, 0, c.format, kPoolManaged, &t), kOk);
        LockedRect lr{};
        ASSERT_EQ(t->LockRect(0, &lr, nullptr, 0), kOk);
        EXPECT_EQ(lr.pitch, c.pitch) << c.format;
        // A level that is already locked refuses a second lock, and the first lock stays usable
        // for the unlock.
        EXPECT_EQ(t->LockRect(0, &lr, nullptr, 0), kErrInvalidCall) << "locked twice";
        EXPECT_EQ(t->UnlockRect(0), kOk);
        t->Release();
    }
    // A8R8G8B8 is the word 0xAARRGGBB: bytes B, G, R, A.
    Texture* t = nullptr;
    ASSERT_EQ(device_->CreateTexture(2, 2, 1, 0, kFormatA8R8G8B8, kPoolManaged, &t), kOk);
    LockedRect lr{};
    ASSERT_EQ(t->LockRect(0, &lr, nullptr, 0), kOk);
    uint32_t v = 0x11223344;
    // The word is stored in host byte order, so the byte checks expect a little-endian host.
    std::memcpy(lr.bits, &v, 4);
    const uint8_t* b = static_cast<uint8_t*>(lr.bits);
    EXPECT_EQ(b[0], 0x44);
    EXPECT_EQ(b[3], 0x11);
    t->UnlockRect(0);
    // A rectangle lock points into the level.
    Rect r{1, 1, 2, 2};
    ASSERT_EQ(t->LockRect(0, &lr, &r, 0), kOk);
    Surface* level = nullptr;
    ASSERT_EQ(t->GetSurfaceLevel(0, &level), kOk);
    t->UnlockRect(0);
    level->Release();
    Rect outside{1, 1, 3, 2};
    EXPECT_EQ(t->LockRect(0, &lr, &outside, 0), kErrInvalidCall);
    t->Release();
}

TEST_F(Resources, MipChainsHalveDownToOne) {
    Open(4, 4);
    Texture* t = nullptr;
    ASSERT_EQ(device_->CreateTexture(16, 4, 0, 0, kFormatA8R8G8B8, kPoolManaged, &t), kOk);
    // Asking for 0 levels gives the full chain: 16x4, 8x2, 4x1, 2x1, 1x1. The short side stays at
    // 1 while the long side keeps halving, so there are 5 levels and level 4 is 1 x 1.
    EXPECT_EQ(t->GetLevelCount(), 5u);
    SurfaceDesc d{};
    ASSERT_EQ(t->GetLevelDesc(4, &d), kOk);
    EXPECT_EQ(d.width, 1u);
    EXPECT_EQ(d.height, 1u);
    t->Release();
}

TEST_F(Resources, BadSizesAndFormatsAreRefused) {
    Open(4, 4);
    Texture* t = nullptr;
    // Refused in turn: zero width, 1 << 20 width, a depth format as a texture, and render-target
    // usage in the managed pool. t is never set.
    EXPECT_EQ(device_->CreateTexture(0, 4, 1, 0, kFormatA8R8G8B8, kPoolManaged, &t),
              kErrInvalidCall);
    EXPECT_EQ(device_->CreateTexture(1 << 20, 4, 1, 0, kFormatA8R8G8B8, kPoolManaged, &t),
              kErrInvalidCall);
    EXPECT_EQ(device_->CreateTexture(4, 4, 1, 0, kFormatD24S8, kPoolManaged, &t), kErrInvalidCall);
    EXPECT_EQ(
        device_->CreateTexture(4, 4, 1, kUsageRenderTarget, kFormatA8R8G8B8, kPoolManaged, &t),
        kErrInvalidCall);
    EXPECT_EQ(t, nullptr);
}

TEST_F(Resources, ResetLosesDefaultPoolAndKeepsManaged) {
    Open(4, 4);
    Texture* managed = nullptr;
    Texture* target = nullptr;
    ASSERT_EQ(device_->CreateTexture(2, 2, 1, 0, kFormatA8R8G8B8, kPoolManaged, &managed), kOk);
    ASSERT_EQ(
        device_->CreateTexture(2, 2, 1, kUsageRenderTarget, kFormatA8R8G8B8, kPoolDefault, &target),
        kOk);
    LockedRect lr{};
    ASSERT_EQ(managed->LockRect(0, &lr, nullptr, 0), kOk);
    // A marker word that must still be there after Reset.
    static_cast<uint32_t*>(lr.bits)[0] = 0xDEADBEEF;
    managed->UnlockRect(0);

    testing::LoseDevice(device_);
    EXPECT_EQ(device_->TestCooperativeLevel(), kErrDeviceLost);
    EXPECT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), kErrDeviceLost);
    PresentParameters p = Params(4, 4);
    // While lost, Present and Reset both report kErrDeviceLost. After RegainDevice the device
    // reports it needs a Reset.
    EXPECT_EQ(device_->Reset(&p), kErrDeviceLost);
    testing::RegainDevice(device_);
    EXPECT_EQ(device_->TestCooperativeLevel(), kErrDeviceNotReset);
    // The test drops its back-buffer reference before Reset and fetches the new one at the end.
    back_->Release();
    back_ = nullptr;
    ASSERT_EQ(device_->Reset(&p), kOk);
    EXPECT_EQ(device_->TestCooperativeLevel(), kOk);

    // The default-pool render target is lost and refuses locks. The managed texture is not lost
    // and keeps its contents.
    EXPECT_TRUE(target->IsLost());
    EXPECT_EQ(target->LockRect(0, &lr, nullptr, 0), kErrInvalidCall);
    EXPECT_FALSE(managed->IsLost());
    ASSERT_EQ(managed->LockRect(0, &lr, nullptr, kLockReadOnly), kOk);
    EXPECT_EQ(static_cast<uint32_t*>(lr.bits)[0], 0xDEADBEEFu);
    managed->UnlockRect(0);
    managed->Release();
    target->Release();
    ASSERT_EQ(device_->GetBackBuffer(0, 0, 0, &back_), kOk);
}

TEST_F(Resources, StateBlocksRecordCaptureAndApply) {
    Open(4, 4);
    ASSERT_EQ(device_->BeginStateBlock(), kOk);
    device_->SetRenderState(kRsAlphaBlendEnable, 1);
    device_->SetTextureStageState(0, kTssColorOp, kTopSelectArg2);
    StateBlock* block = nullptr;
    ASSERT_EQ(device_->EndStateBlock(&block), kOk);
    uint32_t v = 0;
    device_->GetRenderState(kRsAlphaBlendEnable, &v);
    // Set calls between Begin and End are recorded, not applied.
    EXPECT_EQ(v, 0u) << "recording does not apply";
    device_->SetRenderState(kRsZEnable, 0);
    block->Apply();
    device_->GetRenderState(kRsAlphaBlendEnable, &v);
    EXPECT_EQ(v, 1u);
    device_->GetRenderState(kRsZEnable, &v);
    // Apply sets only what was recorded, so the Z state changed afterwards stays as it is.
    EXPECT_EQ(v, 0u) << "unrecorded states stay";
    device_->SetRenderState(kRsAlphaBlendEnable, 0);
    // Capture replaces the recorded values with the device's current ones, so the later Apply
    // restores 0.
    block->Capture();
    device_->SetRenderState(kRsAlphaBlendEnable, 1);
    block->Apply();
    device_->GetRenderState(kRsAlphaBlendEnable, &v);
    EXPECT_EQ(v, 0u) << "capture took the current value";
    block->Release();
}

TEST_F(Resources, CopiesBetweenSurfaces) {
    Open(4, 4);
    Surface* sys = nullptr;
    ASSERT_EQ(device_->CreateOffscreenPlainSurface(4, 4, kFormatX8R8G8B8, kPoolSystemMem, &sys),
              kOk);
    device_->Clear(0, nullptr, kClearTarget, 0xFF123456, 1.0f, 0);
    ASSERT_EQ(device_->GetRenderTargetData(back_, sys), kOk);
    LockedRect lr{};
    ASSERT_EQ(sys->LockRect(&lr, nullptr, 0), kOk);
    // Any pixel of the copy shows the clear colour. The alpha is forced because X8R8G8B8 leaves
    // that byte unset.
    EXPECT_EQ(static_cast<uint32_t*>(lr.bits)[5] | 0xFF000000u, 0xFF123456u);
    static_cast<uint32_t*>(lr.bits)[0] = 0xFF00FF00;
    sys->UnlockRect();
    ASSERT_EQ(device_->UpdateSurface(sys, nullptr, back_, nullptr), kOk);
    EXPECT_EQ(PixelAt(0, 0), 0xFF00FF00u);
    // Doubling by nearest sampling.
    Surface* big = nullptr;
    ASSERT_EQ(device_->CreateRenderTarget(8, 8, kFormatR5G6B5, 0, 0, true, &big), kOk);
    // StretchRect with no filtering into an 8 x 8 R5G6B5 target doubles each pixel, so big's pixel
    // (1, 0) comes from back-buffer pixel (0, 0). 0x07E0 sets only the six green bits.
    ASSERT_EQ(device_->StretchRect(back_, nullptr, big, nullptr, kFilterNone), kOk);
    ASSERT_EQ(big->LockRect(&lr, nullptr, kLockReadOnly), kOk);
    uint16_t px = static_cast<uint16_t*>(lr.bits)[1];
    EXPECT_EQ(px, 0x07E0);  // green, from pixel (0,0)
    big->UnlockRect();
    big->Release();
    sys->Release();
}

// The programmable stages are not there yet: shader objects are refused, and the
// capabilities say so.
TEST_F(Resources, ShaderCreationIsRefusedUntilProgramsRun) {
    Open(4, 4);
    const uint32_t tokens[] = {0xFFFE0101, 0x0000FFFF};  // vs_1_1, end
    VertexShader* vs = reinterpret_cast<VertexShader*>(uintptr_t(1));
    const uint32_t pixelTokens[] = {0xFFFF0101, 0x0000FFFF};  // ps_1_1, end
    PixelShader* ps = reinterpret_cast<PixelShader*>(uintptr_t(1));
    // Creation is refused even for a valid stream, and the out pointer, which starts non-null, is
    // set to null.
    EXPECT_EQ(device_->CreateVertexShader(tokens, &vs), kErrNotAvailable);
    EXPECT_EQ(vs, nullptr);
    EXPECT_EQ(device_->CreatePixelShader(pixelTokens, &ps), kErrNotAvailable);
    EXPECT_EQ(ps, nullptr);
    // A null token stream or a null out pointer is an invalid call instead.
    EXPECT_EQ(device_->CreateVertexShader(nullptr, &vs), kErrInvalidCall);
    EXPECT_EQ(device_->CreatePixelShader(pixelTokens, nullptr), kErrInvalidCall);
    Caps caps{};
    ASSERT_EQ(device_->GetDeviceCaps(&caps), kOk);
    // The low 16 bits of each shader version are zero.
    EXPECT_EQ(caps.vertexShaderVersion & 0xFFFF, 0u);
    EXPECT_EQ(caps.pixelShaderVersion & 0xFFFF, 0u);
}

TEST(RenderSystem, AdapterAndFormats) {
    System* s = CreateSystem(kSdkVersion);
    ASSERT_NE(s, nullptr);
    // Another version value gets no System at all.
    EXPECT_EQ(CreateSystem(31), nullptr);
    AdapterIdentifier id{};
    ASSERT_EQ(s->GetAdapterIdentifier(0, 0, &id), kOk);
    EXPECT_STREQ(id.description, "Nerik Software Device");
    EXPECT_GT(s->GetAdapterModeCount(0, kFormatX8R8G8B8), 0u);
    EXPECT_GT(s->GetAdapterModeCount(0, kFormatR5G6B5), 0u);
    // A depth-stencil format is accepted for depth use and A4R4G4B4 for textures, but a colour
    // format is not available as depth-stencil.
    EXPECT_EQ(s->CheckDeviceFormat(0, kDeviceHardware, kFormatX8R8G8B8, kUsageDepthStencil,
                                   kResourceSurface, kFormatD24S8),
              kOk);
    EXPECT_EQ(s->CheckDeviceFormat(0, kDeviceHardware, kFormatX8R8G8B8, 0, kResourceTexture,
                                   kFormatA4R4G4B4),
              kOk);
    EXPECT_EQ(s->CheckDeviceFormat(0, kDeviceHardware, kFormatX8R8G8B8, kUsageDepthStencil,
                                   kResourceSurface, kFormatA8R8G8B8),
              kErrNotAvailable);
    // The failure comes before any check; the next call is checked again (no window).
    testing::FailNextCreateDevice(s, kErrNotAvailable, 1);
    PresentParameters p = Params(4, 4);
    Device* d = nullptr;
    EXPECT_EQ(s->CreateDevice(0, kDeviceHardware, nullptr, kCreateHardwareVertexProcessing, &p, &d),
              kErrNotAvailable);
    // The forced failure is consumed by the first call. The second call is checked normally and
    // fails for the missing window, and d stays null.
    EXPECT_EQ(s->CreateDevice(0, kDeviceHardware, nullptr, kCreateHardwareVertexProcessing, &p, &d),
              kErrInvalidCall);
    EXPECT_EQ(d, nullptr);
    s->Release();
}

// An offscreen device needs its back buffer's size; it draws as any other and its Present
// shows nothing.
TEST(RenderSystem, OffscreenDevice) {
    System* s = CreateSystem(kSdkVersion);
    ASSERT_NE(s, nullptr);
    Device* d = nullptr;
    PresentParameters sizeless = Params(0, 4);
    // A zero width and a full-screen request are both refused for an offscreen device.
    EXPECT_EQ(testing::CreateOffscreenDevice(s, &sizeless, &d), kErrInvalidCall);
    PresentParameters full = Params(4, 4);
    full.windowed = 0;
    EXPECT_EQ(testing::CreateOffscreenDevice(s, &full, &d), kErrInvalidCall);
    EXPECT_EQ(d, nullptr);
    PresentParameters p = Params(4, 4);
    ASSERT_EQ(testing::CreateOffscreenDevice(s, &p, &d), kOk);
    EXPECT_EQ(d->Clear(0, nullptr, kClearTarget, 0xFF204060, 1.0f, 0), kOk);
    EXPECT_EQ(d->Present(nullptr, nullptr, nullptr, nullptr), kOk);
    Surface* back = nullptr;
    ASSERT_EQ(d->GetBackBuffer(0, 0, kBackBufferTypeMono, &back), kOk);
    LockedRect lr{};
    ASSERT_EQ(back->LockRect(&lr, nullptr, kLockReadOnly), kOk);
    // After Present the back buffer still holds the clear colour.
    EXPECT_EQ(*static_cast<uint32_t*>(lr.bits) & 0xFFFFFF, 0x204060u);
    back->UnlockRect();
    back->Release();
    d->Release();
    s->Release();
}

}  // namespace
}  // namespace nk::render::test
