// The native object file: the rich object made by tests/data/objects/make_nko.py read field
// by field, the format's edge cases, bytes written again equal to the Python writer's, every
// truncation and a table of corrupt fields refused, and objects deeper or wider than any
// recursion would take.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/objects/native_format.h"
#include "engine/platform/os/files.h"
#include "tests/objects/support/nko_blocks.h"
#include "tests/objects/support/object_equality.h"

namespace nk::testing {
namespace {

using objects::FrameRecord;
using objects::MeshRecord;
using objects::ObjectRecord;

// Reads a file from the test data objects folder; if reading fails the EXPECT records it and an
// empty vector comes back, which the reader then refuses just as it refuses a cut at zero bytes.
std::vector<uint8_t> DataFile(const std::string& name) {
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(os::ReadFile(std::string(NERIK_TEST_DATA) + "/objects/" + name, bytes)) << name;
    return bytes;
}

// Hands the reader only the first length bytes of the buffer, so the truncation test can try every
// prefix of one file without copying it.
std::unique_ptr<ObjectRecord> Read(const std::vector<uint8_t>& bytes, size_t length) {
    return objects::ReadNativeObject(bytes.data(), length);
}
std::unique_ptr<ObjectRecord> Read(const std::vector<uint8_t>& bytes) {
    return Read(bytes, bytes.size());
}

// The EXPECT marks a failed write, but the bytes are still returned so the calling test can go on
// and report what differs.
std::vector<uint8_t> Write(const ObjectRecord& o) {
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(objects::WriteNativeObject(o, bytes));
    return bytes;
}

// Reads rich.nko once and checks a sample of every kind of field: the frame tree and its parent
// links, the root mesh with morphs, bones, textures, ranges and flags, the declaration-based arm
// mesh, the animation set, and the trailing custom data.
TEST(NativeFormat, RichObjectReadFieldByField) {
    auto o = Read(DataFile("rich.nko"));
    ASSERT_TRUE(o);
    // root > arm > hand, arm's sibling leg, root's sibling tail.
    const FrameRecord& root = *o->root;
    ASSERT_TRUE(root.child && root.sibling && root.child->child && root.child->sibling);
    EXPECT_EQ(root.name, "root");
    EXPECT_EQ(root.child->name, "arm");
    EXPECT_EQ(root.child->child->name, "hand");
    EXPECT_EQ(root.child->sibling->name, "leg");
    EXPECT_EQ(root.sibling->name, "tail");
    // Parent pointers are not stored as such; the reader must set them from the nesting, so a
    // sibling's parent is its elder sibling's parent, here the root.
    EXPECT_EQ(root.child->sibling->parent, &root);
    EXPECT_EQ(root.child->child->parent, root.child.get());
    EXPECT_EQ(root.base.m[3][0], 1.0f);
    EXPECT_EQ(root.offset, (math::Vec3{0.5f, 1, 2}));
    EXPECT_EQ(root.rotation, (math::Vec3{10, 20, 30}));
    EXPECT_EQ(root.scale, (math::Vec3{1, 2, 0.5f}));

    ASSERT_TRUE(root.mesh);
    const MeshRecord& m = *root.mesh;
    EXPECT_EQ(m.format, 0x152u);
    EXPECT_EQ(m.vertexSize, 36u);
    EXPECT_EQ(m.vertexCount, 4u);
    // Six indices make two triangles, matching the drawPrimitiveCount of 2 (6 / 3).
    EXPECT_EQ(m.indices, (std::vector<uint16_t>{0, 1, 2, 2, 1, 3}));
    EXPECT_EQ(m.drawPrimitiveCount, 2u);
    ASSERT_EQ(m.morphFrames.size(), 2u);
    EXPECT_EQ(m.morphFrames[1]->mesh->vertexCount, 5u);
    ASSERT_EQ(m.bones.size(), 2u);
    EXPECT_EQ(m.bones[0].name, "arm");
    EXPECT_EQ(m.bones[0].vertices, (std::vector<uint32_t>{0, 1}));
    EXPECT_EQ(m.bones[0].weights, (std::vector<float>{0.5f, 1.0f}));
    EXPECT_EQ(m.bones[0].offset.m[3][2], 3.0f);
    EXPECT_TRUE(m.bones[1].vertices.empty());
    ASSERT_EQ(m.textures.size(), 3u);
    EXPECT_EQ(m.textures[1].fileName, "art\\detail.png");
    EXPECT_EQ(m.textures[2].stage, 2);
    EXPECT_EQ(m.textures[2].coordinateMode, 4);
    EXPECT_EQ(m.textures[2].reserved1, 5u);
    EXPECT_EQ(m.textures[2].reserved2, 6u);
    ASSERT_EQ(m.ranges.size(), 2u);
    EXPECT_EQ(m.ranges[1].start, 3u);
    EXPECT_EQ(m.ranges[1].material.power, 4.0f);
    // The flags are split into one group set and one group cleared, so a reader that swapped or
    // shifted bits would fail at least one of the two checks.
    EXPECT_TRUE(m.drawnByRanges && m.ownMaterial && m.wireframe && m.transparency && m.ghost &&
                m.lockedToBaseMatrix && m.depthBiasOn);
    EXPECT_FALSE(m.lighting || m.culling || m.fog || m.ambient || m.visible || m.depthTest ||
                 m.depthWrite);
    EXPECT_EQ(m.ghostMode, 4u);
    EXPECT_EQ(m.material.power, 12.5f);
    EXPECT_TRUE(m.usesEffect);
    EXPECT_EQ(m.effectFileName, "shine.fx");
    EXPECT_EQ(m.collisionMode, 3u);
    EXPECT_EQ(m.slopeBias, 0.25f);
    EXPECT_EQ(m.depthBias, 0.5f);
    EXPECT_EQ(m.alphaTestReference, 128u);

    const MeshRecord& arm = *root.child->mesh;
    EXPECT_EQ(arm.format, 0u);
    ASSERT_EQ(arm.declaration.size(), 65u);
    EXPECT_EQ(arm.declaration[1].offset, 12);
    EXPECT_EQ(arm.declaration[1].usage, render::kUsageNormal);
    EXPECT_EQ(arm.declaration[2].stream, 0xFF);

    ASSERT_TRUE(o->animation);
    const objects::AnimationSet& set = *o->animation;
    EXPECT_EQ(set.name, "walk");
    EXPECT_EQ(set.length, 30u);
    ASSERT_EQ(set.tracks.size(), 3u);
    EXPECT_EQ(set.tracks[0].positionKeys.size(), 2u);
    EXPECT_EQ(set.tracks[0].positionKeys[1].time, 10u);
    EXPECT_EQ(set.tracks[0].positionKeys[0].delta.x, 1.0f);
    EXPECT_EQ(set.tracks[0].rotationKeys[1].value.w, 0.7071f);
    EXPECT_EQ(set.tracks[0].scaleKeys[1].value.z, 2.0f);
    ASSERT_EQ(set.tracks[0].matrixKeys->size(), 2u);
    EXPECT_EQ((*set.tracks[0].matrixKeys)[1].value.m[3][0], 5.0f);
    EXPECT_EQ((*set.tracks[0].matrixKeys)[1].delta.m[2][2], 0.5f);
    EXPECT_EQ(set.tracks[0].keyed, 1u);
    EXPECT_EQ(set.tracks[1].keyed, 0u);
    EXPECT_EQ(set.tracks[1].frameIndex, (std::vector<uint32_t>{0, 1, 1, 0}));
    EXPECT_EQ(set.tracks[1].boneMatrixEntries, 3u);
    EXPECT_EQ(set.tracks[1].matricesPerEntry, 2u);
    ASSERT_EQ(set.tracks[1].boneMatrices.size(), 6u);
    // Three entries of two matrices each give six matrices in one flat list; entry 2, matrix 1
    // sits at 2 * 2 + 1 = 5.
    EXPECT_EQ(set.tracks[1].boneMatrices[5].m[0][1], 217.0f);  // entry 2, matrix 1, element 1
    EXPECT_EQ(set.tracks[2].name, "hand");

    EXPECT_EQ(o->customData, (std::vector<uint8_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
}

// The comparison the round trips rest on names what differs, down in the tree and the set.
TEST(NativeFormat, ComparisonNamesTheFirstDifference) {
    const std::vector<uint8_t> bytes = DataFile("rich.nko");
    auto a = Read(bytes), b = Read(bytes);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(ObjectDifference(*a, *b), "");
    // Flipping the low bit of one vertex byte deep inside morph frame 1 must be caught and
    // reported with a path that names that morph.
    b->root->mesh->morphFrames[1]->mesh->vertices[3] ^= 1;
    EXPECT_NE(ObjectDifference(*a, *b).find("morph 1"), std::string::npos);
    // The object is read again before each change, so every check sees exactly one difference from
    // a.
    b = Read(bytes);
    (*b->animation->tracks[0].matrixKeys)[1].delta.m[0][0] = 9;
    EXPECT_EQ(ObjectDifference(*a, *b), "track 0 matrix keys");
    b = Read(bytes);
    b->root->child->sibling->name = "lag";  // same length: only the name differs
    EXPECT_NE(ObjectDifference(*a, *b).find("'leg'] name"), std::string::npos);
    // The same rename must also show up in the written bytes, in the nested block path given; the
    // message is printed when it does not.
    EXPECT_NE(FirstDifferingBlock(bytes, Write(*b)).find("block /1/104/105/101"), std::string::npos)
        << FirstDifferingBlock(bytes, Write(*b));
}

// Each edge case of the format, with what must hold of the object read.
TEST(NativeFormat, EdgeCases) {
    auto rich = Read(DataFile("rich.nko"));
    ASSERT_TRUE(rich);
    struct Case {
        const char* file;
        std::function<void(const ObjectRecord&)> check;  // null: refused
    };
    // Each case pairs a file with a check; a null check means the reader must return null for that
    // file.
    const std::vector<Case> cases = {
        {"mixed_case_magic.nko", [](const ObjectRecord& o) { EXPECT_EQ(o.root->name, "only"); }},
        {"corrupt_magic.nko", nullptr},
        {"unknown_codes.nko",
         [&](const ObjectRecord& o) { EXPECT_EQ(ObjectDifference(o, *rich), ""); }},
        {"no_animation.nko", [](const ObjectRecord& o) { EXPECT_FALSE(o.animation); }},
        {"declaration.nko",
         [](const ObjectRecord& o) {
             const MeshRecord& m = *o.root->mesh;
             EXPECT_EQ(m.format, 0u);
             ASSERT_EQ(m.declaration.size(), 65u);
             EXPECT_EQ(m.declaration[1].type, render::kDeclColor);
             EXPECT_EQ(m.vertices.size(), 32u);  // read after the 520 bytes behind size 4
         }},
        {"no_vertices.nko",
         [](const ObjectRecord& o) {
             EXPECT_EQ(o.root->mesh->vertexCount, 0u);
             EXPECT_TRUE(o.root->mesh->vertices.empty());
         }},
        {"ends_after_animation.nko",
         [&](const ObjectRecord& o) {
             EXPECT_TRUE(o.customData.empty());
             ObjectRecord copy;
             // The object read is moved into a fresh record with rich's custom data added, so the
             // comparison with rich tests everything except the missing custom data.
             copy.root = std::move(const_cast<ObjectRecord&>(o).root);
             copy.animation = std::move(const_cast<ObjectRecord&>(o).animation);
             copy.customData = rich->customData;
             EXPECT_EQ(ObjectDifference(copy, *rich), "");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        auto o = Read(DataFile(c.file));
        // The file must be refused exactly when the case has no check, and accepted exactly when
        // it has one.
        ASSERT_EQ(o != nullptr, c.check != nullptr);
        if (o) c.check(*o);
    }
}

// The engine's writer gives back the Python writer's bytes for every file it accepts (the
// unknown codes aside, which it drops), and what it writes reads back equal.
TEST(NativeFormat, WrittenAgainByteForByte) {
    for (const char* name : {"rich.nko", "mixed_case_magic.nko", "no_animation.nko",
                             "declaration.nko", "no_vertices.nko"}) {
        SCOPED_TRACE(name);
        std::vector<uint8_t> bytes = DataFile(name);
        auto o = Read(bytes);
        ASSERT_TRUE(o);
        std::vector<uint8_t> written = Write(*o);
        // The file's magic is in mixed case while the writer writes it in upper case, so the
        // expected bytes are patched at offset 4 for eight bytes before the blocks are compared.
        if (std::string(name) == "mixed_case_magic.nko") std::memcpy(&bytes[4], "MAGICNKO", 8);
        EXPECT_EQ(FirstDifferingBlock(bytes, written), "");
        // A second read of the written bytes must give back an object equal to the first.
        auto again = Read(written);
        ASSERT_TRUE(again);
        EXPECT_EQ(ObjectDifference(*o, *again), "");
    }
    auto unknown = Read(DataFile("unknown_codes.nko"));
    ASSERT_TRUE(unknown);
    // unknown_codes.nko reads equal to rich.nko, and since the writer drops the unknown blocks its
    // output must equal rich.nko byte for byte.
    EXPECT_EQ(FirstDifferingBlock(DataFile("rich.nko"), Write(*unknown)), "");
}

// Cut anywhere, the file is refused, except where the format lets it end: after block 2's
// list, or after block 406 without the final terminator.
TEST(NativeFormat, TruncatedAtEveryByte) {
    const std::vector<uint8_t> bytes = DataFile("rich.nko");
    // The last eight bytes are the final terminator; withoutCustom removes a further 22 bytes,
    // including the ten custom bytes checked in the rich test. For a 1000-byte file these cuts
    // would be 992 and 970.
    const size_t withoutEnd = bytes.size() - 8, withoutCustom = withoutEnd - 8 - 4 - 10;
    // Every prefix from zero bytes up to one short of the whole file is tried; only the two cut
    // points allowed by the format may load.
    for (size_t n = 0; n < bytes.size(); ++n) {
        auto o = Read(bytes, n);
        EXPECT_EQ(o != nullptr, n == withoutEnd || n == withoutCustom) << "cut at " << n;
    }
}

TEST(NativeFormat, CorruptFieldsRefused) {
    for (const char* name :
         {"corrupt_vertex_count.nko", "corrupt_bone_count.nko", "corrupt_morph_count.nko",
          "corrupt_key_count.nko", "corrupt_influence_count.nko", "corrupt_vertex_size.nko",
          "corrupt_index.nko", "corrupt_influence.nko", "corrupt_range.nko",
          "corrupt_list_before_count.nko", "corrupt_draw_count.nko", "corrupt_frame_index.nko",
          "corrupt_morph_vertices.nko", "corrupt_declaration.nko", "corrupt_depth.nko"}) {
        EXPECT_FALSE(Read(DataFile(name))) << name;
    }
}

// A chain of children as deep as the reader allows loads; one more is refused.
TEST(NativeFormat, ChildDepthCapped) {
    // The chain hangs depth children below the root, so the deepest frame has depth ancestors.
    for (int depth : {objects::kMaxFrameDepth, objects::kMaxFrameDepth + 1}) {
        ObjectRecord o;
        o.root = std::make_unique<FrameRecord>();
        FrameRecord* f = o.root.get();
        for (int i = 0; i < depth; ++i) {
            f->child = std::make_unique<FrameRecord>();
            f = f->child.get();
        }
        // Write is expected to succeed at both depths; only the reader applies the cap, accepting
        // kMaxFrameDepth and refusing one more.
        EXPECT_EQ(Read(Write(o)) != nullptr, depth == objects::kMaxFrameDepth) << depth;
    }
}

// Root limbs chain as siblings, each nesting in the one before in the file.
TEST(NativeFormat, TenThousandRootLimbs) {
    ObjectRecord o;
    // The slot pointer follows the sibling links, so each new frame is attached after the previous
    // one in a plain loop without walking the chain again.
    std::unique_ptr<FrameRecord>* slot = &o.root;
    for (int i = 0; i < 10000; ++i) {
        *slot = std::make_unique<FrameRecord>();
        (*slot)->name = "limb " + std::to_string(i);
        (*slot)->offset = {float(i), 0, 0};
        slot = &(*slot)->sibling;
    }
    std::vector<uint8_t> bytes = Write(o);
    auto back = Read(bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(ObjectDifference(o, *back), "");
    // Writing the object that was read back must reproduce the same bytes, so reading followed by
    // writing loses nothing even at this width.
    EXPECT_EQ(FirstDifferingBlock(bytes, Write(*back)), "");
}

}  // namespace
}  // namespace nk::testing
