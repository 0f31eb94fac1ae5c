// Writing the native object file. One serialiser runs twice: into a sink that only counts,
// then into a buffer of exactly that size. Blocks whose size is not known in advance are
// patched once their payload is written. Sibling frames nest one inside the other: the tree
// is walked with a stack, never by recursion.
#include <cstring>

#include "engine/objects/native_codes.h"
#include "engine/objects/native_format.h"

namespace nk::objects {

using namespace nko;

namespace {

// With null data the sink only counts: Put advances the position without copying. A counting pass
// and a filling pass over the same object therefore reach identical positions, and the fill buffer
// is sized from the first pass.
class Sink {
  public:
    explicit Sink(uint8_t* data = nullptr) : data_(data) {}
    size_t Size() const { return at_; }
    bool Ok() const { return ok_; }

    void Put(const void* bytes, size_t n) {
        if (data_ && n) std::memcpy(data_ + at_, bytes, n);
        at_ += n;
    }
    template <typename T>
    void Value(const T& v) {
        Put(&v, sizeof v);
    }
    void U32(uint32_t v) { Value(v); }
    void Header(uint32_t code, uint32_t size) { U32(code), U32(size); }
    void End() { Header(kEnd, 0); }
    // A block holding exactly these bytes.
    void Block(uint32_t code, const void* bytes, size_t n) {
        // An over-long block is flagged but still counted. Only the counting pass's flag is
        // checked, and that happens before anything is filled.
        if (n > UINT32_MAX) ok_ = false;
        Header(code, uint32_t(n));
        Put(bytes, n);
    }
    template <typename T>
    void Block(uint32_t code, const T& v) {
        Block(code, &v, sizeof v);
    }
    template <typename T>
    void Array(uint32_t code, const std::vector<T>& items) {
        Block(code, items.data(), items.size() * sizeof(T));
    }
    void Flag(uint32_t code, bool on) { Block(code, uint8_t(on ? 1 : 0)); }
    void String(const std::string& s) {
        if (s.size() > UINT32_MAX) ok_ = false;
        U32(uint32_t(s.size()));
        Put(s.data(), s.size());
    }
    void Name(uint32_t code, const std::string& s) {
        // The block size includes the 4-byte length word that String writes before the characters.
        Header(code, uint32_t(4 + s.size()));
        String(s);
    }
    // A block whose size is patched by Close: where its size word is.
    size_t Open(uint32_t code) {
        Header(code, 0);
        // The header's size word is the last 4 bytes written, so at_ minus 4 is its offset.
        return at_ - 4;
    }
    void Close(size_t sizeAt) {
        // Counts the bytes after the size word. For example, Open at offset 100 returns 104; after
        // 20 payload bytes at_ is 128, and the size is 128 - 104 - 4 = 20.
        const uint64_t size = at_ - sizeAt - 4;
        if (size > UINT32_MAX) ok_ = false;
        // In the counting pass nothing is patched, but the overflow check still runs.
        if (data_) {
            const uint32_t v = uint32_t(size);
            std::memcpy(data_ + sizeAt, &v, 4);
        }
    }

  private:
    uint8_t* data_;
    size_t at_ = 0;
    bool ok_ = true;
};

void WriteFrames(Sink& s, const FrameRecord* first);

void WriteBones(Sink& s, const MeshRecord& m) {
    s.Block(kBoneCount, uint32_t(m.bones.size()));
    const size_t at = s.Open(kBones);
    for (const BoneRecord& b : m.bones) {
        s.Name(kBoneName, b.name);
        s.Block(kInfluenceCount, uint32_t(b.vertices.size()));
        // Influence arrays are written only when there are influences; the reader accepts a zero
        // count with no arrays.
        if (!b.vertices.empty()) {
            s.Array(kInfluenceVertices, b.vertices);
            s.Array(kInfluenceWeights, b.weights);
        }
        s.Block(kBoneOffset, b.offset);
        s.End();
    }
    s.End();
    s.Close(at);
}

void WriteTextures(Sink& s, const MeshRecord& m) {
    s.Block(kTextureCount, uint32_t(m.textures.size()));
    const size_t at = s.Open(kTextures);
    for (const TextureStage& t : m.textures) {
        s.Name(kTextureName, t.fileName);
        s.Block(kStageIndex, uint32_t(t.stage));
        const uint32_t words[] = {t.colourOp,  t.colourArg1, t.colourArg2,
                                  t.addressU,  t.addressV,   t.magFilter,
                                  t.minFilter, t.mipFilter,  uint32_t(t.coordinateMode),
                                  t.reserved1, t.reserved2};
        // kColourOp plus i must name each field in this array's order, since the reader matches
        // every code on its own.
        for (uint32_t i = 0; i < std::size(words); ++i) s.Block(kColourOp + i, words[i]);
        s.End();
    }
    s.End();
    s.Close(at);
}

void WriteRanges(Sink& s, const MeshRecord& m) {
    // The kDrawnByRanges flag is written with the ranges, though the reader takes it as a plain
    // mesh value.
    s.Flag(kDrawnByRanges, m.drawnByRanges);
    s.Block(kRangeCount, uint32_t(m.ranges.size()));
    const size_t at = s.Open(kRanges);
    for (const MaterialRange& g : m.ranges) {
        s.Name(kRangeName, g.name);
        s.Block(kRangeMaterial, g.material);
        s.Block(kRangeStart, g.start);
        s.Block(kRangeIndexCount, g.indexCount);
        s.Block(kRangePrimitiveCount, g.primitiveCount);
        s.End();
    }
    s.End();
    s.Close(at);
}

void WriteMesh(Sink& s, const MeshRecord* mesh) {
    // A null mesh yields a block holding only its terminator, which the reader takes as no mesh.
    const size_t at = s.Open(kMesh);
    if (mesh) {
        const MeshRecord& m = *mesh;
        s.Block(kFormat, m.format);
        s.Block(kVertexSize, m.vertexSize);
        s.Block(kVertexCount, m.vertexCount);
        s.Block(kIndexCount, m.indexCount);
        // The declaration is written only for a zero format. The reader takes kDeclarationElements
        // elements whatever the size word says.
        if (m.format == 0) {
            // Size 4 before 65 elements: the format's own quirk.
            s.Header(kDeclaration, 4);
            // Padded with DeclEnd up to exactly kDeclarationElements elements, or cut down if
            // longer.
            std::vector<render::VertexElement> d = m.declaration;
            d.resize(kDeclarationElements, render::DeclEnd());
            s.Put(d.data(), kDeclarationElements * sizeof(render::VertexElement));
        }
        // The size word covers only the count. The reader takes the frame lists that follow as
        // part of this block's layout.
        s.Header(kMorphFrames, 4);
        s.U32(uint32_t(m.morphFrames.size()));
        for (const auto& f : m.morphFrames) WriteFrames(s, f.get());
        // The vertex count, vertex size and index count were written earlier because the reader
        // sizes kVertices and kIndices from them.
        s.Array(kVertices, m.vertices);
        if (m.indexCount) s.Array(kIndices, m.indices);
        s.Block(kPrimitiveType, m.primitiveType);
        s.Block(kDrawVertexCount, m.drawVertexCount);
        s.Block(kDrawPrimitiveCount, m.drawPrimitiveCount);
        WriteBones(s, m);
        s.Flag(kOwnMaterial, m.ownMaterial);
        s.Block(kMaterial, m.material);
        WriteTextures(s, m);
        WriteRanges(s, m);
        const bool flags[] = {m.wireframe, m.lighting,     m.culling, m.fog,
                              m.ambient,   m.transparency, m.ghost};
        // kWireframe plus i must reach each flag in this order.
        for (uint32_t i = 0; i < std::size(flags); ++i) s.Flag(kWireframe + i, flags[i]);
        s.Block(kGhostMode, m.ghostMode);
        s.Flag(kVisible, m.visible);
        s.Flag(kLockedToBase, m.lockedToBaseMatrix);
        if (m.usesEffect) {
            const size_t name = s.Open(kEffectName);
            s.String(m.effectFileName);
            s.Close(name);
        }
        s.Block(kCollisionMode, m.collisionMode);
        s.Flag(kDepthBiasOn, m.depthBiasOn);
        s.Block(kSlopeBias, m.slopeBias);
        s.Block(kDepthBias, m.depthBias);
        s.Flag(kDepthTest, m.depthTest);
        s.Flag(kDepthWrite, m.depthWrite);
        s.Block(kAlphaReference, m.alphaTestReference);
    }
    s.End();
    s.Close(at);
}

// A frame list: each frame's 101 to 103, its children inside 104, its later siblings inside
// 105, then 106 to 108. A frame waits on the stack while its child or sibling lists are
// written.
void WriteFrames(Sink& s, const FrameRecord* f) {
    struct Open {
        const FrameRecord* frame;
        size_t sizeAt;
        bool inSibling;  // else in its child list
    };
    std::vector<Open> open;
    // For a lone leaf frame the output is its own blocks, kChild with only a terminator, kSibling
    // with only a terminator, the three limb blocks, then the frame's terminator.
    for (;;) {
        // Writing a frame opens its child list at once and descends; its sibling list and limb
        // blocks wait on the stack.
        if (f) {
            s.Name(kFrameName, f->name);
            s.Block(kBaseMatrix, f->base);
            WriteMesh(s, f->mesh.get());
            open.push_back({f, s.Open(kChild), false});
            f = f->child.get();
            continue;
        }
        // f is null here only when a child or sibling list is empty, so this terminator is that
        // list's whole content. A non-empty list ends with its frame's own terminator below.
        s.End();  // the list just written is done
        // A frame whose sibling list is done is finished. Its list is closed, its limb blocks and
        // terminator follow, and this repeats up the stack.
        while (!open.empty() && open.back().inSibling) {
            const FrameRecord* done = open.back().frame;
            s.Close(open.back().sizeAt);
            s.Block(kLimbOffset, done->offset);
            s.Block(kLimbRotation, done->rotation);
            s.Block(kLimbScale, done->scale);
            s.End();
            open.pop_back();
        }
        // An empty stack means the first frame's terminator, written above, also ended the whole
        // list.
        if (open.empty()) return;
        Open& o = open.back();
        // The child list is done: close it, open the sibling list and descend into the sibling.
        s.Close(o.sizeAt);
        o.sizeAt = s.Open(kSibling);
        o.inSibling = true;
        f = o.frame->sibling.get();
    }
}

void WriteTrack(Sink& s, const AnimationTrack& t) {
    s.Name(kTrackName, t.name);
    s.Block(kPositionKeyCount, uint32_t(t.positionKeys.size()));
    if (!t.positionKeys.empty()) s.Array(kPositionKeys, t.positionKeys);
    s.Block(kRotationKeyCount, uint32_t(t.rotationKeys.size()));
    if (!t.rotationKeys.empty()) s.Array(kRotationKeys, t.rotationKeys);
    s.Block(kScaleKeyCount, uint32_t(t.scaleKeys.size()));
    if (!t.scaleKeys.empty()) s.Array(kScaleKeys, t.scaleKeys);
    // A sharing clone writes the keys it plays, so its file keeps its animation.
    const std::vector<MatrixKey>& keys = MatrixKeysOf(t);
    s.Block(kMatrixKeyCount, uint32_t(keys.size()));
    if (!keys.empty()) s.Array(kMatrixKeys, keys);
    // Frame-index and bone-matrix blocks are written only when keyed is zero. kMatricesPerEntry
    // comes before kBoneMatrices because the reader needs it first.
    if (t.keyed == 0) {
        s.Block(kKeyed, t.keyed);
        s.Block(kFrameIndexLength, uint32_t(t.frameIndex.size()));
        s.Array(kFrameIndex, t.frameIndex);
        s.Block(kBoneMatrixEntries, t.boneMatrixEntries);
        s.Block(kMatricesPerEntry, t.matricesPerEntry);
        s.Array(kBoneMatrices, t.boneMatrices);
    }
}

// Each track's successor nests in its 220 block, so every list closes at the end.
void WriteAnimation(Sink& s, const AnimationSet* set) {
    if (set) {
        s.Name(kSetName, set->name);
        s.Block(kSetLength, set->length);
        if (!set->tracks.empty()) {
            // With three tracks the output is kFirstTrack, track 0, kNextTrack, track 1,
            // kNextTrack, track 2, then three terminator-and-close pairs, innermost first.
            std::vector<size_t> open{s.Open(kFirstTrack)};
            for (size_t i = 0; i < set->tracks.size(); ++i) {
                WriteTrack(s, set->tracks[i]);
                if (i + 1 < set->tracks.size()) open.push_back(s.Open(kNextTrack));
            }
            for (size_t i = open.size(); i-- > 0;) {
                s.End();
                s.Close(open[i]);
            }
        }
    }
    // With no set only this terminator is written, which the reader takes as no animation.
    s.End();
}

void WriteObject(Sink& s, const ObjectRecord& o) {
    // A length word of 8 and the magic, then the version and two zero words: the 12 bytes the
    // reader skips.
    s.String("MAGICNKO");
    s.U32(kVersion);
    s.U32(0), s.U32(0);
    size_t at = s.Open(kFrames);
    WriteFrames(s, o.root.get());
    s.Close(at);
    at = s.Open(kAnimation);
    WriteAnimation(s, o.animation.get());
    s.Close(at);
    at = s.Open(kCustomData);
    // Custom data carries its own length word inside its block, which the reader reads before the
    // bytes.
    s.U32(uint32_t(o.customData.size()));
    s.Put(o.customData.data(), o.customData.size());
    s.Close(at);
    s.End();
}

}  // namespace

bool WriteNativeObject(const ObjectRecord& object, std::vector<uint8_t>& out) {
    out.clear();
    Sink count;
    WriteObject(count, object);
    if (!count.Ok()) return false;
    out.resize(count.Size());
    Sink fill(out.data());
    // The fill pass repeats the same writes, so it stays within the counted size and its flag
    // matches the counting pass's flag. On failure out is left empty.
    WriteObject(fill, object);
    return true;
}

}  // namespace nk::objects
