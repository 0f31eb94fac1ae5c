// Volume textures: creation limits, levels, box locks, loss on reset, the level's lifetime,
// and sampling by slice with the W address mode and linear filtering between slices.
#include "tests/platform/render/fixture.h"

namespace nk::render::test {
namespace {

// Texel (x, y, z) names itself.
uint32_t TexelColor(uint32_t x, uint32_t y, uint32_t z) {
    // Each channel steps by 60 per coordinate, so indices 0..3 give 0, 60, 120 and 180, all within
    // a byte. For example, (1, 2, 3) gives 0xFF3C78B4.
    return 0xFF000000u | x * 60 << 16 | y * 60 << 8 | z * 60;
}

class Volumes : public DeviceTest {
  protected:
    void SetUp() override { Open(4, 4); }
    // A 4 x 4 x 4 volume of TexelColor, written through one box lock.
    VolumeTexture* Make(Pool pool = kPoolManaged) {
        VolumeTexture* t = nullptr;
        EXPECT_EQ(device_->CreateVolumeTexture(4, 4, 4, 1, 0, kFormatA8R8G8B8, pool, &t), kOk);
        LockedBox b{};
        EXPECT_EQ(t->LockBox(0, &b, nullptr, 0), kOk);
        for (uint32_t z = 0; z < 4; ++z)
            for (uint32_t y = 0; y < 4; ++y)
                for (uint32_t x = 0; x < 4; ++x)
                    reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(b.bits) + z * b.slicePitch +
                                                y * b.rowPitch)[x] = TexelColor(x, y, z);
        EXPECT_EQ(t->UnlockBox(0), kOk);
        return t;
    }
};

TEST_F(Volumes, CreationRejectsWhatCannotBeMade) {
    // A 4 x 4 x 4 chain has three levels (4, 2, 1), so asking for four exceeds it.
    struct Case {
        const char* name;
        uint32_t w, h, d, levels, usage;
        Format format;
    } cases[] = {
        {"zero depth", 4, 4, 0, 1, 0, kFormatA8R8G8B8},
        {"beyond the volume extent", 4, 4, 1024, 1, 0, kFormatA8R8G8B8},
        {"more levels than the chain", 4, 4, 4, 4, 0, kFormatA8R8G8B8},
        {"render target", 4, 4, 4, 1, kUsageRenderTarget, kFormatA8R8G8B8},
        {"automatic mipmaps", 4, 4, 4, 0, kUsageAutoGenMipmap, kFormatA8R8G8B8},
        {"depth format", 4, 4, 4, 1, 0, kFormatD24S8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The output is preloaded with a non-null value, so the null check below proves that a
        // refused call clears it.
        VolumeTexture* t = reinterpret_cast<VolumeTexture*>(1);
        EXPECT_EQ(device_->CreateVolumeTexture(c.w, c.h, c.d, c.levels, c.usage, c.format,
                                               kPoolManaged, &t),
                  kErrInvalidCall);
        EXPECT_EQ(t, nullptr);
    }
    // Volume maps are reported as supported and A8R8G8B8 volumes pass the format check. The
    // refusals above therefore come from the arguments themselves, not from missing support.
    Caps caps{};
    device_->GetDeviceCaps(&caps);
    EXPECT_TRUE(caps.textureCaps & kTextureCapsVolumeMap);
    EXPECT_EQ(system_->CheckDeviceFormat(0, kDeviceHardware, kFormatX8R8G8B8, 0,
                                         kResourceVolumeTexture, kFormatA8R8G8B8),
              kOk);
}

TEST_F(Volumes, LevelsHalveEveryEdgeDownToOne) {
    VolumeTexture* t = nullptr;
    // A level count of 0 asks for the full chain. The longest edge, 8, gives four levels. Each
    // edge halves and then stays at 1: height goes 2, 1, 1, 1 and depth goes 4, 2, 1, 1.
    ASSERT_EQ(device_->CreateVolumeTexture(8, 2, 4, 0, 0, kFormatR5G6B5, kPoolSystemMem, &t), kOk);
    ASSERT_EQ(t->GetLevelCount(), 4u);
    uint32_t expected[4][3] = {{8, 2, 4}, {4, 1, 2}, {2, 1, 1}, {1, 1, 1}};
    for (uint32_t l = 0; l < 4; ++l) {
        VolumeDesc d{};
        ASSERT_EQ(t->GetLevelDesc(l, &d), kOk);
        EXPECT_EQ(d.type, kResourceVolume);
        EXPECT_EQ(d.format, kFormatR5G6B5);
        EXPECT_EQ(d.pool, kPoolSystemMem);
        EXPECT_EQ((std::vector<uint32_t>{d.width, d.height, d.depth}),
                  (std::vector<uint32_t>(expected[l], expected[l] + 3)));
    }
    VolumeDesc d{};
    // Index 4 is one past the last level.
    EXPECT_EQ(t->GetLevelDesc(4, &d), kErrInvalidCall);
    t->Release();
}

TEST_F(Volumes, BoxLocksReachTheirTexelAndRefuseBadBoxes) {
    VolumeTexture* t = Make();
    LockedBox b{};
    // A box is left, top, right, bottom, front, back, with exclusive ends. This one starts at
    // texel (1, 2, 2).
    Box inner{1, 2, 3, 4, 2, 3};
    ASSERT_EQ(t->LockBox(0, &b, &inner, kLockReadOnly), kOk);
    // The pitches are those of the whole level, not of the box: 4 texels of 4 bytes make a 16-byte
    // row, and 4 such rows make a 64-byte slice.
    EXPECT_EQ(b.rowPitch, 16);
    EXPECT_EQ(b.slicePitch, 64);
    // The returned pointer is already offset to the box's first texel.
    EXPECT_EQ(*static_cast<uint32_t*>(b.bits), TexelColor(1, 2, 2));
    EXPECT_EQ(t->LockBox(0, &b, nullptr, 0), kErrInvalidCall);  // already locked
    EXPECT_EQ(t->UnlockBox(0), kOk);
    EXPECT_EQ(t->UnlockBox(0), kErrInvalidCall);
    // In order, these are: right beyond the width, an empty depth range, back beyond the depth,
    // and left past right.
    for (Box bad : {Box{0, 0, 5, 4, 0, 4}, Box{0, 0, 4, 4, 2, 2}, Box{0, 0, 4, 4, 3, 5},
                    Box{2, 0, 1, 4, 0, 4}})
        EXPECT_EQ(t->LockBox(0, &b, &bad, 0), kErrInvalidCall);
    // Make creates a single level, so level 1 does not exist.
    EXPECT_EQ(t->LockBox(1, &b, nullptr, 0), kErrInvalidCall);
    t->Release();
}

TEST_F(Volumes, ALevelKeepsItsTextureAliveAndDefaultPoolIsLostOnReset) {
    VolumeTexture* t = Make(kPoolDefault);
    Volume* level = nullptr;
    ASSERT_EQ(t->GetVolumeLevel(0, &level), kOk);
    // The reference that remains is the one held through the level, so the texture outlives this
    // release and the level stays usable below.
    EXPECT_EQ(t->Release(), 1u);  // the level's reference
    Resource* container = nullptr;
    // GetContainer hands back a counted reference, which is released straight after the type
    // check.
    ASSERT_EQ(level->GetContainer(&container), kOk);
    EXPECT_EQ(container->GetType(), kResourceVolumeTexture);
    container->Release();
    PresentParameters p = Params(4, 4);
    // Reset loses default-pool resources, which is why Make used kPoolDefault here.
    ASSERT_EQ(device_->Reset(&p), kOk);
    LockedBox b{};
    EXPECT_EQ(level->LockBox(&b, nullptr, 0), kErrInvalidCall);
    EXPECT_TRUE(level->IsLost());
    // The level holds the last reference, so this release returns 0 and frees the lost texture
    // with it.
    EXPECT_EQ(level->Release(), 0u);
}

TEST_F(Volumes, UpdateTextureCopiesASystemMemoryVolumeToTheDefaultPool) {
    VolumeTexture* source = Make(kPoolSystemMem);
    VolumeTexture* dest = nullptr;
    ASSERT_EQ(device_->CreateVolumeTexture(4, 4, 4, 1, 0, kFormatA8R8G8B8, kPoolDefault, &dest),
              kOk);
    // The source lives in system memory and the destination in the default pool, which is the
    // direction this copy is checked for.
    ASSERT_EQ(device_->UpdateTexture(source, dest), kOk);
    LockedBox b{};
    // This box is the single last texel, (3, 3, 3), which checks that the copy reached the far
    // corner of every dimension.
    Box last{3, 3, 4, 4, 3, 4};
    ASSERT_EQ(dest->LockBox(0, &b, &last, kLockReadOnly), kOk);
    EXPECT_EQ(*static_cast<uint32_t*>(b.bits), TexelColor(3, 3, 3));
    dest->UnlockBox(0);
    source->Release();
    dest->Release();
}

// Position, then three texture coordinates, matching the FvfTexCoordSize3(0) format set in SetUp.
struct VolumeVertex {
    float x, y, z, u, v, w;
};

// A screen-filling quad at one w: pixel (x, y) sits on texel (x, y) of the slices.
class VolumeSampling : public Volumes {
  protected:
    void SetUp() override {
        Volumes::SetUp();
        device_->SetRenderState(kRsLighting, 0);
        device_->SetRenderState(kRsCullMode, kCullNone);
        device_->SetFVF(kFvfXyz | kFvfTex1 | FvfTexCoordSize3(0));
        device_->SetTextureStageState(0, kTssColorOp, kTopSelectArg1);
        device_->SetTextureStageState(0, kTssColorArg1, kTaTexture);
        device_->SetTextureStageState(0, kTssAlphaOp, kTopSelectArg1);
        device_->SetTextureStageState(0, kTssAlphaArg1, kTaTexture);
        // The border colour is distinct from every TexelColor value, so the border case can
        // recognise it.
        device_->SetSamplerState(0, kSampBorderColor, 0xFF123456);
        texture_ = Make();
        device_->SetTexture(0, texture_);
    }
    // The volume is released before the base fixture's teardown runs.
    void TearDown() override {
        if (texture_) texture_->Release();
        Volumes::TearDown();
    }
    // The quad spans 2 clip units across 4 pixels, so u runs 0..1 over 4 pixels. Pixel x gets u =
    // (x + 0.5) / 4, the centre of texel x, and likewise for y. w is the same everywhere.
    std::vector<uint32_t> Draw(float w) {
        // Pixel centres are on whole screen coordinates: the quad starts half a pixel
        // (a quarter in x and y here) before the first.
        VolumeVertex v[4] = {{-1.25f, 1.25f, 0.5f, 0, 0, w},
                             {0.75f, 1.25f, 0.5f, 1, 0, w},
                             {-1.25f, -0.75f, 0.5f, 0, 1, w},
                             {0.75f, -0.75f, 0.5f, 1, 1, w}};
        return PixelsWithOneAndTwoThreads([&] {
            EXPECT_EQ(device_->DrawPrimitiveUP(kTriangleStrip, 2, v, sizeof(VolumeVertex)), kOk);
        });
    }
    VolumeTexture* texture_ = nullptr;
};

TEST_F(VolumeSampling, PointSamplesPickTheSliceByWAndItsAddressMode) {
    struct Case {
        const char* name;
        float w;
        uint32_t address;
        int slice;  // -1: the border colour
    } cases[] = {
        {"first slice", 0.125f, kAddressWrap, 0}, {"third slice", 0.625f, kAddressWrap, 2},
        {"wrap", 1.375f, kAddressWrap, 1},        {"clamp", 1.375f, kAddressClamp, 3},
        {"mirror", 1.375f, kAddressMirror, 2},    {"border", 1.375f, kAddressBorder, -1},
        {"clamp below", -0.5f, kAddressClamp, 0},
    };
    for (uint32_t k : {kSampMagFilter, kSampMinFilter})
        device_->SetSamplerState(0, k, kFilterPoint);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        device_->SetSamplerState(0, kSampAddressW, c.address);
        std::vector<uint32_t> px = Draw(c.w);
        // RGB only is compared, since the border colour is checked without its alpha.
        for (uint32_t y = 0; y < 4; ++y)
            for (uint32_t x = 0; x < 4; ++x)
                ASSERT_EQ(
                    px[y * 4 + x] & 0xFFFFFF,
                    (c.slice < 0 ? 0xFF123456u : TexelColor(x, y, uint32_t(c.slice))) & 0xFFFFFF);
    }
}

TEST_F(VolumeSampling, LinearFilteringBlendsNeighbouringSlices) {
    for (uint32_t k : {kSampMagFilter, kSampMinFilter})
        device_->SetSamplerState(0, k, kFilterLinear);
    device_->SetSamplerState(0, kSampAddressW, kAddressClamp);
    // Halfway between the centres of slices 1 and 2; a quarter of the way from 2 to 3.
    std::vector<uint32_t> half = Draw(0.5f), quarter = Draw(0.6875f);
    for (uint32_t y = 0; y < 4; ++y)
        for (uint32_t x = 0; x < 4; ++x) {
            // Pixel centres sit exactly on texel centres in x and y, so only blue (the z channel)
            // is blended and red and green stay exact.
            ASSERT_EQ(half[y * 4 + x] & 0xFFFFFF, (TexelColor(x, y, 0) & 0xFFFF00) | 90);
            ASSERT_EQ(quarter[y * 4 + x] & 0xFFFFFF, (TexelColor(x, y, 0) & 0xFFFF00) | 135);
        }
}

// Block-compressed slices: each slice one solid DXT1 block, locked slice by slice.
TEST_F(VolumeSampling, CompressedSlicesSampleDecoded) {
    VolumeTexture* dxt = nullptr;
    // Each 4 x 4 slice is exactly one 8-byte DXT1 block.
    ASSERT_EQ(device_->CreateVolumeTexture(4, 4, 2, 1, 0, kFormatDxt1, kPoolManaged, &dxt), kOk);
    const uint16_t colours[2] = {0xF800, 0x001F};  // red, blue as 5:6:5
    for (uint32_t z = 0; z < 2; ++z) {
        Box slice{0, 0, 4, 4, z, z + 1};
        LockedBox b{};
        ASSERT_EQ(dxt->LockBox(0, &b, &slice, 0), kOk);
        // Four texel rows make one row of blocks, so a slice is a single block row.
        EXPECT_EQ(b.slicePitch, b.rowPitch);  // one row of blocks a slice
        // Both endpoint colours are the same, stored low byte first, and every 2-bit index is 0.
        // All 16 texels therefore decode to the first colour.
        uint8_t block[8] = {uint8_t(colours[z]),
                            uint8_t(colours[z] >> 8),
                            uint8_t(colours[z]),
                            uint8_t(colours[z] >> 8),
                            0,
                            0,
                            0,
                            0};
        std::memcpy(b.bits, block, 8);
        ASSERT_EQ(dxt->UnlockBox(0), kOk);
    }
    // A top of 1 is not on a 4-texel block boundary.
    Box misaligned{0, 1, 4, 4, 0, 1};
    LockedBox b{};
    EXPECT_EQ(dxt->LockBox(0, &b, &misaligned, 0), kErrInvalidCall);
    device_->SetTexture(0, dxt);
    for (uint32_t k : {kSampMagFilter, kSampMinFilter})
        device_->SetSamplerState(0, k, kFilterPoint);
    // With two slices, w = 0.25 lands in slice 0 (red) and w = 0.75 lands in slice 1 (blue).
    for (uint32_t p : Draw(0.25f)) EXPECT_EQ(p & 0xFFFFFF, 0xFF0000u);
    for (uint32_t p : Draw(0.75f)) EXPECT_EQ(p & 0xFFFFFF, 0x0000FFu);
    dxt->Release();
}

// A mipmapped volume picks its level from the fastest of u, v and w across the screen.
TEST_F(VolumeSampling, LevelFollowsTheFastestCoordinate) {
    // Each level is filled with TexelColor(l, 0, 0), so the red channel, 60 * l, names the level
    // that was sampled.
    VolumeTexture* mips = nullptr;
    ASSERT_EQ(device_->CreateVolumeTexture(8, 8, 8, 0, 0, kFormatA8R8G8B8, kPoolManaged, &mips),
              kOk);
    ASSERT_EQ(mips->GetLevelCount(), 4u);
    for (uint32_t l = 0; l < 4; ++l) {
        LockedBox b{};
        ASSERT_EQ(mips->LockBox(l, &b, nullptr, 0), kOk);
        uint32_t edge = 8u >> l;
        for (uint32_t z = 0; z < edge; ++z)
            for (uint32_t y = 0; y < edge; ++y)
                for (uint32_t x = 0; x < edge; ++x)
                    reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(b.bits) + z * b.slicePitch +
                                                y * b.rowPitch)[x] = TexelColor(l, 0, 0);
        mips->UnlockBox(l);
    }
    device_->SetTexture(0, mips);
    for (uint32_t k : {kSampMagFilter, kSampMinFilter, kSampMipFilter})
        device_->SetSamplerState(0, k, kFilterPoint);
    // The top edge is 8 texels. u, v running 0..0.25 over 4 pixels moves 0.5 texel per pixel,
    // which picks level 0. Running 0..1 moves 2 texels per pixel, which picks level 1. w running
    // 0..2 moves 4 texels per pixel, which picks level 2.
    struct Case {
        const char* name;
        float uv, w0, w1;  // u and v run 0..uv over the 4 pixels; w runs w0..w1 along x
        uint32_t level;
    } cases[] = {
        {"half a texel a pixel", 0.25f, 0.5f, 0.5f, 0},
        {"u and v two texels a pixel", 1.0f, 0.5f, 0.5f, 1},
        {"w four texels a pixel", 0.25f, 0.0f, 2.0f, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VolumeVertex v[4] = {{-1.25f, 1.25f, 0.5f, 0, 0, c.w0},
                             {0.75f, 1.25f, 0.5f, c.uv, 0, c.w1},
                             {-1.25f, -0.75f, 0.5f, 0, c.uv, c.w0},
                             {0.75f, -0.75f, 0.5f, c.uv, c.uv, c.w1}};
        // The quad covers every pixel, so the previous case's image is fully overwritten without a
        // clear.
        ASSERT_EQ(device_->DrawPrimitiveUP(kTriangleStrip, 2, v, sizeof(VolumeVertex)), kOk);
        for (uint32_t p : Pixels()) ASSERT_EQ(p, TexelColor(c.level, 0, 0));
    }
    mips->Release();
}

}  // namespace
}  // namespace nk::render::test
