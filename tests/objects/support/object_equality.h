// Deep comparison of what an object keeps in its file: the frame tree and its meshes, the
// animation set and the custom data. Floats compare by their bits, so a NaN read back equals
// itself. The result names the first difference; empty when the objects are equal.
#pragma once
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "engine/objects/records.h"

namespace nk::testing {

// Remembers only the first difference found, as a path such as "root[0 'name'] child[1 'arm'] mesh
// vertices". Every helper returns whether its two values match and, on a mismatch, passes its path
// to Note. Because first_ is never cleared, each instance serves a single comparison.
class ObjectComparison {
  public:
    // Checks run in a fixed order: frames, then the animation set, then custom data. Only the
    // first mismatch is kept, so this order decides what gets reported. For example, if a frame
    // name and the custom data both differ, the frame path is returned.
    std::string Compare(const objects::ObjectRecord& a, const objects::ObjectRecord& b) {
        Frames("root", a.root.get(), b.root.get());
        if (Both("animation set", a.animation.get(), b.animation.get()))
            Set(*a.animation, *b.animation);
        Bytes("custom data", a.customData, b.customData);
        return first_;
    }

  private:
    // Returns false so that helpers can be written as `match || Note(where)`. Later mismatches
    // leave the first one in place.
    bool Note(const std::string& where) {
        if (first_.empty()) first_ = where;
        return false;
    }
    template <typename T>
    bool Bits(const std::string& where, const T& a, const T& b) {
        // Compares the whole object representation with memcmp. So 0.0f and -0.0f differ, while
        // two NaNs with the same bits compare equal.
        return std::memcmp(&a, &b, sizeof(T)) == 0 || Note(where);
    }
    template <typename T>
    bool Equal(const std::string& where, const T& a, const T& b) {
        return a == b || Note(where);
    }
    template <typename T>
    bool Bytes(const std::string& where, const std::vector<T>& a, const std::vector<T>& b) {
        // Compares sizes first. The empty check means memcmp is reached only when both vectors
        // hold elements.
        return (a.size() == b.size() &&
                (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0)) ||
               Note(where);
    }
    // Both present (compare them) or both absent.
    template <typename T>
    bool Both(const std::string& where, const T* a, const T* b) {
        // `!a != !b` is true exactly when one side is present and the other is not. When both are
        // absent this counts as equal: it returns false without a note, so the caller just skips
        // the contents.
        if (!a != !b) Note(where + (a ? " missing in the second" : " missing in the first"));
        return a && b;
    }

    // Depth first with a stack: thousands of siblings are no deeper than one.
    void Frames(const std::string& where, const objects::FrameRecord* a,
                const objects::FrameRecord* b) {
        std::vector<std::pair<const objects::FrameRecord*, const objects::FrameRecord*>> todo{
            {a, b}};
        std::vector<std::string> places{where};
        // Stops as soon as anything is noted, since later differences would be thrown away anyway.
        while (!todo.empty() && first_.empty()) {
            auto [x, y] = todo.back();
            std::string at = places.back();
            todo.pop_back(), places.pop_back();
            // Walks the two sibling chains in step, with n as the position. If one chain is
            // longer, Both notes it and ends the loop. For example, with three siblings against
            // two, n = 2 reports "... missing in the second".
            for (int n = 0; Both(at, x, y); x = x->sibling.get(), y = y->sibling.get(), ++n) {
                // The label uses the first object's frame name. A name mismatch is therefore
                // reported under the first object's name.
                const std::string f = at + "[" + std::to_string(n) + " '" + x->name + "']";
                Equal(f + " name", x->name, y->name);
                Bits(f + " base", x->base, y->base);
                Bits(f + " offset", x->offset, y->offset);
                Bits(f + " rotation", x->rotation, y->rotation);
                Bits(f + " scale", x->scale, y->scale);
                if (Both(f + " mesh", x->mesh.get(), y->mesh.get())) Mesh(f, *x->mesh, *y->mesh);
                // Children are pushed even when null; the later pop finds both null and moves on
                // silently. The stack pops last in, first out, so the last sibling's subtree is
                // examined first.
                todo.push_back({x->child.get(), y->child.get()});
                places.push_back(f + " child");
            }
        }
    }

    void Mesh(const std::string& f, const objects::MeshRecord& a, const objects::MeshRecord& b) {
        const std::string m = f + " mesh ";
        Equal(m + "format", a.format, b.format);
        Equal(m + "vertex size", a.vertexSize, b.vertexSize);
        Equal(m + "vertex count", a.vertexCount, b.vertexCount);
        Equal(m + "index count", a.indexCount, b.indexCount);
        Bytes(m + "vertices", a.vertices, b.vertices);
        Bytes(m + "indices", a.indices, b.indices);
        // The declaration is compared only when the first mesh's format is 0. The formats
        // themselves were already compared just above.
        if (a.format == 0) Bytes(m + "declaration", a.declaration, b.declaration);
        Equal(m + "primitive type", a.primitiveType, b.primitiveType);
        Equal(m + "draw vertices", a.drawVertexCount, b.drawVertexCount);
        Equal(m + "draw primitives", a.drawPrimitiveCount, b.drawPrimitiveCount);
        Equal(m + "own material", a.ownMaterial, b.ownMaterial);
        Bits(m + "material", a.material, b.material);
        // Packing the fourteen flags into one array lets a single Bits call cover them all. Any
        // mismatch is reported as "flags" without naming which flag differs.
        const bool flagsA[] = {a.wireframe,     a.lighting,     a.culling,     a.fog,
                               a.ambient,       a.transparency, a.ghost,       a.visible,
                               a.depthTest,     a.depthWrite,   a.depthBiasOn, a.lockedToBaseMatrix,
                               a.drawnByRanges, a.usesEffect};
        const bool flagsB[] = {b.wireframe,     b.lighting,     b.culling,     b.fog,
                               b.ambient,       b.transparency, b.ghost,       b.visible,
                               b.depthTest,     b.depthWrite,   b.depthBiasOn, b.lockedToBaseMatrix,
                               b.drawnByRanges, b.usesEffect};
        Bits(m + "flags", flagsA, flagsB);
        Equal(m + "ghost mode", a.ghostMode, b.ghostMode);
        Equal(m + "alpha reference", a.alphaTestReference, b.alphaTestReference);
        Bits(m + "slope bias", a.slopeBias, b.slopeBias);
        Bits(m + "depth bias", a.depthBias, b.depthBias);
        Equal(m + "collision mode", a.collisionMode, b.collisionMode);
        Equal(m + "effect", a.effectFileName, b.effectFileName);
        // Equal returns true only when the counts match. So the per-bone loop never indexes past
        // the shorter vector.
        if (Equal(m + "bone count", a.bones.size(), b.bones.size()))
            for (size_t i = 0; i < a.bones.size(); ++i) {
                const std::string n = m + "bone " + std::to_string(i) + " ";
                Equal(n + "name", a.bones[i].name, b.bones[i].name);
                Bytes(n + "vertices", a.bones[i].vertices, b.bones[i].vertices);
                Bytes(n + "weights", a.bones[i].weights, b.bones[i].weights);
                Bits(n + "offset", a.bones[i].offset, b.bones[i].offset);
            }
        if (Equal(m + "texture count", a.textures.size(), b.textures.size()))
            for (size_t i = 0; i < a.textures.size(); ++i) {
                const objects::TextureStage &x = a.textures[i], &y = b.textures[i];
                const std::string n = m + "texture " + std::to_string(i) + " ";
                Equal(n + "name", x.fileName, y.fileName);
                // stage and coordinateMode are converted to uint32_t so that all twelve settings
                // fit one word array for a single Bits call.
                const uint32_t wordsA[] = {uint32_t(x.stage), x.colourOp,
                                           x.colourArg1,      x.colourArg2,
                                           x.addressU,        x.addressV,
                                           x.magFilter,       x.minFilter,
                                           x.mipFilter,       uint32_t(x.coordinateMode),
                                           x.reserved1,       x.reserved2};
                const uint32_t wordsB[] = {uint32_t(y.stage), y.colourOp,
                                           y.colourArg1,      y.colourArg2,
                                           y.addressU,        y.addressV,
                                           y.magFilter,       y.minFilter,
                                           y.mipFilter,       uint32_t(y.coordinateMode),
                                           y.reserved1,       y.reserved2};
                Bits(n + "settings", wordsA, wordsB);
            }
        if (Equal(m + "range count", a.ranges.size(), b.ranges.size()))
            for (size_t i = 0; i < a.ranges.size(); ++i) {
                const objects::MaterialRange &x = a.ranges[i], &y = b.ranges[i];
                const std::string n = m + "range " + std::to_string(i) + " ";
                Equal(n + "name", x.name, y.name);
                Bits(n + "material", x.material, y.material);
                Equal(n + "start", x.start, y.start);
                Equal(n + "index count", x.indexCount, y.indexCount);
                Equal(n + "primitive count", x.primitiveCount, y.primitiveCount);
            }
        // Each morph frame tree is walked by a nested call to Frames, with its own stacks. Its
        // paths are prefixed with the mesh path and the morph number.
        if (Equal(m + "morph count", a.morphFrames.size(), b.morphFrames.size()))
            for (size_t i = 0; i < a.morphFrames.size(); ++i)
                Frames(m + "morph " + std::to_string(i), a.morphFrames[i].get(),
                       b.morphFrames[i].get());
    }

    void Set(const objects::AnimationSet& a, const objects::AnimationSet& b) {
        Equal("set name", a.name, b.name);
        Equal("set length", a.length, b.length);
        // When the track counts differ, the per-track loop is skipped so that neither list is
        // indexed past its end.
        if (!Equal("track count", a.tracks.size(), b.tracks.size())) return;
        for (size_t i = 0; i < a.tracks.size(); ++i) {
            const objects::AnimationTrack &x = a.tracks[i], &y = b.tracks[i];
            const std::string t = "track " + std::to_string(i) + " ";
            Equal(t + "name", x.name, y.name);
            Bytes(t + "position keys", x.positionKeys, y.positionKeys);
            Bytes(t + "rotation keys", x.rotationKeys, y.rotationKeys);
            Bytes(t + "scale keys", x.scaleKeys, y.scaleKeys);
            Bytes(t + "matrix keys", *x.matrixKeys, *y.matrixKeys);
            Equal(t + "keyed", x.keyed, y.keyed);
            Bytes(t + "frame index", x.frameIndex, y.frameIndex);
            Equal(t + "entries", x.boneMatrixEntries, y.boneMatrixEntries);
            Equal(t + "matrices per entry", x.matricesPerEntry, y.matricesPerEntry);
            Bytes(t + "bone matrices", x.boneMatrices, y.boneMatrices);
        }
    }

    // Empty means no difference has been seen yet. Comparisons keep running after a mismatch, but
    // only this first path survives.
    std::string first_;
};

// Empty when equal, else where they first differ.
inline std::string ObjectDifference(const objects::ObjectRecord& a,
                                    const objects::ObjectRecord& b) {
    // Each call uses a fresh ObjectComparison, because first_ would otherwise carry over a
    // difference from an earlier pair.
    return ObjectComparison().Compare(a, b);
}

}  // namespace nk::testing
