/*
 * Turns the raw bytes of vertex streams into processed vertices and clip positions. LayoutFromFvf
 * and LayoutFromDeclaration build a VertexLayout of elements, and Classify marks layouts simple
 * enough for a fast path. ReadVertices picks that fast path (screen or object shape) or walks
 * every element per vertex. Each vertex starts as a blank copy, is filled by its elements, and
 * then goes through FinishVertex. FinishVertex runs blending or the world-view-projection
 * transform, then lighting, fog, texture coordinates and point size, and maps the clip position to
 * the screen. Transform matrices come from the stage's Transform of the kind MakeTransform fills.
 */
#include "engine/platform/render/vertex/vertex.h"

#include "engine/platform/render/vertex/clip.h"
#include "engine/platform/render/vertex/fog.h"
#include "engine/platform/render/vertex/lighting.h"
#include "engine/platform/render/vertex/points.h"
#include "engine/platform/render/vertex/skinning.h"
#include "engine/platform/render/vertex/texgen.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/platform/math/matrix.h"
#include "engine/platform/math/vector.h"

namespace nk::render::raster {

namespace {

void StoreClip(math::Vec4 c, float clip[4]) {
    clip[0] = c.x, clip[1] = c.y, clip[2] = c.z, clip[3] = c.w;
}

// Indexed by the two bits per texture set in a flexible vertex format: 0 is two floats, 1 three, 2
// four and 3 one.
constexpr uint8_t kTexFloats[4] = {kDeclFloat2, kDeclFloat3, kDeclFloat4, kDeclFloat1};

// Byte size of an element type. Unknown types give 0, so they add nothing to a stream's size.
constexpr uint32_t TypeSize(uint8_t type) {
    switch (type) {
        case kDeclFloat1:
        case kDeclColor:
        case kDeclUByte4:
        case kDeclShort2:
        case kDeclUByte4N:
        case kDeclShort2N:
        case kDeclUShort2N:
        case kDeclUDec3:
        case kDeclDec3N:
        case kDeclFloat16x2: return 4;
        case kDeclFloat2:
        case kDeclShort4:
        case kDeclShort4N:
        case kDeclUShort4N:
        case kDeclFloat16x4: return 8;
        case kDeclFloat3: return 12;
        case kDeclFloat4: return 16;
        default: return 0;
    }
}
// Vertex data written for the device's declarations is laid out by these sizes.
static_assert(TypeSize(kDeclFloat1) == 4 && TypeSize(kDeclFloat2) == 8 &&
              TypeSize(kDeclFloat3) == 12 && TypeSize(kDeclFloat4) == 16);
static_assert(TypeSize(kDeclColor) == 4 && TypeSize(kDeclShort4N) == 8 &&
              TypeSize(kDeclFloat16x2) == 4 && TypeSize(kDeclFloat16x4) == 8);
static_assert(TypeSize(kDeclUnused) == 0);

float Half(uint16_t h) {
    // The half's exponent is rebiased by 112, the difference between the float and half biases.
    // Example: 0x3C00 has exponent 15 and mantissa 0, which becomes float exponent 127, that is
    // 1.0.
    uint32_t sign = uint32_t(h >> 15) << 31, exp = h >> 10 & 31, man = h & 1023;
    uint32_t bits;
    if (exp == 0) {
        // With exponent 0 the value is the mantissa times 2^-24, which covers zero and subnormals
        // and keeps the sign.
        float f = float(man) / 16777216.0f;  // 2^-24
        return sign ? -f : f;
    }
    // Exponent 31 maps to a float infinity or NaN, keeping the mantissa bits.
    if (exp == 31)
        bits = sign | 0x7F800000u | man << 13;
    else
        bits = sign | (exp + 112) << 23 | man << 13;
    return detail::AsFloat(bits);
}

// Reads an element as four floats (missing components 0, 0, 0, 1).
void ReadElement(const uint8_t* p, uint8_t type, float out[4]) {
    out[0] = out[1] = out[2] = 0.0f;
    out[3] = 1.0f;
    auto f32 = [&](int i) {
        float f;
        std::memcpy(&f, p + 4 * i, 4);
        return f;
    };
    auto s16 = [&](int i) {
        int16_t v;
        std::memcpy(&v, p + 2 * i, 2);
        return v;
    };
    auto u16 = [&](int i) {
        uint16_t v;
        std::memcpy(&v, p + 2 * i, 2);
        return v;
    };
    switch (type) {
        case kDeclFloat4: out[3] = f32(3); [[fallthrough]];
        case kDeclFloat3: out[2] = f32(2); [[fallthrough]];
        case kDeclFloat2: out[1] = f32(1); [[fallthrough]];
        case kDeclFloat1: out[0] = f32(0); break;
        // A little-endian ARGB word lies in memory as B, G, R, A. Example: 0xFF102030 has bytes 30
        // 20 10 FF, so r = 0x10/255.
        case kDeclColor:  // ARGB word: r, g, b, a as 0..1
            out[0] = p[2] / 255.0f;
            out[1] = p[1] / 255.0f;
            out[2] = p[0] / 255.0f;
            out[3] = p[3] / 255.0f;
            break;
        // Unnormalised bytes keep their 0..255 values.
        case kDeclUByte4:
            for (int i = 0; i < 4; ++i) out[i] = p[i];
            break;
        case kDeclUByte4N:
            for (int i = 0; i < 4; ++i) out[i] = p[i] / 255.0f;
            break;
        case kDeclShort2: out[0] = s16(0), out[1] = s16(1); break;
        case kDeclShort4:
            for (int i = 0; i < 4; ++i) out[i] = s16(i);
            break;
        // -32768 gives slightly less than -1, and the value is not clamped.
        case kDeclShort2N: out[0] = s16(0) / 32767.0f, out[1] = s16(1) / 32767.0f; break;
        case kDeclShort4N:
            for (int i = 0; i < 4; ++i) out[i] = s16(i) / 32767.0f;
            break;
        case kDeclUShort2N: out[0] = u16(0) / 65535.0f, out[1] = u16(1) / 65535.0f; break;
        case kDeclUShort4N:
            for (int i = 0; i < 4; ++i) out[i] = u16(i) / 65535.0f;
            break;
        case kDeclFloat16x2: out[0] = Half(u16(0)), out[1] = Half(u16(1)); break;
        case kDeclFloat16x4:
            for (int i = 0; i < 4; ++i) out[i] = Half(u16(i));
            break;
        case kDeclUDec3:
        // There are three 10-bit fields from the lowest bits, and the top two bits are ignored.
        // For the normalised form each field is sign-extended: 1023 becomes -1, giving -1/511.
        case kDeclDec3N: {
            uint32_t v;
            std::memcpy(&v, p, 4);
            for (int i = 0; i < 3; ++i) {
                int32_t c = int32_t(v >> (10 * i) & 1023);
                if (type == kDeclDec3N)
                    out[i] = float(c >= 512 ? c - 1024 : c) / 511.0f;
                else
                    out[i] = float(c);
            }
            break;
        }
        // Unknown types leave the defaults (0, 0, 0, 1).
        default: break;
    }
}

// What a vertex holds where its format gives nothing: white, no fog, size 1. Made out
// of line, so that copying it is plain moves rather than a fill.
__attribute__((noinline)) Vertex BlankVertex() {
    Vertex b{};
    for (int c = 0; c < 4; ++c) b.v[kDiffuse + c] = 255.0f;
    b.v[kFog] = 1.0f;
    b.v[kPointSize] = 1.0f;
    return b;
}

}  // namespace

namespace {

void AddElement(VertexLayout& out, uint8_t stream, uint16_t offset, uint8_t type, uint8_t usage,
                uint8_t index) {
    // Each stream's size grows to the farthest byte any of its elements reaches. Example: three
    // floats at offset 12 make it at least 24.
    out.elements.push_back({offset, type, usage, index, stream});
    out.streamSize[stream] = std::max<uint32_t>(out.streamSize[stream], offset + TypeSize(type));
    out.streams |= 1u << stream;
    // A screen position in any stream marks the whole layout pre-transformed.
    if (usage == kUsagePositionT) out.pretransformed = true;
    if (usage == kUsagePSize) out.pointSize = true;
}

// Spots the common layouts: every element in stream 0, a position of three floats (with a
// normal, a diffuse word and texture set 0 of two floats, each optional), or a screen
// position with the same optional diffuse word and set.
void Classify(VertexLayout& out) {
    VertexLayout::Common at;
    // take fails when the slot is already filled, so a duplicate element leaves the layout
    // generic.
    auto take = [](uint16_t& slot, uint16_t offset) {
        if (slot != VertexLayout::kNone) return false;
        slot = offset;
        return true;
    };
    bool screen = false, object = false;
    for (const VertexLayout::Element& e : out.elements) {
        // Any element outside stream 0 or with a nonzero index, such as a specular colour or a
        // second set, keeps the generic path.
        bool ok = e.stream == 0 && e.index == 0;
        if (ok && e.usage == kUsagePositionT && e.type == kDeclFloat4)
            ok = take(at.position, e.offset) && (screen = true);
        else if (ok && e.usage == kUsagePosition && e.type == kDeclFloat3)
            ok = take(at.position, e.offset) && (object = true);
        else if (ok && e.usage == kUsageNormal && e.type == kDeclFloat3)
            ok = take(at.normal, e.offset);
        else if (ok && e.usage == kUsageColor && e.type == kDeclColor)
            ok = take(at.diffuse, e.offset);
        else if (ok && e.usage == kUsageTexCoord && e.type == kDeclFloat2)
            ok = take(at.tex, e.offset);
        else
            ok = false;
        if (!ok) return;
    }
    // A screen position with a normal, or a layout without a position, keeps the generic path.
    // Both position kinds together already failed in take.
    if (screen && at.normal != VertexLayout::kNone) return;
    if (!screen && !object) return;
    // Shape and offsets are written only here, so a rejected layout keeps what it was reset to.
    out.shape = screen ? VertexLayout::Shape::kScreen : VertexLayout::Shape::kObject;
    out.common = at;
}

}  // namespace

bool LayoutFromFvf(uint32_t fvf, VertexLayout& out) {
    // On a false return, out holds whatever elements were added before the failure.
    out = VertexLayout{};
    uint16_t off = 0;
    // Format elements are packed in order, each offset advancing by the previous type's size.
    auto add = [&](uint8_t type, uint8_t usage, uint8_t index) {
        AddElement(out, 0, off, type, usage, index);
        off = uint16_t(off + TypeSize(type));
    };
    uint32_t pos = fvf & kFvfPositionMask;
    switch (pos) {
        case kFvfXyz: add(kDeclFloat3, kUsagePosition, 0); break;
        case kFvfXyzRhw: add(kDeclFloat4, kUsagePositionT, 0); break;
        case kFvfXyzw: add(kDeclFloat4, kUsagePosition, 0); break;
        case kFvfXyzB1:
        case kFvfXyzB2:
        case kFvfXyzB3:
        case kFvfXyzB4:
        case kFvfXyzB5: {
            add(kDeclFloat3, kUsagePosition, 0);
            // Blend weights, the last one holding four blend indices with a last-beta flag.
            uint32_t betas = (pos - kFvfXyzRhw) / 2;  // B1 (6) has one
            bool indices = (fvf & (kFvfLastBetaUByte4 | kFvfLastBetaColor)) != 0;
            // At most four weights are kept, the number BlendInput holds. When indices are
            // present, the last beta holds them instead of a weight.
            uint32_t weights = std::min<uint32_t>(indices ? betas - 1 : betas, 4);
            if (weights > 0) add(uint8_t(kDeclFloat1 + weights - 1), kUsageBlendWeight, 0);
            // This skips betas that are neither weights nor indices. Example: the fifth blend
            // position code without an index flag has five betas and four weights, so 4 bytes are
            // skipped.
            off = uint16_t(off + 4 * (betas - weights - (indices ? 1 : 0)));
            if (indices)
                add((fvf & kFvfLastBetaUByte4) ? kDeclUByte4 : kDeclColor, kUsageBlendIndices, 0);
            break;
        }
        default: return false;
    }
    if (fvf & kFvfNormal) add(kDeclFloat3, kUsageNormal, 0);
    if (fvf & kFvfPointSize) add(kDeclFloat1, kUsagePSize, 0);
    if (fvf & kFvfDiffuse) add(kDeclColor, kUsageColor, 0);
    if (fvf & kFvfSpecular) add(kDeclColor, kUsageColor, 1);
    uint32_t sets = (fvf & kFvfTexCountMask) >> kFvfTexCountShift;
    // More than eight texture sets is rejected.
    if (sets > 8) return false;
    for (uint32_t i = 0; i < sets; ++i)
        add(kTexFloats[fvf >> (16 + 2 * i) & 3], kUsageTexCoord, uint8_t(i));
    Classify(out);
    return true;
}

bool LayoutFromDeclaration(const std::vector<VertexElement>& elements, VertexLayout& out) {
    out = VertexLayout{};
    bool position = false;
    for (const VertexElement& e : elements) {
        // A stream of 0xFF ends the element list, and anything after it is ignored.
        if (e.stream == 0xFF) break;
        if (e.stream >= detail::kMaxStreams) return false;
        AddElement(out, uint8_t(e.stream), e.offset, e.type, e.usage, e.usageIndex);
        // The declaration must hold a screen position or an index-0 position. Without one it
        // returns false and is left unclassified.
        if (e.usage == kUsagePositionT || (e.usage == kUsagePosition && e.usageIndex == 0))
            position = true;
    }
    if (position) Classify(out);
    return position;
}

void MakeTransform(const detail::StateSnapshot& s, Transform& out) {
    out.worldView = s.world[0] * s.view;
    // m is world 0 × view × projection for the unblended path. Blended vertices are already in eye
    // space and use projection alone.
    out.m = out.worldView * s.projection;
    out.projection = s.projection;
    out.screen = ScreenMap{float(s.viewport.x),      float(s.viewport.y), float(s.viewport.width),
                           float(s.viewport.height), s.viewport.minZ,     s.viewport.maxZ};
}

namespace {

// What a vertex's elements gave before the stage works on them (the rest went into the
// vertex itself).
struct VertexInput {
    // w defaults to 1, so a position of three or fewer components projects as a point.
    float position[4] = {0, 0, 0, 1};
    BlendInput blend{};
    bool hasDiffuse = false, hasSpecular = false, hasPosition = false;
};

void PutColorWord(const uint8_t* p, int slot, Vertex& v) {
    // Bytes are reordered to r, g, b, a and kept at 0..255, with no division.
    const uint8_t bytes[4] = {p[2], p[1], p[0], p[3]};
    for (int c = 0; c < 4; ++c) v.v[slot + c] = float(bytes[c]);
}

void PutTexPair(const uint8_t* p, Vertex& v) {
    // Two raw floats go into set 0, padded to (u, v, 0, 1) like ReadElement's defaults.
    std::memcpy(&v.v[kTex], p, 8);
    v.v[kTex + 2] = 0.0f;
    v.v[kTex + 3] = 1.0f;
}

void ReadElements(const VertexLayout& layout, const uint8_t* const* streams, Vertex& v,
                  VertexInput& in) {
    BlendInput& blend = in.blend;
    float e[4];
    for (const VertexLayout::Element& el : layout.elements) {
        // Colour words skip ReadElement and are copied by PutColorWord instead.
        bool colorWord = el.usage == kUsageColor && el.type == kDeclColor;
        if (!colorWord) ReadElement(streams[el.stream] + el.offset, el.type, e);
        switch (el.usage) {
            case kUsagePositionT:
                v.v[kX] = e[0];
                v.v[kY] = e[1];
                v.v[kZ] = e[2];
                v.v[kRhw] = e[3];
                break;
            case kUsagePosition:
                // The second position feeds tweening only, and higher indices are ignored.
                if (el.index == 1) blend.position1 = {e[0], e[1], e[2]};
                if (el.index != 0) break;
                std::memcpy(in.position, e, sizeof in.position);
                blend.position = {e[0], e[1], e[2]};
                in.hasPosition = true;
                break;
            case kUsageColor:
                // Colours of every type are 0..1; the vertex holds them as 0..255 (for a
                // colour word, its bytes: the same values without the round trip).
                if (el.index > 1) break;
                if (colorWord) {
                    PutColorWord(streams[el.stream] + el.offset, el.index ? kSpecular : kDiffuse,
                                 v);
                } else {
                    for (int c = 0; c < 4; ++c)
                        v.v[(el.index ? kSpecular : kDiffuse) + c] = e[c] * 255.0f;
                }
                if (el.index == 1)
                    in.hasSpecular = true;
                else
                    in.hasDiffuse = true;
                break;
            case kUsageTexCoord:
                // Sets at index 8 or above are ignored.
                if (el.index < 8)
                    for (int c = 0; c < 4; ++c) v.v[kTex + 4 * el.index + c] = e[c];
                break;
            case kUsageNormal:
                if (el.index == 0) blend.normal = {e[0], e[1], e[2]};
                if (el.index == 1) blend.normal1 = {e[0], e[1], e[2]};
                break;
            case kUsagePSize: v.v[kPointSize] = e[0]; break;
            case kUsageBlendWeight:
                // Only blend weights and indices of index 0 count.
                if (el.index == 0) std::memcpy(blend.weights, e, sizeof blend.weights);
                break;
            case kUsageBlendIndices:
                // Indices packed in a colour word are its bytes.
                if (el.index == 0)
                    for (int c = 0; c < 4; ++c)
                        blend.indices[c] = el.type == kDeclColor ? std::round(e[c] * 255.0f) : e[c];
                break;
            default: break;
        }
    }
}

// The object-shaped layout's elements, read without walking the list.
void ReadObjectElements(const VertexLayout& layout, const uint8_t* p, Vertex& v, VertexInput& in) {
    const VertexLayout::Common& at = layout.common;
    float xyz[3];
    // memcpy reads the floats whatever the stream's alignment.
    std::memcpy(xyz, p + at.position, sizeof xyz);
    in.position[0] = xyz[0], in.position[1] = xyz[1], in.position[2] = xyz[2];
    in.blend.position = {xyz[0], xyz[1], xyz[2]};
    in.hasPosition = true;
    if (at.normal != VertexLayout::kNone) {
        std::memcpy(xyz, p + at.normal, sizeof xyz);
        in.blend.normal = {xyz[0], xyz[1], xyz[2]};
    }
    if (at.diffuse != VertexLayout::kNone) {
        PutColorWord(p + at.diffuse, kDiffuse, v);
        in.hasDiffuse = true;
    }
    if (at.tex != VertexLayout::kNone) PutTexPair(p + at.tex, v);
}

void StartVertex(Vertex& v, float clip[4]) {
    // The blank is built once, on first use, and then copied into every vertex.
    static const Vertex kBlank = BlankVertex();
    v = kBlank;
    // The default clip position (0, 0, 0, 1) is what a vertex without a position keeps.
    clip[0] = clip[1] = clip[2] = 0.0f;
    clip[3] = 1.0f;
}

void FinishVertex(const VertexStage& stage, const VertexInput& in, Vertex& v, float clip[4]) {
    const VertexLayout& layout = *stage.layout;
    const Transform& xf = stage.xf;
    if (layout.pretransformed) {
        // A pre-transformed vertex carries its fog factor in the specular alpha.
        if (in.hasSpecular) v.v[kFog] = v.v[kSpecular + 3] / 255.0f;
        if (stage.points)
            v.v[kPointSize] = stage.points->Size(layout.pointSize, v.v[kPointSize], {});
        if (stage.texCoords) stage.texCoords->Apply({}, {}, v);
        // Pre-transformed vertices already hold screen coordinates, so they return before ToScreen
        // and keep the default clip position.
        return;
    }
    const math::Vec3& object = in.blend.position;
    const math::Vec3& normal = in.blend.normal;
    if (stage.blend) {
        math::Vec3 eye, eyeNormal;
        stage.blend->Apply(in.blend, eye, eyeNormal);
        // Blending has already applied world and view, so only the projection remains.
        StoreClip(math::Transform(eye, xf.projection), clip);
        if (stage.lighting)
            stage.lighting->ApplyEye(eye, eyeNormal, in.hasDiffuse, in.hasSpecular, v);
        if (stage.fog) v.v[kFog] = stage.fog->FactorEye(eye);
        if (stage.texCoords) stage.texCoords->ApplyEye(eye, eyeNormal, v);
        if (stage.points)
            v.v[kPointSize] = stage.points->Size(layout.pointSize, v.v[kPointSize], eye);
    } else {
        const math::Vec4 p{in.position[0], in.position[1], in.position[2], in.position[3]};
        // A vertex without a position keeps the default clip position, and ToScreen is skipped
        // below.
        if (in.hasPosition) StoreClip(math::Transform(p, xf.m), clip);
        if (stage.lighting) stage.lighting->Apply(object, normal, in.hasDiffuse, in.hasSpecular, v);
        if (stage.fog) v.v[kFog] = stage.fog->Factor(object);
        if (stage.texCoords) stage.texCoords->Apply(object, normal, v);
        if (stage.points) {
            math::Vec3 eye{};
            // The eye-space position is computed only when point scaling reads it. Otherwise Size
            // gets a zero vector.
            if (stage.points->Scaled()) {
                const math::Vec4 e = math::Transform(p, xf.worldView);
                eye = {e.x, e.y, e.z};
            }
            v.v[kPointSize] = stage.points->Size(layout.pointSize, v.v[kPointSize], eye);
        }
    }
    if (in.hasPosition) ToScreen(xf.screen, clip, v);
}

}  // namespace

void ReadVertex(const VertexStage& stage, const uint8_t* const* streams, Vertex& v, float clip[4]) {
    StartVertex(v, clip);
    VertexInput in;
    ReadElements(*stage.layout, streams, v, in);
    FinishVertex(stage, in, v, clip);
}

void ReadVertices(const VertexStage& stage, const uint8_t* const* data, const uint32_t* stride,
                  size_t first, size_t count, ClipVertex* out) {
    const VertexLayout& layout = *stage.layout;
    const VertexLayout::Common& at = layout.common;
    // The common shapes read stream 0 alone.
    const uint8_t* p =
        layout.shape != VertexLayout::Shape::kGeneric ? data[0] + first * stride[0] : nullptr;
    // A screen vertex with nothing to work on is its bytes.
    if (layout.shape == VertexLayout::Shape::kScreen && !stage.points && !stage.texCoords) {
        for (size_t i = 0; i < count; ++i, p += stride[0]) {
            Vertex& v = out[i].v;
            StartVertex(v, out[i].pos);
            // x, y, z and rhw are copied as four consecutive floats starting at kX.
            std::memcpy(&v.v[kX], p + at.position, 4 * sizeof(float));
            if (at.diffuse != VertexLayout::kNone) PutColorWord(p + at.diffuse, kDiffuse, v);
            if (at.tex != VertexLayout::kNone) PutTexPair(p + at.tex, v);
        }
        return;
    }
    if (layout.shape == VertexLayout::Shape::kObject) {
        for (size_t i = 0; i < count; ++i, p += stride[0]) {
            StartVertex(out[i].v, out[i].pos);
            VertexInput in;
            ReadObjectElements(layout, p, out[i].v, in);
            FinishVertex(stage, in, out[i].v, out[i].pos);
        }
        return;
    }
    const uint32_t used = layout.streams;
    const uint8_t* from[detail::kMaxStreams] = {};
    for (size_t i = 0; i < count; ++i) {
        for (int k = 0; k < detail::kMaxStreams; ++k)
            if (used >> k & 1) from[k] = data[k] + (first + i) * stride[k];
        ReadVertex(stage, from, out[i].v, out[i].pos);
    }
}

void ToScreen(const ScreenMap& map, const float p[4], Vertex& v) {
    // A w of 0 gives rhw 0, which puts the vertex at the viewport's centre.
    float rhw = p[3] != 0.0f ? 1.0f / p[3] : 0.0f;
    // Example: with vx = 0 and vw = 640, x/w = -1 maps to 0 and +1 maps to 640. y is flipped, so
    // y/w = 1 maps to vy.
    v.v[kX] = map.vx + (p[0] * rhw + 1.0f) * 0.5f * map.vw;
    v.v[kY] = map.vy + (1.0f - p[1] * rhw) * 0.5f * map.vh;
    // Clip depth 0..1 maps linearly onto the viewport's minZ..maxZ.
    v.v[kZ] = map.minZ + p[2] * rhw * (map.maxZ - map.minZ);
    v.v[kRhw] = rhw;
}

}  // namespace nk::render::raster
