// Bitmaps, images, sounds and meshes through blocks and back, byte for byte, on real pictures and
// sounds; and headers that lie about their block, which change nothing.
#include <cstdio>
#include <cstring>
#include <functional>

#include "engine/bitmap/bitmap.h"
#include "engine/drawing/drawing.h"
#include "engine/platform/audio/wave.h"
#include "engine/sound/services.h"
#include "tests/memblock/fixture.h"

namespace nk {
namespace {

using testing::MemblockTest;

// A block made from the thing, turned back into another of its kind and made into a
// block again, gives the same bytes.
void ExpectRoundTrip(const std::function<void(int block)>& from,
                     const std::function<void(int block)>& to,
                     const std::function<void(int block)>& fromCopy, const char* what) {
    from(1);
    to(1);
    fromCopy(2);
    EXPECT_EQ(nk::testing::gErrorCell, 0) << what;
    EXPECT_GT(GetMemblockSize(1), 12) << what;
    EXPECT_TRUE(MemblockExist(2)) << what;
    if (MemblockExist(2)) {
        const auto* a = static_cast<const uint8_t*>(GetMemblockPtr(1));
        const auto* b = static_cast<const uint8_t*>(GetMemblockPtr(2));
        EXPECT_EQ(std::vector<uint8_t>(a, a + GetMemblockSize(1)),
                  std::vector<uint8_t>(b, b + GetMemblockSize(2)))
            << what;
    }
}

TEST_F(MemblockTest, BitmapsAndTheScreenRoundTrip) {
    CreateBitmap(1, 37, 21);
    for (int y = 0; y < 21; ++y)
        for (int x = 0; x < 37; ++x)
            Dot(x, y, 0xFF000000u | uint32_t(x * 7) << 16 | uint32_t(y * 11));
    MakeMemblockFromBitmap(1, 1);
    const std::vector<uint8_t> block = Bytes(1);
    ASSERT_EQ(block.size(), 12u + 37 * 21 * 4);
    EXPECT_EQ(Field(block, 0), 37u);
    EXPECT_EQ(Field(block, 1), 21u);
    EXPECT_EQ(Field(block, 2), 32u);
    // Pixel (3, 2): B, G, R bytes.
    const size_t at = 12 + (2 * 37 + 3) * 4;
    EXPECT_EQ(block[at], 22);
    EXPECT_EQ(block[at + 2], 21);
    ExpectRoundTrip([](int m) { MakeMemblockFromBitmap(m, 1); },
                    [](int m) { MakeBitmapFromMemblock(2, m); },
                    [](int m) { MakeMemblockFromBitmap(m, 2); }, "bitmap");
    EXPECT_EQ(BitmapWidth(2), 37);
    EXPECT_EQ(BitmapHeight(2), 21);
    DeleteBitmap(1);
    DeleteBitmap(2);

    SetCurrentBitmap(0);
    Cls(0xFF204060);
    Dot(5, 6, 0xFFFFFFFF);
    MakeMemblockFromBitmap(3, 0);
    EXPECT_EQ(Field(Bytes(3), 0), 640u);
    EXPECT_EQ(Field(Bytes(3), 1), 480u);
    Cls(0);
    MakeBitmapFromMemblock(0, 3);
    EXPECT_EQ(Point(5, 6) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(Point(7, 6) & 0xFFFFFF, 0x204060u);
    MakeMemblockFromBitmap(4, 0);
    EXPECT_EQ(Bytes(3), Bytes(4));
    EXPECT_EQ(Code(), 0);
}

// A block already there and large enough takes the conversion; its size is the layout's.
TEST_F(MemblockTest, ConvertingIntoALargerBlockGivesTheLayoutsSize) {
    MakeMemblock(1, 100000);
    WriteMemblockByte(1, 99999, 7);
    CreateBitmap(1, 4, 4);
    Dot(1, 2, 0xFF123456);
    MakeMemblockFromBitmap(1, 1);
    MakeMemblockFromBitmap(2, 1);
    EXPECT_EQ(GetMemblockSize(1), 12 + 4 * 4 * 4);
    EXPECT_EQ(Bytes(1), Bytes(2));
    ReadMemblockByte(1, 12 + 4 * 4 * 4);
    EXPECT_EQ(Code(), 5105);
    DeleteBitmap(1);
}

// 24 and 32-bit TGAs, raw and run-length coded, from OpenArena.
const std::vector<std::string> kPictures = {
    "menu/art/fx_blue.tga",                  // 24-bit raw, 16 x 8
    "textures/effects/skinspeciso.tga",      // 24-bit run-length
    "models/weapons2/machinegun/sight.tga",  // 32-bit run-length
    "menu/art/maps_select.tga",              // 32-bit raw
    "models/weapons2/railgun/skin.tga",      // 512 x 512
};

// A 24-bit block (B, G, R) as 32 bits, opaque.
std::vector<uint8_t> To32Bit(const std::vector<uint8_t>& block) {
    std::vector<uint8_t> out(block.begin(), block.begin() + 12);
    out[8] = 32;
    for (size_t i = 12; i + 2 < block.size(); i += 3)
        out.insert(out.end(), {block[i], block[i + 1], block[i + 2], 255});
    return out;
}

// A 32-bit block as A1R5G5B5, the layout of 16-bit images.
std::vector<uint8_t> To16Bit(const std::vector<uint8_t>& block) {
    std::vector<uint8_t> out(block.begin(), block.begin() + 12);
    out[8] = 16;
    for (size_t i = 12; i + 3 < block.size(); i += 4) {
        const uint32_t b = block[i], g = block[i + 1], r = block[i + 2], a = block[i + 3];
        const uint16_t p = uint16_t((a >= 128) << 15 | (r >> 3) << 10 | (g >> 3) << 5 | b >> 3);
        out.push_back(uint8_t(p));
        out.push_back(uint8_t(p >> 8));
    }
    return out;
}

// A TGA keeps its own depth as an image: a 24-bit one makes a 24-bit block, which is
// widened here, since images are made from 16 and 32-bit blocks only.
TEST_F(MemblockTest, RealPicturesRoundTripAs32And16BitImages) {
    const std::vector<std::string> files = FromPak(kPictures);
    if (files.empty()) GTEST_SKIP() << "openarena-data is not unpacked (scripts/install-deps)";
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        LoadImage(file.c_str(), 10, 1);
        ASSERT_EQ(Code(), 0);
        MakeMemblockFromImage(1, 10);
        const std::vector<uint8_t> block = Bytes(1);
        ASSERT_GE(block.size(), 12u);
        const uint32_t depth = Field(block, 2);
        ASSERT_TRUE(depth == 24 || depth == 32) << depth;
        EXPECT_EQ(block.size(), 12 + size_t(Field(block, 0)) * Field(block, 1) * depth / 8);
        const std::vector<uint8_t> wide = depth == 32 ? block : To32Bit(block);
        for (const std::vector<uint8_t>& layout : {wide, To16Bit(wide)}) {
            Fill(3, layout);
            MakeImageFromMemblock(11, 3);
            MakeMemblockFromImage(4, 11);
            EXPECT_EQ(Bytes(4), layout) << Field(layout, 2) << "-bit";
            EXPECT_EQ(Code(), 0);
        }
        // An image of the same size and depth takes the rows as it is.
        Fill(3, wide);
        MakeImageFromMemblock(11, 3);
        MakeMemblockFromImage(4, 11);
        EXPECT_EQ(Bytes(4), wide);
    }
    DeleteImage(10);
    DeleteImage(11);
}

// OpenArena's mono sounds: 8-bit at 11025 Hz, 16-bit at 22050, 44100 and 32075 Hz.
TEST_F(MemblockTest, RealSoundsRoundTripWithTheirFormat) {
    const std::vector<std::string> files =
        FromPak({"sound/weapons/machinegun/buletby1.wav", "sound/world/clack.wav",
                 "sound/misc/menu1.wav", "sound/misc/ar1_pkup.wav"});
    if (files.empty()) GTEST_SKIP() << "openarena-data is not unpacked (scripts/install-deps)";
    int sound = 10;
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        audio::WaveData wave;
        ASSERT_EQ(audio::ReadWaveFile(file, wave), audio::WaveError::kNone);
        LoadSound(file.c_str(), sound);
        ASSERT_EQ(Code(), 0);
        MakeMemblockFromSound(1, sound);
        const std::vector<uint8_t> block = Bytes(1);
        ASSERT_GE(block.size(), 28u);
        EXPECT_EQ(Field(block, 0), 1u);
        EXPECT_EQ(Field(block, 1), wave.format.channels);
        EXPECT_EQ(Field(block, 2), wave.format.samplesPerSecond);
        EXPECT_EQ(Field(block, 3), wave.format.averageBytesPerSecond);
        EXPECT_EQ(Field(block, 5), wave.format.bitsPerSample);
        const size_t frames = wave.data.size() / wave.format.blockAlign * wave.format.blockAlign;
        EXPECT_EQ(std::vector<uint8_t>(block.begin() + 28, block.end()),
                  std::vector<uint8_t>(wave.data.begin(), wave.data.begin() + long(frames)));
        ExpectRoundTrip([sound](int m) { MakeMemblockFromSound(m, sound); },
                        [sound](int m) { MakeSoundFromMemblock(sound + 1, m); },
                        [sound](int m) { MakeMemblockFromSound(m, sound + 1); }, "sound");
        sound += 2;
    }
}

TEST_F(MemblockTest, StereoAt44100KeepsItsByteRate) {
    const std::string voice = Content("usr/share/sounds/alsa/Front_Center.wav");
    if (!os::CanReadFile(voice.c_str())) GTEST_SKIP() << "alsa-utils is not unpacked";
    const std::string stereo = ::testing::TempDir() + "memblock_stereo.wav";
    const std::string command =
        "sox -q '" + voice + "' -r 44100 -c 2 -b 16 '" + stereo + "' 2>/dev/null";
    if (std::system(command.c_str()) != 0) GTEST_SKIP() << "no sox";
    LoadSound(stereo.c_str(), 1);
    ASSERT_EQ(Code(), 0);
    ExpectRoundTrip([](int m) { MakeMemblockFromSound(m, 1); },
                    [](int m) { MakeSoundFromMemblock(2, m); },
                    [](int m) { MakeMemblockFromSound(m, 2); }, "stereo");
    EXPECT_EQ(Field(Bytes(2), 1), 2u);
    EXPECT_EQ(Field(Bytes(2), 3), 176400u);
    EXPECT_EQ(Field(Bytes(2), 4), 4u);
    std::remove(stereo.c_str());
}

TEST_F(MemblockTest, SoundFiguresOfASecondOfStereo) {
    std::vector<uint8_t> block = Header({1, 2, 22050, 88200, 4, 16, 0}, 88200);
    for (size_t i = 28; i < block.size(); ++i) block[i] = uint8_t(i * 13);
    Fill(1, block);
    MakeSoundFromMemblock(3, 1);
    ASSERT_EQ(Code(), 0);
    int bits = 0, samples = 0, seconds = 0;
    uint8_t* data = nullptr;
    uint32_t bytes = 0;
    sound::PcmFormat format;
    sound::SoundToMemory(3, &bits, &samples, &seconds, &data, &bytes, 1, &format);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(bits, 705600);
    EXPECT_EQ(samples, 44100);
    EXPECT_EQ(seconds, 1);
    EXPECT_EQ(bytes, 88200u);
    EXPECT_EQ(std::vector<uint8_t>(data, data + bytes),
              std::vector<uint8_t>(block.begin() + 28, block.end()));
    EXPECT_EQ(format.samplesPerSecond, 22050u);
    EXPECT_EQ(format.blockAlign, 4);
    sound::SoundToMemory(3, nullptr, nullptr, nullptr, &data, nullptr, 0, nullptr);
    EXPECT_EQ(data, nullptr);
    // A missing sound leaves the outputs as they were.
    bits = -5;
    sound::SoundToMemory(4, &bits, nullptr, nullptr, &data, nullptr, 1, nullptr);
    EXPECT_EQ(bits, -5);
    EXPECT_EQ(data, nullptr);
}

TEST_F(MemblockTest, ConversionCodes) {
    MakeMemblock(1, 100);
    struct Case {
        const char* what;
        std::function<void()> call;
        int code;
    };
    const Case cases[] = {
        {"bitmap to block 0", [] { MakeMemblockFromBitmap(0, 0); }, 5101},
        {"bitmap -1", [] { MakeMemblockFromBitmap(2, -1); }, 1001},
        {"bitmap missing", [] { MakeMemblockFromBitmap(2, 77); }, 1002},
        {"to bitmap -1", [] { MakeBitmapFromMemblock(-1, 1); }, 1001},
        {"to bitmap from 258", [] { MakeBitmapFromMemblock(1, 258); }, 5101},
        {"to bitmap from missing", [] { MakeBitmapFromMemblock(1, 2); }, 5103},
        {"image 0", [] { MakeMemblockFromImage(2, 0); }, 501},
        {"image missing", [] { MakeMemblockFromImage(2, 77); }, 502},
        {"image to block 258", [] { MakeMemblockFromImage(258, 77); }, 5101},
        {"to image 22000001", [] { MakeImageFromMemblock(22000001, 1); }, 501},
        {"to image from missing", [] { MakeImageFromMemblock(1, 2); }, 5103},
        {"sound 0", [] { MakeMemblockFromSound(2, 0); }, 3001},
        {"sound missing", [] { MakeMemblockFromSound(2, 77); }, 3004},
        {"to sound 0", [] { MakeSoundFromMemblock(0, 1); }, 3001},
        {"to sound from missing", [] { MakeSoundFromMemblock(1, 2); }, 5103},
        {"mesh 0", [] { MakeMemblockFromMesh(2, 0); }, 7001},
        {"mesh missing", [] { MakeMemblockFromMesh(2, 77); }, 7003},
        {"to mesh 0", [] { MakeMeshFromMemblock(0, 1); }, 7001},
        {"to mesh from missing", [] { ChangeMeshFromMemblock(1, 2); }, 5103},
    };
    for (const Case& c : cases) {
        Code();
        c.call();
        EXPECT_EQ(Code(), c.code) << c.what;
        EXPECT_EQ(MemblockExist(2), 0) << c.what;
    }
}

// Headers that do not fit their block, or name what cannot be: 5105, and the bitmap,
// image or sound made before stays as it was.
TEST_F(MemblockTest, HeaderLiesLeaveTheOldThing) {
    Fill(1, Header({2, 2, 32}, 16));
    MakeImageFromMemblock(5, 1);
    CreateBitmap(5, 3, 3);
    Fill(1, Header({1, 1, 11025, 11025, 1, 8, 0}, 100));
    MakeSoundFromMemblock(5, 1);
    ASSERT_EQ(Code(), 0);
    MakeMemblockFromImage(10, 5);
    MakeMemblockFromBitmap(11, 5);
    MakeMemblockFromSound(12, 5);

    const std::vector<uint8_t> pictureLies[] = {
        Header({1000, 1, 32}),             // width 1000 in a 12-byte block
        Header({2, 2, 32}, 15),            // a byte short
        Header({2, 2, 24}, 12),            // depth 24
        Header({2, 2, 8}, 4),              // depth 8
        Header({0, 2, 32}, 16),            // no width
        Header({2, 0x80000000u, 32}, 16),  // a negative height
        Header({0x10000, 0x10000, 32}, 16),
        Header({2, 2}),  // no depth
    };
    for (const auto& lie : pictureLies) {
        Fill(1, lie);
        MakeImageFromMemblock(5, 1);
        EXPECT_EQ(Code(), 5105) << "image " << Field(lie, 0);
        MakeBitmapFromMemblock(5, 1);
        EXPECT_EQ(Code(), 5105) << "bitmap " << Field(lie, 0);
    }
    const std::vector<uint8_t> soundLies[] = {
        Header({1, 1, 0, 11025, 1, 8, 0}, 100),          // rate 0
        Header({1, 1, 11025, 0, 1, 8, 0}, 100),          // byte rate 0
        Header({1, 1, 99, 99, 1, 8, 0}, 100),            // rate below 100
        Header({1, 1, 200001, 200001, 1, 8, 0}, 100),    // rate above 200000
        Header({2, 1, 11025, 11025, 1, 8, 0}, 100),      // ADPCM's tag
        Header({1, 3, 11025, 33075, 3, 8, 0}, 99),       // three channels
        Header({1, 0, 11025, 11025, 1, 8, 0}, 100),      // none
        Header({1, 1, 11025, 33075, 3, 24, 0}, 99),      // 24 bits
        Header({1, 2, 11025, 44100, 2, 16, 0}, 100),     // block align of half a frame
        Header({1, 2, 11025, 44100, 4, 16, 0}, 3),       // less than a frame
        Header({1, 2, 11025, 44100, 4, 16, 0}),          // no samples
        Header({0x10001, 1, 11025, 11025, 1, 8, 0}, 4),  // a tag wider than 16 bits
        Header({1, 1, 11025, 11025}),                    // cut short
    };
    for (const auto& lie : soundLies) {
        Fill(1, lie);
        MakeSoundFromMemblock(5, 1);
        EXPECT_EQ(Code(), 5105) << "sound " << Field(lie, 2) << " " << Field(lie, 3);
    }
    Fill(1, Header({0x112, 28, 3}, 3 * 32));  // position, normal, one set: 32 bytes, not 28
    MakeMeshFromMemblock(5, 1);
    EXPECT_EQ(Code(), 5105);
    Fill(1, Header({0x112, 32, 3}, 3 * 32 - 1));
    MakeMeshFromMemblock(5, 1);
    EXPECT_EQ(Code(), 5105);
    Fill(1, Header({0x100, 8, 3}, 3 * 8));  // no position
    MakeMeshFromMemblock(5, 1);
    EXPECT_EQ(Code(), 5105);

    MakeMemblockFromImage(20, 5);
    MakeMemblockFromBitmap(21, 5);
    MakeMemblockFromSound(22, 5);
    EXPECT_EQ(Bytes(20), Bytes(10));
    EXPECT_EQ(Bytes(21), Bytes(11));
    EXPECT_EQ(Bytes(22), Bytes(12));
    EXPECT_EQ(Code(), 0);
    DeleteBitmap(5);
    DeleteImage(5);
    DeleteSound(5);
}

// A cube of 12 indexed triangles over 8 corners leaves as 36 vertices and comes back
// as the same triangles, drawn without indices. Counts not whole triangles are refused.
TEST_F(MemblockTest, MeshRoundTrip) {
    constexpr uint16_t kCube[36] = {0, 1, 2, 2, 1, 3, 4, 6, 5, 5, 6, 7, 0, 2, 4, 4, 2, 6,
                                    1, 5, 3, 3, 5, 7, 0, 4, 1, 1, 4, 5, 2, 3, 6, 6, 3, 7};
    Fill(1, Header({0x112, 32, 3}, 3 * 32));  // a triangle to make the object from
    MakeMeshFromMemblock(8, 1);
    MakeObject(1, 8, 0);
    MakeObjectFromFormat(1, 0x112, 8, 36);
    LockVertexDataForLimb(1, 0);
    for (int v = 0; v < 8; ++v)
        SetVertexDataPosition(v, float(v & 1), float(v >> 1 & 1), float(v >> 2));
    for (int i = 0; i < 36; ++i) SetIndexData(i, kCube[i]);
    UnlockVertexData();
    MakeMeshFromObject(9, 1);
    ASSERT_EQ(Code(), 0);

    MakeMemblockFromMesh(1, 9);
    const std::vector<uint8_t> block = Bytes(1);
    ASSERT_EQ(block.size(), 12u + 36 * 32);
    EXPECT_EQ(Field(block, 0), 0x112u);
    EXPECT_EQ(Field(block, 1), 32u);
    EXPECT_EQ(Field(block, 2), 36u);
    float corner[3];
    std::memcpy(corner, &block[12 + 35 * 32], sizeof corner);  // the last index is corner 7
    EXPECT_EQ(corner[0] + corner[1] + corner[2], 3.0f);

    MakeMeshFromMemblock(10, 1);
    ASSERT_EQ(Code(), 0);
    LockVertexDataForMesh(10);
    EXPECT_EQ(GetVertexDataVertexCount(), 36);
    EXPECT_EQ(GetVertexDataIndexCount(), 0);
    for (int i = 0; i < 36; ++i) {
        EXPECT_EQ(GetVertexDataPositionX(i), float(kCube[i] & 1)) << i;
        EXPECT_EQ(GetVertexDataPositionZ(i), float(kCube[i] >> 2)) << i;
    }
    UnlockVertexData();
    MakeMemblockFromMesh(2, 10);
    EXPECT_EQ(Bytes(2), block);

    Fill(3, Header({0x112, 32, 4}, 4 * 32));  // four vertices: a triangle and a stray
    ChangeMeshFromMemblock(10, 3);
    EXPECT_EQ(Code(), 5105);
    EXPECT_EQ(MeshExist(10), 1);
    for (int mesh : {8, 9, 10}) DeleteMesh(mesh);
    DeleteObject(1);
    EXPECT_EQ(Code(), 0);
}

}  // namespace
}  // namespace nk
