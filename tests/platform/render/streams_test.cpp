// Vertex declarations: every element type read as a colour, elements spread over two
// streams with offsets and strides matching the one-stream format, streams that are
// missing or too narrow refused; and vertex blending over world matrices, plain and
// indexed, for positions and normals, and tweening between two poses.
#include <cmath>

#include "engine/platform/math/matrix.h"
#include "tests/platform/render/fixture.h"

namespace nk::render::test {
namespace {

constexpr uint32_t kBackground = 0xFF000000;

class Streams : public DeviceTest {
  protected:
    void SetUp() override {
        Open(16, 16, kFormatA8R8G8B8);
        device_->SetRenderState(kRsLighting, 0);
        device_->SetRenderState(kRsCullMode, kCullNone);
    }
    void TearDown() override {
        for (VertexBuffer* b : buffers_) b->Release();
        for (VertexDeclaration* d : declarations_) d->Release();
        DeviceTest::TearDown();
    }
    VertexBuffer* Buffer(const void* data, size_t size) {
        VertexBuffer* b = nullptr;
        EXPECT_EQ(device_->CreateVertexBuffer(uint32_t(size), 0, 0, kPoolManaged, &b), kOk);
        void* p = nullptr;
        EXPECT_EQ(b->Lock(0, 0, &p, 0), kOk);
        std::memcpy(p, data, size);
        b->Unlock();
        buffers_.push_back(b);
        return b;
    }
    VertexDeclaration* Declaration(std::vector<VertexElement> elements) {
        elements.push_back(DeclEnd());
        VertexDeclaration* d = nullptr;
        EXPECT_EQ(device_->CreateVertexDeclaration(elements.data(), &d), kOk);
        declarations_.push_back(d);
        return d;
    }
    // Clears, runs the draw with 1 and 2 threads (both must agree) and gives the image.
    template <typename F>
    std::vector<uint32_t> Image(F draw) {
        return PixelsWithOneAndTwoThreads([&] {
            device_->Clear(0, nullptr, kClearTarget, kBackground, 1.0f, 0);
            draw();
        });
    }
    std::vector<VertexBuffer*> buffers_;
    std::vector<VertexDeclaration*> declarations_;
};

uint16_t Half(float f) {  // exact for the values used here
    uint32_t u;
    std::memcpy(&u, &f, 4);
    return uint16_t((u >> 16 & 0x8000) | (((u >> 23 & 255) - 112) << 10) | (u >> 13 & 1023));
}

// A full-screen quad (identity transforms) whose colour is one element of each type:
// colours of every type are 0..1 values (red, green, blue from the first three).
TEST_F(Streams, EveryElementTypeAsAColour) {
    struct Case {
        const char* name;
        uint8_t type;
        std::vector<uint8_t> bytes;
        uint32_t want;
    };
    auto bytesOf = [](const auto& values) {
        std::vector<uint8_t> b(sizeof values);
        std::memcpy(b.data(), &values, sizeof values);
        return b;
    };
    float f4[4] = {0.2f, 0.4f, 0.6f, 0.8f};
    int16_t s4[4] = {0, 1, 0, 1}, s4n[4] = {32767, 0, -32767, 32767}, s2[2] = {1, 0};
    uint16_t u4n[4] = {65535, 0, 65535, 0}, u2n[2] = {0, 65535};
    uint16_t h4[4] = {Half(0.5f), Half(0.25f), Half(1), Half(0.125f)},
             h2[2] = {Half(1), Half(0.5f)};
    uint32_t udec3 = 1u | 0u << 10 | 1u << 20, dec3n = 511u | 0u << 10 | 511u << 20;
    Case cases[] = {
        {"float1", kDeclFloat1, bytesOf(f4[0]), 0x330000},
        {"float2", kDeclFloat2, bytesOf(std::array<float, 2>{0.2f, 0.4f}), 0x336600},
        {"float3", kDeclFloat3, bytesOf(std::array<float, 3>{0.2f, 0.4f, 0.6f}), 0x336699},
        {"float4", kDeclFloat4, bytesOf(f4), 0x336699},
        {"colour word", kDeclColor, bytesOf(0x80102030u), 0x102030},
        {"ubyte4", kDeclUByte4, {1, 0, 1, 0}, 0xFF00FF},
        {"ubyte4 normalised", kDeclUByte4N, {16, 32, 48, 64}, 0x102030},
        {"short2", kDeclShort2, bytesOf(s2), 0xFF0000},
        {"short4", kDeclShort4, bytesOf(s4), 0x00FF00},
        {"short2 normalised", kDeclShort2N, bytesOf(std::array<int16_t, 2>{0, 32767}), 0x00FF00},
        {"short4 normalised", kDeclShort4N, bytesOf(s4n), 0xFF0000},
        {"ushort2 normalised", kDeclUShort2N, bytesOf(u2n), 0x00FF00},
        {"ushort4 normalised", kDeclUShort4N, bytesOf(u4n), 0xFF00FF},
        {"udec3", kDeclUDec3, bytesOf(udec3), 0xFF00FF},
        {"dec3 normalised", kDeclDec3N, bytesOf(dec3n), 0xFF00FF},
        {"half2", kDeclFloat16x2, bytesOf(h2), 0xFF8000},
        {"half4", kDeclFloat16x4, bytesOf(h4), 0x8040FF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        device_->SetVertexDeclaration(Declaration(
            {{0, 0, kDeclFloat3, 0, kUsagePosition, 0}, {0, 12, c.type, 0, kUsageColor, 0}}));
        std::vector<uint8_t> vertices;
        for (auto [x, y] : {std::pair{-1.0f, 1.0f}, {1.0f, 1.0f}, {-1.0f, -1.0f}, {1.0f, -1.0f}}) {
            float p[3] = {x, y, 0.5f};
            size_t at = vertices.size();
            vertices.resize(at + 28);
            std::memcpy(&vertices[at], p, 12);
            std::memcpy(&vertices[at + 12], c.bytes.data(), c.bytes.size());
        }
        std::vector<uint32_t> image = Image([&] {
            EXPECT_EQ(device_->DrawPrimitiveUP(kTriangleStrip, 2, vertices.data(), 28), kOk);
        });
        EXPECT_EQ(image[8 * 16 + 8] & 0xFFFFFF, c.want) << std::hex << image[8 * 16 + 8];
    }
}

struct FvfVertex {
    float x, y, z;
    uint32_t color;
    float u, v;
};

// A textured, coloured strip drawn from one stream by format code, and from a declaration
// taking positions from stream 0 and colours and coordinates from stream 1 (at an offset,
// with a wider stride), gives the same image, drawn plainly and indexed.
TEST_F(Streams, TwoStreamsDrawAsOneStreamFormat) {
    Texture* t = nullptr;
    ASSERT_EQ(device_->CreateTexture(2, 2, 1, 0, kFormatA8R8G8B8, kPoolManaged, &t), kOk);
    LockedRect lr{};
    ASSERT_EQ(t->LockRect(0, &lr, nullptr, 0), kOk);
    const uint32_t texels[4] = {0xFFFFFFFF, 0xFF80FF80, 0xFFFF8080, 0xFF8080FF};
    for (int j = 0; j < 2; ++j)
        std::memcpy(static_cast<uint8_t*>(lr.bits) + j * lr.pitch, texels + 2 * j, 8);
    t->UnlockRect(0);
    device_->SetTexture(0, t);
    const FvfVertex quad[4] = {{-0.9f, 0.8f, 0.5f, 0xFFFF0000, 0, 0},
                               {0.7f, 0.9f, 0.5f, 0xFF00FF00, 1, 0},
                               {-0.8f, -0.7f, 0.5f, 0xFF0000FF, 0, 1},
                               {0.9f, -0.9f, 0.5f, 0xFFFFFFFF, 1, 1}};
    const uint16_t indices[6] = {0, 1, 2, 2, 1, 3};
    IndexBuffer* ib = nullptr;
    ASSERT_EQ(device_->CreateIndexBuffer(12, 0, kFormatIndex16, kPoolManaged, &ib), kOk);
    void* p = nullptr;
    ib->Lock(0, 0, &p, 0);
    std::memcpy(p, indices, 12);
    ib->Unlock();
    device_->SetIndices(ib);

    VertexBuffer* single = Buffer(quad, sizeof quad);
    device_->SetFVF(kFvfXyz | kFvfDiffuse | kFvfTex1);
    device_->SetStreamSource(0, single, 0, sizeof(FvfVertex));
    std::vector<uint32_t> want =
        Image([&] { EXPECT_EQ(device_->DrawPrimitive(kTriangleStrip, 0, 2), kOk); });
    EXPECT_NE(want[8 * 16 + 8], kBackground);

    // Stream 1: 8 bytes of padding, then per vertex 4 unused bytes, the colour, u, v.
    std::vector<uint8_t> second(8 + 4 * 16);
    float positions[4][3];
    for (int i = 0; i < 4; ++i) {
        std::memcpy(positions[i], &quad[i].x, 12);
        std::memcpy(&second[8 + 16 * i + 4], &quad[i].color, 12);
    }
    device_->SetVertexDeclaration(Declaration({{0, 0, kDeclFloat3, 0, kUsagePosition, 0},
                                               {1, 4, kDeclColor, 0, kUsageColor, 0},
                                               {1, 8, kDeclFloat2, 0, kUsageTexCoord, 0}}));
    device_->SetStreamSource(0, Buffer(positions, sizeof positions), 0, 12);
    device_->SetStreamSource(1, Buffer(second.data(), second.size()), 8, 16);
    EXPECT_EQ(Image([&] { EXPECT_EQ(device_->DrawPrimitive(kTriangleStrip, 0, 2), kOk); }), want);
    EXPECT_EQ(
        Image([&] { EXPECT_EQ(device_->DrawIndexedPrimitive(kTriangleList, 0, 0, 4, 0, 2), kOk); }),
        want);

    // A stream the declaration reads must be bound, not locked, and wide enough.
    device_->SetStreamSource(1, buffers_.back(), 8, 8);
    EXPECT_EQ(device_->DrawPrimitive(kTriangleStrip, 0, 2), kErrInvalidCall);
    device_->SetStreamSource(1, buffers_.back(), 8, 16);
    ASSERT_EQ(buffers_.back()->Lock(0, 0, &p, 0), kOk);
    EXPECT_EQ(device_->DrawPrimitive(kTriangleStrip, 0, 2), kErrInvalidCall);
    buffers_.back()->Unlock();
    EXPECT_EQ(device_->DrawPrimitive(kTriangleStrip, 0, 3), kErrInvalidCall);  // past the end
    device_->SetStreamSource(1, nullptr, 0, 0);
    EXPECT_EQ(device_->DrawPrimitive(kTriangleStrip, 0, 2), kErrInvalidCall);
    EXPECT_EQ(device_->DrawPrimitiveUP(kTriangleStrip, 2, positions, 12), kErrInvalidCall);
    device_->SetIndices(nullptr);
    ib->Release();
    device_->SetTexture(0, nullptr);
    t->Release();
}

// The common layouts (a lit object vertex with normal, colour and coordinates; a screen
// vertex with colour and coordinates) have readers of their own: each draws as the same
// bytes read through stream 1 of a declaration, which takes the general reader, under
// lighting, vertex fog and a texture.
TEST_F(Streams, CommonLayoutsDrawAsTheGeneralReader) {
    Texture* t = nullptr;
    ASSERT_EQ(device_->CreateTexture(2, 2, 1, 0, kFormatA8R8G8B8, kPoolManaged, &t), kOk);
    LockedRect lr{};
    ASSERT_EQ(t->LockRect(0, &lr, nullptr, 0), kOk);
    const uint32_t texels[4] = {0xFFFFFFFF, 0xFF80FF80, 0xFFFF8080, 0x808080FF};
    for (int j = 0; j < 2; ++j)
        std::memcpy(static_cast<uint8_t*>(lr.bits) + j * lr.pitch, texels + 2 * j, 8);
    t->UnlockRect(0);
    device_->SetTexture(0, t);
    EyeAtOrigin(device_);
    Material mat{};
    mat.diffuse = {0.8f, 0.6f, 0.4f, 1.0f};
    mat.ambient = {0.2f, 0.2f, 0.2f, 1.0f};
    device_->SetMaterial(&mat);
    Light l = Directional(0.3f, -0.5f, 1.0f);
    device_->SetLight(0, &l);
    device_->LightEnable(0, 1);
    device_->SetRenderState(kRsLighting, 1);
    device_->SetRenderState(kRsAmbient, 0xFF404040);
    device_->SetRenderState(kRsFogEnable, 1);
    device_->SetRenderState(kRsFogVertexMode, kFogLinear);
    device_->SetRenderState(kRsFogStart, Bits(1.0f));
    device_->SetRenderState(kRsFogEnd, Bits(6.0f));
    device_->SetRenderState(kRsFogColor, 0xFF3060A0);
    device_->SetRenderState(kRsAlphaBlendEnable, 1);
    device_->SetRenderState(kRsSrcBlend, kBlendSrcAlpha);
    device_->SetRenderState(kRsDestBlend, kBlendInvSrcAlpha);

    struct ObjectVertex {
        float x, y, z, nx, ny, nz;
        uint32_t color;
        float u, v;
    };
    struct ScreenVertex {
        float x, y, z, rhw;
        uint32_t color;
        float u, v;
    };
    const ObjectVertex object[4] = {{-2.0f, 1.8f, 2.0f, 0, 0, -1, 0xFFFF0000, 0.1f, 0.2f},
                                    {1.5f, 2.0f, 4.0f, 0.6f, 0, -0.8f, 0xFF00FF00, 1.3f, 0},
                                    {-1.8f, -1.5f, 3.0f, 0, 0.6f, -0.8f, 0x800000FF, 0, 1},
                                    {2.0f, -2.0f, 5.5f, 0, 0, -1, 0xFFFFFFFF, 1, 1.7f}};
    const ScreenVertex screen[4] = {{1.5f, 0.5f, 0.3f, 0.5f, 0xFFFF8000, 0, 0},
                                    {14.2f, 2.0f, 0.6f, 0.25f, 0x8000FF00, 1, 0},
                                    {0.5f, 13.7f, 0.4f, 0.5f, 0xFF0000FF, 0, 1.5f},
                                    {15.0f, 15.0f, 0.9f, 1.0f, 0xFFFFFFFF, 1, 1}};
    struct Case {
        const char* name;
        uint32_t fvf;
        const void* data;
        uint32_t stride;
        std::vector<VertexElement> elements;  // the same bytes through stream 1
    };
    const Case cases[] = {
        {"object",
         kFvfXyz | kFvfNormal | kFvfDiffuse | kFvfTex1,
         object,
         sizeof(ObjectVertex),
         {{1, 0, kDeclFloat3, 0, kUsagePosition, 0},
          {1, 12, kDeclFloat3, 0, kUsageNormal, 0},
          {1, 24, kDeclColor, 0, kUsageColor, 0},
          {1, 28, kDeclFloat2, 0, kUsageTexCoord, 0}}},
        {"object without colour",
         kFvfXyz | kFvfNormal | kFvfTex1,
         nullptr,
         0,
         {{1, 0, kDeclFloat3, 0, kUsagePosition, 0},
          {1, 12, kDeclFloat3, 0, kUsageNormal, 0},
          {1, 24, kDeclFloat2, 0, kUsageTexCoord, 0}}},
        {"screen",
         kFvfXyzRhw | kFvfDiffuse | kFvfTex1,
         screen,
         sizeof(ScreenVertex),
         {{1, 0, kDeclFloat4, 0, kUsagePositionT, 0},
          {1, 16, kDeclColor, 0, kUsageColor, 0},
          {1, 20, kDeclFloat2, 0, kUsageTexCoord, 0}}},
    };
    // The colourless object: the same vertices without their colour words.
    std::vector<uint8_t> plain;
    for (const ObjectVertex& v : object) {
        const uint8_t* b = reinterpret_cast<const uint8_t*>(&v);
        plain.insert(plain.end(), b, b + 24);
        plain.insert(plain.end(), b + 28, b + 36);
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const void* data = c.data ? c.data : plain.data();
        uint32_t stride = c.data ? c.stride : 32;
        device_->SetVertexDeclaration(nullptr);
        device_->SetFVF(c.fvf);
        device_->SetStreamSource(0, Buffer(data, 4 * stride), 0, stride);
        std::vector<uint32_t> want =
            Image([&] { EXPECT_EQ(device_->DrawPrimitive(kTriangleStrip, 0, 2), kOk); });
        EXPECT_NE(want[8 * 16 + 8], kBackground);
        EXPECT_EQ(Image([&] {
                      EXPECT_EQ(device_->DrawPrimitiveUP(kTriangleStrip, 2, data, stride), kOk);
                  }),
                  want);
        device_->SetVertexDeclaration(Declaration(c.elements));
        device_->SetStreamSource(0, nullptr, 0, 0);
        device_->SetStreamSource(1, Buffer(data, 4 * stride), 0, stride);
        EXPECT_EQ(Image([&] { EXPECT_EQ(device_->DrawPrimitive(kTriangleStrip, 0, 2), kOk); }),
                  want);
        device_->SetStreamSource(1, nullptr, 0, 0);
    }
    device_->SetTexture(0, nullptr);
    t->Release();
}

// The layout read follows the declaration in force: after one refused for lacking a
// position, and when a new declaration takes the place of a released one.
TEST_F(Streams, LayoutFollowsTheDeclarationInForce) {
    struct Vertex {
        float x, y, z;
        uint32_t first, second;
    };
    std::vector<Vertex> quad;
    for (auto [x, y] : {std::pair{-1.0f, 1.0f}, {1.0f, 1.0f}, {-1.0f, -1.0f}, {1.0f, -1.0f}})
        quad.push_back({x, y, 0.5f, 0xFF102030, 0xFF405060});
    auto centre = [&] {
        return Image([&] {
            device_->DrawPrimitiveUP(kTriangleStrip, 2, quad.data(), sizeof(Vertex));
        })[8 * 16 + 8];
    };
    auto declaration = [](uint16_t colourAt) {
        return std::vector<VertexElement>{{0, 0, kDeclFloat3, 0, kUsagePosition, 0},
                                          {0, colourAt, kDeclColor, 0, kUsageColor, 0}};
    };
    VertexDeclaration* first = Declaration(declaration(12));
    VertexDeclaration* noPosition = Declaration({{0, 12, kDeclColor, 0, kUsageColor, 0}});
    device_->SetVertexDeclaration(first);
    EXPECT_EQ(centre(), 0xFF102030u);
    device_->SetVertexDeclaration(noPosition);
    EXPECT_EQ(device_->DrawPrimitiveUP(kTriangleStrip, 2, quad.data(), sizeof(Vertex)),
              kErrInvalidCall);
    device_->SetVertexDeclaration(first);
    EXPECT_EQ(centre(), 0xFF102030u);

    // Released and made again with the colour further on (often at the same address).
    device_->SetVertexDeclaration(nullptr);
    declarations_.erase(declarations_.begin(), declarations_.begin() + 1);
    first->Release();
    VertexDeclaration* second = nullptr;
    std::vector<VertexElement> elements = declaration(16);
    elements.push_back(DeclEnd());
    ASSERT_EQ(device_->CreateVertexDeclaration(elements.data(), &second), kOk);
    device_->SetVertexDeclaration(second);
    EXPECT_EQ(centre(), 0xFF405060u);
    device_->SetVertexDeclaration(nullptr);
    second->Release();
}

class Blending : public Streams {
  protected:
    void SetUp() override {
        Streams::SetUp();
        math::Matrix right = math::Translation(1, 0, 0), down = math::Translation(0, -1, 0);
        math::Matrix left = math::Translation(-1, 0, 0);
        device_->SetTransform(kTransformWorld + 1, &right);
        device_->SetTransform(kTransformWorld + 2, &down);
        device_->SetTransform(kTransformWorld + 3, &left);
    }
    // Where a one-pixel point ends up.
    std::pair<int, int> Where(const std::vector<uint32_t>& image) {
        for (int i = 0; i < 256; ++i)
            if (image[size_t(i)] != kBackground) return {i % 16, i / 16};
        return {-1, -1};
    }
};

// A point at (-0.5, 0.5), screen (4, 4), blended between world 0 (identity) and the
// translations of worlds 1..3; the last weight is what the others leave of 1.
TEST_F(Blending, WeightsMovePointsBetweenWorldMatrices) {
    struct Vertex {
        float x, y, z, w[3];
        uint32_t color;
    };
    struct Case {
        const char* name;
        uint32_t mode;
        float w[3];
        int x, y;
    } cases[] = {
        {"off", kVertexBlendDisable, {0.5f, 0, 0}, 4, 4},
        {"one weight, all world 0", kVertexBlend1Weight, {1, 0, 0}, 4, 4},
        {"one weight, half-way", kVertexBlend1Weight, {0.5f, 0, 0}, 8, 4},
        {"one weight, all world 1", kVertexBlend1Weight, {0, 0, 0}, 12, 4},
        {"two weights: a quarter right, half down", kVertexBlend2Weights, {0.25f, 0.25f, 0}, 6, 8},
        {"three weights: right and left cancel", kVertexBlend3Weights, {0, 0.5f, 0}, 4, 4},
        {"three weights: all world 3", kVertexBlend3Weights, {0, 0, 0}, -4, -4},
    };
    device_->SetFVF(kFvfXyzB3 | kFvfDiffuse);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        device_->SetRenderState(kRsVertexBlend, c.mode);
        Vertex v{-0.5f, 0.5f, 0.5f, {c.w[0], c.w[1], c.w[2]}, 0xFFFFFFFF};
        auto at = Where(
            Image([&] { EXPECT_EQ(device_->DrawPrimitiveUP(kPointList, 1, &v, sizeof v), kOk); }));
        if (c.x < 0)
            EXPECT_EQ(at, std::make_pair(-1, -1));  // off screen: world 3 takes it 8 left
        else
            EXPECT_EQ(at, std::make_pair(c.x, c.y));
    }
    // The same half-way blend from a declaration with the weight in a second stream.
    float position[3] = {-0.5f, 0.5f, 0.5f}, weight = 0.5f;
    device_->SetVertexDeclaration(Declaration(
        {{0, 0, kDeclFloat3, 0, kUsagePosition, 0}, {1, 0, kDeclFloat1, 0, kUsageBlendWeight, 0}}));
    device_->SetStreamSource(0, Buffer(position, 12), 0, 12);
    device_->SetStreamSource(1, Buffer(&weight, 4), 0, 4);
    device_->SetRenderState(kRsVertexBlend, kVertexBlend1Weight);
    EXPECT_EQ(Where(Image([&] { EXPECT_EQ(device_->DrawPrimitive(kPointList, 0, 1), kOk); })),
              std::make_pair(8, 4));
}

// Tweening mixes the vertex's two positions by the tween factor, then applies world 0.
TEST_F(Blending, TweeningMixesTwoPoses) {
    device_->SetVertexDeclaration(Declaration({{0, 0, kDeclFloat3, 0, kUsagePosition, 0},
                                               {0, 12, kDeclFloat3, 0, kUsagePosition, 1},
                                               {0, 24, kDeclColor, 0, kUsageColor, 0}}));
    device_->SetRenderState(kRsVertexBlend, kVertexBlendTweening);
    struct Vertex {
        float x0, y0, z0, x1, y1, z1;
        uint32_t color;
    } v{-0.5f, 0.5f, 0.5f, 0.5f, -0.5f, 0.5f, 0xFFFFFFFF};  // screen (4, 4) and (12, 12)
    for (auto [factor, at] : {std::pair{0.0f, 4}, {0.25f, 6}, {1.0f, 12}}) {
        device_->SetRenderState(kRsTweenFactor, Bits(factor));
        EXPECT_EQ(Where(Image([&] {
                      EXPECT_EQ(device_->DrawPrimitiveUP(kPointList, 1, &v, sizeof v), kOk);
                  })),
                  std::make_pair(at, at))
            << factor;
    }
}

// Indexed blending: the vertex's indices (bytes of its last blend value) pick the matrices.
TEST_F(Blending, IndicesPickTheMatrices) {
    struct Vertex {
        float x, y, z, w;
        uint8_t indices[4];
        uint32_t color;
    };
    device_->SetFVF(kFvfXyzB2 | kFvfLastBetaUByte4 | kFvfDiffuse);
    device_->SetRenderState(kRsIndexedVertexBlendEnable, 1);
    struct Case {
        uint32_t mode;
        float w;
        uint8_t a, b;
        int x, y;
    } cases[] = {
        {kVertexBlend1Weight, 0.5f, 1, 2, 8, 8},    // half right, half down
        {kVertexBlend1Weight, 0.5f, 2, 0, 4, 8},    // half down
        {kVertexBlend1Weight, 0.0f, 0, 1, 12, 4},   // all right
        {kVertexBlend0Weights, 0.0f, 2, 1, 4, 12},  // one matrix: the first index, down
    };
    for (const Case& c : cases) {
        device_->SetRenderState(kRsVertexBlend, c.mode);
        Vertex v{-0.5f, 0.5f, 0.5f, c.w, {c.a, c.b, 0, 0}, 0xFFFFFFFF};
        EXPECT_EQ(Where(Image([&] {
                      EXPECT_EQ(device_->DrawPrimitiveUP(kPointList, 1, &v, sizeof v), kOk);
                  })),
                  std::make_pair(c.x, c.y))
            << int(c.a) << " " << int(c.b) << " " << c.w;
    }
}

// Normals blend too: half of a quarter turn about y tilts a normal facing the eye by 45
// degrees, so a light along the view axis gives cos 45 (normalised) or the blended
// normal's own length (not normalised).
TEST_F(Blending, NormalsBlendForLighting) {
    struct Vertex {
        float x, y, z, w, nx, ny, nz;
    };
    math::Matrix turn = math::RotationY(1.5707964f);
    device_->SetTransform(kTransformWorld + 1, &turn);
    device_->SetFVF(kFvfXyzB1 | kFvfNormal);
    device_->SetRenderState(kRsLighting, 1);
    device_->SetRenderState(kRsVertexBlend, kVertexBlend1Weight);
    Material mat{};
    mat.diffuse = {1, 1, 1, 1};
    device_->SetMaterial(&mat);
    Light l{};
    l.type = kLightDirectional;
    l.diffuse = {1, 1, 1, 1};
    l.direction = {0, 0, 1};
    device_->SetLight(0, &l);
    device_->LightEnable(0, 1);
    // A point at the origin (both matrices keep it there) facing the eye.
    Vertex v{0, 0, 0, 0.5f, 0, 0, -1};
    for (bool normalize : {false, true}) {
        device_->SetRenderState(kRsNormalizeNormals, normalize);
        std::vector<uint32_t> image =
            Image([&] { EXPECT_EQ(device_->DrawPrimitiveUP(kPointList, 1, &v, sizeof v), kOk); });
        // Normal (-0.5, 0, -0.5): N.L = 0.5, or 0.7071 normalised.
        uint32_t want = normalize ? 180 : 128;
        EXPECT_NEAR(int(image[8 * 16 + 8] & 255), int(want), 1) << normalize;
    }
}

}  // namespace
}  // namespace nk::render::test
