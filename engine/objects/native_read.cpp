// Reading the native object file. Known codes are read by their layout, unknown ones skipped
// by their size; every read is bounded by the whole block, so a short or hostile block fails
// cleanly. Sibling frames and tracks nest one inside the other in the file: they are walked
// with a stack of their own, never by recursion.
#include <bit>
#include <cstring>

#include "engine/objects/native_check.h"
#include "engine/objects/native_codes.h"
#include "engine/objects/native_format.h"
#include "engine/platform/os/names.h"

namespace nk::objects {

using namespace nko;

// Words and structs are taken from the block by memcpy, so the host must be little-endian like the
// file's words.
static_assert(std::endian::native == std::endian::little, "the file is read by copying words");
static_assert(kAlphaReference == 166 && kVisible == 140 && kTextures == 128 && kReserved2 == 153);
// Keys, materials, matrices and vertex elements are copied whole from the block. Each struct's
// size must therefore equal its record's size in the file, or every later read would be
// misaligned.
static_assert(sizeof(PositionKey) == kPositionKeyBytes &&
              sizeof(RotationKey) == kRotationKeyBytes && sizeof(MatrixKey) == kMatrixKeyBytes &&
              sizeof(render::Material) == kMaterialBytes && sizeof(math::Matrix) == kMatrixBytes &&
              sizeof(render::VertexElement) == 8);

namespace {

// A cursor over a borrowed block with a sticky failure flag. Once a read would pass the end, ok_
// stays false, later reads copy nothing and leave values zero-initialised, and callers check Ok or
// a Header result before trusting what they read.
class Reader {
  public:
    Reader(const uint8_t* data, size_t length) : data_(data), length_(length) {}

    bool Ok() const { return ok_; }
    bool AtEnd() const { return at_ >= length_; }
    void Fail() { ok_ = false; }

    // Whether `count` items of `bytes` each remain; a failure otherwise.
    bool Has(uint64_t count, uint64_t bytes) {
        // Divides the bytes left instead of multiplying count by bytes, so a huge count cannot
        // wrap. For example, 20 bytes left with 8-byte items allows a count of 2, and a count of 3
        // fails. at_ never passes length_ because it only advances after this succeeds.
        if (ok_ && (bytes == 0 || count <= (length_ - at_) / bytes)) return true;
        ok_ = false;
        return false;
    }
    void Copy(void* to, uint64_t count, uint64_t bytes) {
        if (!Has(count, bytes)) return;
        if (count) std::memcpy(to, data_ + at_, size_t(count * bytes));
        at_ += size_t(count * bytes);
    }
    void Skip(uint64_t bytes) {
        if (Has(1, bytes)) at_ += size_t(bytes);
    }
    template <typename T>
    T Get() {
        T value{};
        Copy(&value, 1, sizeof(T));
        return value;
    }
    uint32_t U32() { return Get<uint32_t>(); }
    // A flag is one byte, and any nonzero value counts as set.
    bool Flag() { return Get<uint8_t>() != 0; }
    math::Vec3 Vec3() { return Get<math::Vec3>(); }
    // A name field holds 255 bytes and stops at a zero; the whole stored length is skipped.
    std::string Name() {
        uint32_t length = U32();
        // A stored length of 300 with no zero byte keeps 255 characters and still moves past all
        // 300. A zero at byte 4 keeps 4 characters.
        if (!Has(1, length)) return {};
        const char* text = reinterpret_cast<const char*>(data_ + at_);
        size_t kept = std::min<size_t>(length, 255);
        at_ += length;
        return std::string(text, strnlen(text, kept));
    }
    // An array of `count` items, allocated only when the block holds them.
    template <typename T>
    bool Array(std::vector<T>& out, uint64_t count) {
        if (!Has(count, sizeof(T))) return false;
        if constexpr (sizeof(T) == 1) {  // bytes (the vertex data) straight in, not zeroed first
            out.assign(data_ + at_, data_ + at_ + count);
            at_ += size_t(count);
        } else {
            out.resize(size_t(count));
            Copy(out.data(), count, sizeof(T));
        }
        return true;
    }
    // Reads the code, then the size. Once the flag is down, this returns false and both come back
    // zero.
    bool Header(uint32_t& code, uint32_t& size) {
        code = U32();
        size = U32();
        return ok_;
    }

  private:
    const uint8_t* data_;
    size_t length_;
    size_t at_ = 0;
    bool ok_ = true;
};

// Declared ahead because a mesh's morph frames are themselves frame lists, read from inside
// ReadMesh.
bool ReadFrames(Reader& r, std::unique_ptr<FrameRecord>& out, FrameRecord* parent, int depth);

// A count block must come before its list, and the list must hold that many records.
struct Counted {
    // Separates a count block holding zero from no count block at all.
    bool given = false;
    uint32_t count = 0;
    void Set(uint32_t n) { given = true, count = n; }
};

// Records of a list each end with a terminator; one more ends the list. `field` reads one
// block into record number i and returns false for a code it does not know.
template <typename Record, typename Field>
bool ReadRecords(Reader& r, std::vector<Record>& out, const Counted& counted, Field field) {
    out.clear();
    // A list with no count block before it is refused.
    if (!counted.given) return false;
    uint32_t code, size;
    if (!r.Header(code, size)) return false;
    // The layout is fields, terminator, fields, terminator, and so on, then one more terminator.
    // After a record's terminator the next header either starts a record or ends the list, so a
    // record is never empty. More records than the count fails here; fewer is left to the caller's
    // size check.
    while (code != kEnd) {
        if (out.size() == counted.count) return false;
        Record& record = out.emplace_back();
        while (code != kEnd) {
            // Handlers read by their own layout and ignore the size word; only unknown codes are
            // skipped by it.
            if (!field(record, out.size() - 1, code)) r.Skip(size);
            if (!r.Header(code, size)) return false;
        }
        if (!r.Header(code, size)) return false;
    }
    return r.Ok();
}

bool BoneField(Reader& r, BoneRecord& b, uint32_t code, Counted& influences) {
    switch (code) {
        case kBoneName: b.name = r.Name(); return true;
        case kInfluenceCount: influences.Set(r.U32()); return true;
        case kInfluenceVertices:
            // An influence array met before its count block fails the whole read.
            if (!influences.given) r.Fail();
            r.Array(b.vertices, influences.count);
            return true;
        case kInfluenceWeights:
            if (!influences.given) r.Fail();
            r.Array(b.weights, influences.count);
            return true;
        case kBoneOffset: b.offset = r.Get<math::Matrix>(); return true;
        default: return false;
    }
}

bool ReadBones(Reader& r, MeshRecord& m, const Counted& counted) {
    std::vector<Counted> influences;
    bool ok = ReadRecords(r, m.bones, counted, [&](BoneRecord& b, size_t i, uint32_t code) {
        // The list grows per record index inside the callback, because ReadRecords creates records
        // as it goes. Every record starts with a non-terminator code, so the callback runs at
        // least once per record.
        influences.resize(i + 1);
        return BoneField(r, b, code, influences[i]);
    });
    if (!ok) return false;
    // Each bone's vertices and weights must both hold exactly its influence count, which is zero
    // when none was given. For example, a count of 3 with vertices but no weights fails, since
    // weights holds 0.
    for (size_t i = 0; i < m.bones.size(); ++i) {
        uint32_t c = i < influences.size() ? influences[i].count : 0;
        if (m.bones[i].vertices.size() != c || m.bones[i].weights.size() != c) return false;
    }
    return true;
}

bool TextureField(Reader& r, TextureStage& t, uint32_t code) {
    switch (code) {
        case kTextureName: t.fileName = r.Name(); return true;
        case kStageIndex: t.stage = int(r.U32()); return true;
        case kColourOp: t.colourOp = r.U32(); return true;
        case kColourArg1: t.colourArg1 = r.U32(); return true;
        case kColourArg2: t.colourArg2 = r.U32(); return true;
        case kAddressU: t.addressU = r.U32(); return true;
        case kAddressV: t.addressV = r.U32(); return true;
        case kMagFilter: t.magFilter = r.U32(); return true;
        case kMinFilter: t.minFilter = r.U32(); return true;
        case kMipFilter: t.mipFilter = r.U32(); return true;
        case kCoordinateMode: t.coordinateMode = int(r.U32()); return true;
        case kReserved1: t.reserved1 = r.U32(); return true;
        case kReserved2: t.reserved2 = r.U32(); return true;
        default: return false;
    }
}

bool RangeField(Reader& r, MaterialRange& g, uint32_t code) {
    switch (code) {
        case kRangeName: g.name = r.Name(); return true;
        case kRangeMaterial: g.material = r.Get<render::Material>(); return true;
        case kRangeStart: g.start = r.U32(); return true;
        case kRangeIndexCount: g.indexCount = r.U32(); return true;
        case kRangePrimitiveCount: g.primitiveCount = r.U32(); return true;
        default: return false;
    }
}

bool ReadMorphFrames(Reader& r, MeshRecord& m, int depth) {
    // Each morph frame is a whole frame list read one level deeper, so morph nesting counts toward
    // kMaxFrameDepth. An empty list, or a first frame without a mesh, fails the read.
    uint32_t count = r.U32();
    if (!r.Has(count, 8)) return false;  // each list is a terminator at least
    m.morphFrames.clear();
    for (uint32_t i = 0; i < count; ++i) {
        std::unique_ptr<FrameRecord> f;
        if (!ReadFrames(r, f, nullptr, depth + 1) || !f || !f->mesh) return false;
        m.morphFrames.push_back(std::move(f));
    }
    return true;
}

// Fields read straight into the mesh: a byte flag, a word or a float.
bool MeshValue(Reader& r, MeshRecord& m, uint32_t code) {
    switch (code) {
        case kFormat: m.format = r.U32(); return true;
        case kVertexSize: m.vertexSize = r.U32(); return true;
        case kVertexCount: m.vertexCount = r.U32(); return true;
        case kIndexCount: m.indexCount = r.U32(); return true;
        case kPrimitiveType: m.primitiveType = r.U32(); return true;
        case kDrawVertexCount: m.drawVertexCount = r.U32(); return true;
        case kDrawPrimitiveCount: m.drawPrimitiveCount = r.U32(); return true;
        case kOwnMaterial: m.ownMaterial = r.Flag(); return true;
        case kMaterial: m.material = r.Get<render::Material>(); return true;
        case kDrawnByRanges: m.drawnByRanges = r.Flag(); return true;
        case kWireframe: m.wireframe = r.Flag(); return true;
        case kLighting: m.lighting = r.Flag(); return true;
        case kCulling: m.culling = r.Flag(); return true;
        case kFog: m.fog = r.Flag(); return true;
        case kAmbient: m.ambient = r.Flag(); return true;
        case kTransparency: m.transparency = r.Flag(); return true;
        case kGhost: m.ghost = r.Flag(); return true;
        case kGhostMode: m.ghostMode = r.U32(); return true;
        case kVisible: m.visible = r.Flag(); return true;
        case kLockedToBase: m.lockedToBaseMatrix = r.Flag(); return true;
        case kCollisionMode: m.collisionMode = r.U32(); return true;
        case kDepthBiasOn: m.depthBiasOn = r.Flag(); return true;
        case kSlopeBias: m.slopeBias = r.Get<float>(); return true;
        case kDepthBias: m.depthBias = r.Get<float>(); return true;
        case kDepthTest: m.depthTest = r.Flag(); return true;
        case kDepthWrite: m.depthWrite = r.Flag(); return true;
        case kAlphaReference: m.alphaTestReference = r.U32(); return true;
        // The effect block's presence alone sets usesEffect. The writer emits the block only when
        // that flag is set, so the flag survives a save and load.
        case kEffectName:
            m.effectFileName = r.Name();
            m.usesEffect = true;
            return true;
        default: return false;
    }
}

bool ReadMesh(Reader& r, std::unique_ptr<MeshRecord>& out, int depth) {
    out.reset();
    uint32_t code, size;
    if (!r.Header(code, size)) return false;
    // A mesh block that opens with its terminator means the frame has no mesh: out stays null and
    // the read succeeds.
    if (code == kEnd) return true;
    out = std::make_unique<MeshRecord>();
    MeshRecord& m = *out;
    Counted bones, textures, ranges;
    // A failed header leaves a zero code. Ok is checked at the top of each pass and again after
    // the loop, so a short block fails however the loop ends.
    for (; code != kEnd; r.Header(code, size)) {
        if (!r.Ok()) return false;
        switch (code) {
            case kDeclaration: r.Array(m.declaration, kDeclarationElements); break;
            case kMorphFrames:
                if (!ReadMorphFrames(r, m, depth)) return false;
                break;
            // Computed in 64 bits so vertexCount times vertexSize cannot wrap; for example, 1000
            // vertices of 32 bytes read 32000 bytes. It uses the values of kVertexCount and
            // kVertexSize blocks met earlier, and kIndices likewise uses the indexCount met
            // earlier.
            case kVertices: r.Array(m.vertices, uint64_t(m.vertexCount) * m.vertexSize); break;
            case kIndices: r.Array(m.indices, m.indexCount); break;
            case kBoneCount: bones.Set(r.U32()); break;
            case kBones:
                if (!ReadBones(r, m, bones)) return false;
                break;
            case kTextureCount: textures.Set(r.U32()); break;
            case kTextures:
                if (!ReadRecords(r, m.textures, textures, [&](TextureStage& t, size_t, uint32_t c) {
                        return TextureField(r, t, c);
                    }))
                    return false;
                break;
            case kRangeCount: ranges.Set(r.U32()); break;
            case kRanges:
                if (!ReadRecords(r, m.ranges, ranges, [&](MaterialRange& g, size_t, uint32_t c) {
                        return RangeField(r, g, c);
                    }))
                    return false;
                break;
            default:
                if (!MeshValue(r, m, code)) r.Skip(size);
        }
    }
    // Each list must match its count. A nonzero count whose list never came, or a list shorter
    // than its count, fails here.
    return r.Ok() && m.bones.size() == bones.count && m.textures.size() == textures.count &&
           m.ranges.size() == ranges.count && MeshIsSound(m);
}

// A frame list: frames met in 104 (a child, one level deeper) and 105 (a sibling) are read
// in place, the frame they interrupt kept on a stack until their list ends.
bool ReadFrames(Reader& r, std::unique_ptr<FrameRecord>& out, FrameRecord* parent, int depth) {
    // A morph list nested beyond kMaxFrameDepth is refused before anything is built.
    if (depth > kMaxFrameDepth) return false;
    // Stack entries hold raw pointers into the tree owned through out. They stay valid because
    // each frame is its own heap node and does not move as the tree grows.
    struct Open {
        FrameRecord* frame;
        int depth;
    };
    std::vector<Open> open;
    uint32_t code, size;
    out.reset();
    if (!r.Header(code, size)) return false;
    if (code == kEnd) return true;
    out = std::make_unique<FrameRecord>();
    out->parent = parent;
    FrameRecord* f = out.get();
    for (;;) {
        switch (code) {
            case kEnd:
                // A terminator ends the frame being read. With an empty stack the list is done;
                // otherwise reading resumes in the frame whose child or sibling list just ended,
                // at that frame's depth.
                if (open.empty()) return true;
                f = open.back().frame, depth = open.back().depth;
                open.pop_back();
                break;
            case kFrameName: f->name = r.Name(); break;
            case kBaseMatrix: f->base = r.Get<math::Matrix>(); break;
            case kMesh:
                // The mesh gets this frame's depth, so its morph lists are limited relative to
                // this frame.
                if (!ReadMesh(r, f->mesh, depth)) return false;
                break;
            case kChild:
            case kSibling: {
                const bool child = code == kChild;
                std::unique_ptr<FrameRecord>& slot = child ? f->child : f->sibling;
                slot.reset();
                // The kChild or kSibling block's size word is ignored; its contents are read here
                // as frames.
                if (!r.Header(code, size)) return false;
                if (code == kEnd) break;  // an empty list: none
                // Only a child adds a level. At depth 128 a sibling is accepted, but a child would
                // reach 129 and fails.
                if (depth + child > kMaxFrameDepth) return false;
                slot = std::make_unique<FrameRecord>();
                // A sibling shares its predecessor's parent, while a child's parent is the frame
                // that holds it.
                slot->parent = child ? f : f->parent;
                open.push_back({f, depth});
                f = slot.get(), depth += child;
                continue;  // the header read is the new frame's first block
            }
            case kLimbOffset: f->offset = r.Vec3(); break;
            case kLimbRotation: f->rotation = r.Vec3(); break;
            case kLimbScale: f->scale = r.Vec3(); break;
            default: r.Skip(size);
        }
        if (!r.Header(code, size)) return false;
    }
}

bool TrackField(Reader& r, AnimationTrack& t, uint32_t code, Counted (&counts)[6]) {
    Counted &positions = counts[0], &rotations = counts[1], &scales = counts[2],
            &matrices = counts[3], &indexLength = counts[4], &entries = counts[5];
    // Fails the read when an array comes before its count block, and yields the count to read.
    auto need = [&](const Counted& c) {
        if (!c.given) r.Fail();
        return c.count;
    };
    switch (code) {
        case kTrackName: t.name = r.Name(); return true;
        case kPositionKeyCount: positions.Set(r.U32()); return true;
        case kPositionKeys: r.Array(t.positionKeys, need(positions)); return true;
        case kRotationKeyCount: rotations.Set(r.U32()); return true;
        case kRotationKeys: r.Array(t.rotationKeys, need(rotations)); return true;
        case kScaleKeyCount: scales.Set(r.U32()); return true;
        case kScaleKeys: r.Array(t.scaleKeys, need(scales)); return true;
        case kMatrixKeyCount: matrices.Set(r.U32()); return true;
        case kMatrixKeys: r.Array(*t.matrixKeys, need(matrices)); return true;
        case kKeyed: t.keyed = r.U32(); return true;
        case kFrameIndexLength: indexLength.Set(r.U32()); return true;
        case kFrameIndex: r.Array(t.frameIndex, need(indexLength)); return true;
        case kBoneMatrixEntries: t.boneMatrixEntries = r.U32(); return true;
        // Marks entries as given, with a count of 0 that is never compared, so kBoneMatrices must
        // come after it. The matrix count is then entries times matrices per entry: 4 entries of 3
        // matrices read 12.
        case kMatricesPerEntry:
            t.matricesPerEntry = r.U32();
            entries.Set(0);
            return true;
        case kBoneMatrices:
            need(entries);
            r.Array(t.boneMatrices, uint64_t(t.boneMatrixEntries) * t.matricesPerEntry);
            return true;
        default: return false;
    }
}

// Each key array must hold exactly its stated count, which is zero when no count block came. The
// bone matrix table must hold exactly entries times matrices per entry.
bool TrackIsSound(const AnimationTrack& t, const Counted (&counts)[6]) {
    return t.positionKeys.size() == counts[0].count && t.rotationKeys.size() == counts[1].count &&
           t.scaleKeys.size() == counts[2].count && t.matrixKeys->size() == counts[3].count &&
           t.frameIndex.size() == counts[4].count &&
           t.boneMatrices.size() == uint64_t(t.boneMatrixEntries) * t.matricesPerEntry &&
           TrackTablesAreSound(t);
}

// A track list: the next track (220) nests inside its predecessor; every track goes to the
// set's list in the order met.
bool ReadTracks(Reader& r, AnimationSet& set) {
    // Tracks are kept by index because emplace_back may move set.tracks. o and t are fetched
    // afresh on every pass, since both open and tracks can grow.
    struct Open {
        size_t track;
        Counted counts[6];
    };
    std::vector<Open> open;
    uint32_t code, size;
    if (!r.Header(code, size)) return false;
    if (code == kEnd) return true;
    set.tracks.emplace_back();
    open.push_back({set.tracks.size() - 1, {}});
    for (;;) {
        Open& o = open.back();
        AnimationTrack& t = set.tracks[o.track];
        // A track's terminator checks and closes it. Reading then resumes in the enclosing track,
        // after its kNextTrack block.
        if (code == kEnd) {
            if (!TrackIsSound(t, o.counts)) return false;
            open.pop_back();
            if (open.empty()) return true;
        } else if (code == kNextTrack) {
            // A kNextTrack block that opens on a terminator is an empty list; no track is added
            // and the current track goes on.
            if (!r.Header(code, size)) return false;
            if (code != kEnd) {
                set.tracks.emplace_back();
                open.push_back({set.tracks.size() - 1, {}});
                continue;
            }
        } else if (!TrackField(r, t, code, o.counts)) {
            r.Skip(size);
        }
        if (!r.Header(code, size)) return false;
    }
}

bool ReadAnimation(Reader& r, std::unique_ptr<AnimationSet>& out) {
    uint32_t code, size;
    if (!r.Header(code, size)) return false;
    // An animation block that opens with its terminator leaves out null, meaning the object has no
    // animation.
    if (code == kEnd) return true;
    out = std::make_unique<AnimationSet>();
    for (; code != kEnd; r.Header(code, size)) {
        if (!r.Ok()) return false;
        switch (code) {
            case kSetName: out->name = r.Name(); break;
            case kSetLength: out->length = r.U32(); break;
            case kFirstTrack:
                // A repeated kFirstTrack replaces the tracks read earlier instead of adding to
                // them.
                out->tracks.clear();
                if (!ReadTracks(r, *out)) return false;
                break;
            default: r.Skip(size);
        }
    }
    return r.Ok();
}

}  // namespace

std::unique_ptr<ObjectRecord> ReadNativeObject(const uint8_t* block, size_t length) {
    if (!block) return nullptr;
    Reader r(block, length);
    auto o = std::make_unique<ObjectRecord>();
    uint32_t code, size;
    std::string magic(8, '\0');
    // The file opens with a length word of 8 and eight characters, matched ignoring case. Any
    // other length is refused before copying.
    if (r.U32() != 8) return nullptr;
    r.Copy(magic.data(), 1, 8);
    if (!r.Ok() || !os::EqualsIgnoringCase(magic, "MAGICNKO")) return nullptr;
    r.Skip(12);  // version and two reserved words
    // The frames and animation blocks are entered by their headers and read by layout; their size
    // words are not used.
    if (!r.Header(code, size) || !ReadFrames(r, o->root, nullptr, 0)) return nullptr;
    if (!r.Header(code, size) || !ReadAnimation(r, o->animation)) return nullptr;
    // After the animation, blocks run until a terminator or the end of the data, so a file may
    // stop without a final terminator. Custom data holds its own length word, read ahead of its
    // bytes.
    while (!r.AtEnd()) {
        if (!r.Header(code, size)) return nullptr;
        if (code == kEnd) break;
        if (code == kCustomData) {
            if (!r.Array(o->customData, r.U32())) return nullptr;
        } else {
            r.Skip(size);
        }
    }
    // Any failed read, even inside a skipped block, discards the whole object.
    if (!r.Ok()) return nullptr;
    return o;
}

}  // namespace nk::objects
