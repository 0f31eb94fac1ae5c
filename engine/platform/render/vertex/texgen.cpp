/*
 * Works out where each texture stage finds its coordinates and, when needed, writes those
 * coordinates per vertex. StagesHaveOwnCoords and StageCoordSlot apply one rule shared with the
 * pixel stage. TexCoords::Setup records each enabled stage's source set, size, generation mode and
 * transform, plus the camera-space matrices when anything is generated. ApplyEye first copies all
 * eight sets and then writes stage i's result into set slot i. The copy is needed because a later
 * stage may read a set that an earlier stage has already overwritten.
 */
#include "engine/platform/render/vertex/texgen.h"

#include <cmath>
#include <cstring>

#include "engine/platform/math/matrix.h"
#include "engine/platform/math/vector.h"

namespace nk::render::raster {

namespace {

using math::Vec3;

// The upper 16 bits of a stage's coordinate index hold the generation mode, and its low 3 bits
// hold the set.
constexpr uint32_t kTciModeMask = 0xFFFF0000u;

// Stages run up to the first disabled one.
int EnabledStages(const detail::StateSnapshot& s) {
    int n = 0;
    while (n < kMaxTextureStages && s.stage[n][kTssColorOp] != kTopDisable) ++n;
    return n;
}

// Components of a vertex element type.
uint32_t Components(uint8_t type) {
    switch (type) {
        case kDeclFloat1: return 1;
        case kDeclFloat3:
        case kDeclUDec3:
        case kDeclDec3N: return 3;
        case kDeclFloat4:
        case kDeclColor:
        case kDeclUByte4:
        case kDeclShort4:
        case kDeclUByte4N:
        case kDeclShort4N:
        case kDeclUShort4N:
        case kDeclFloat16x4: return 4;
        // Every type not listed, including two floats, counts as two components.
        default: return 2;
    }
}

}  // namespace

bool StagesHaveOwnCoords(const detail::StateSnapshot& s) {
    int n = EnabledStages(s);
    for (int i = 0; i < n; ++i)
        if ((s.stage[i][kTssTexCoordIndex] & kTciModeMask) != kTciPassThru ||
            (s.stage[i][kTssTextureTransformFlags] & 7) != kTtfDisable)
            return true;
    return false;
}

int StageCoordSlot(const detail::StateSnapshot& s, int stage) {
    // Example: stage 1 with coordinate index 3 reads slot kTex + 12 when the stages share the
    // vertex's sets, and kTex + 4 when they have their own.
    int set = StagesHaveOwnCoords(s) ? stage : int(s.stage[stage][kTssTexCoordIndex] & 7);
    return kTex + 4 * set;
}

bool TexCoords::Setup(const detail::StateSnapshot& s, const VertexLayout& layout) {
    if (!StagesHaveOwnCoords(s)) return false;
    count_ = EnabledStages(s);
    generates_ = false;
    for (int i = 0; i < count_; ++i) {
        StageCoords& g = stages_[i];
        uint32_t tci = s.stage[i][kTssTexCoordIndex];
        g.set = tci & 7;
        g.size = 2;
        for (const VertexLayout::Element& e : layout.elements)
            if (e.usage == kUsageTexCoord && e.index == g.set) g.size = Components(e.type);
        bool pretransformed = layout.pretransformed;
        // Pre-transformed vertices have no camera space: they keep their sets untransformed.
        g.generate = pretransformed ? kTciPassThru : tci & kTciModeMask;
        // Only the low 3 bits of the transform flags count output components, capped at four.
        g.count = pretransformed ? 0 : s.stage[i][kTssTextureTransformFlags] & 7;
        if (g.count > 4) g.count = 4;
        g.transform = s.texture[i];
        if (g.generate != kTciPassThru) generates_ = true;
    }
    // The camera-space matrices and flags are only filled, and only read, when some stage
    // generates coordinates.
    if (generates_) {
        worldView_ = s.world[0] * s.view;
        math::Matrix inverse;
        normalMatrix_ = math::Inverse(worldView_, &inverse) ? math::Transpose(inverse) : worldView_;
        localViewer_ = s.render[kRsLocalViewer] != 0;
        normalize_ = s.render[kRsNormalizeNormals] != 0;
    }
    return true;
}

void TexCoords::Apply(Vec3 position, Vec3 normal, Vertex& v) const {
    // Without generation the position and normal are never read, so zero vectors are passed on.
    if (!generates_) return ApplyEye({}, {}, v);
    ApplyEye(math::TransformCoord(position, worldView_),
             math::TransformNormal(normal, normalMatrix_), v);
}

void TexCoords::ApplyEye(Vec3 p, Vec3 n, Vertex& v) const {
    float sets[8][4];
    // All eight sets are kept, because writing stage i's output into slot i can overwrite a set
    // that a later stage reads.
    std::memcpy(sets, v.v + kTex, sizeof sets);
    Vec3 r{};
    if (generates_) {
        if (normalize_) n = math::Normalize(n);
        // The eye's reflection about the unit normal; the eye looks along +z unless local.
        Vec3 toEye = localViewer_ ? math::Normalize(-p) : Vec3{0, 0, -1};
        Vec3 un = math::Normalize(n);
        // The result is r = 2 (e · n) n − e, with e the unit direction toward the eye and n the
        // unit normal.
        r = un * (2.0f * math::Dot(toEye, un)) - toEye;
    }
    for (int i = 0; i < count_; ++i) {
        const StageCoords& g = stages_[i];
        // The transform's input: a set of n components is followed by a 1 (so a 2D set is
        // (u, v, 1, 0) and translates through the third row); generated vectors are (x, y, z, 1).
        float in[4];
        switch (g.generate) {
            case kTciCameraSpaceNormal: in[0] = n.x, in[1] = n.y, in[2] = n.z, in[3] = 1; break;
            case kTciCameraSpacePosition: in[0] = p.x, in[1] = p.y, in[2] = p.z, in[3] = 1; break;
            case kTciCameraSpaceReflectionVector:
                in[0] = r.x, in[1] = r.y, in[2] = r.z, in[3] = 1;
                break;
            case kTciSphereMap: {
                // The reflection seen in a mirrored ball facing the eye (-z here), image v down.
                float m = 2.0f * std::sqrt(r.x * r.x + r.y * r.y + (r.z - 1.0f) * (r.z - 1.0f));
                float k = m > 0.0f ? 1.0f / m : 0.0f;
                in[0] = r.x * k + 0.5f, in[1] = 0.5f - r.y * k, in[2] = 1, in[3] = 0;
                break;
            }
            default:
                for (uint32_t j = 0; j < 4; ++j)
                    in[j] = j < g.size ? sets[g.set][j] : j == g.size ? 1 : 0;
                break;
        }
        float* out = v.v + kTex + 4 * i;
        if (g.count == 0) {
            // Without a transform, a pass-through stage copies all four stored floats of its set
            // rather than the padded input.
            std::memcpy(out, g.generate == kTciPassThru ? sets[g.set] : in, sizeof in);
            continue;
        }
        for (uint32_t j = 0; j < 4; ++j)
            out[j] = j < g.count ? in[0] * g.transform.m[0][j] + in[1] * g.transform.m[1][j] +
                                       in[2] * g.transform.m[2][j] + in[3] * g.transform.m[3][j]
                                 : 0.0f;
    }
}

}  // namespace nk::render::raster
