// Limbs: sequences of adds, links and removals against the depth-first names and numbers
// they must leave; codes; limb vectors; instances' limb visibility.
#include <string>
#include <vector>

#include "engine/nerik.h"
#include "engine/objects/records.h"
#include "engine/objects/services.h"
#include "engine/objects/state.h"
#include "tests/objects/support/fixture.h"

namespace nk::testing {
namespace {

class Limbs : public ObjectTest {
  protected:
    void SetUp() override {
        ObjectTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        MakeTriangleMesh(1);
        MakeObject(1, 1, 0);
        gErrorCell = 0;
    }
    static objects::ObjectRecord& O(int n) { return *objects::S().objects.Find(n); }
    // The limbs as "number:name@depth" in depth-first order, each frame named by its
    // creation for the table (the root is "mesh", added limbs "new limb" renamed L1, L2...).
    static std::string Tree(int n) {
        std::string out;
        objects::ObjectRecord& o = O(n);
        for (size_t i = 0; i < o.frames.size(); ++i) {
            int depth = 0;
            for (auto* p = o.frames[i]->parent; p; p = p->parent) ++depth;
            out += (out.empty() ? "" : " ") + o.frames[i]->name + "@" + std::to_string(depth);
        }
        return out;
    }
    // AddLimb with the next number, named L<k> after the fact so the table can follow it.
    static void Add(const std::string& name) {
        int next = LimbCount(1);
        AddLimb(1, next, 1);
        O(1).frames[size_t(next)]->name = name;
    }
};

TEST_F(Limbs, SequencesTable) {
    struct Step {
        const char* what;
        void (*run)();
        const char* tree;
        int code;
    };
    const Step steps[] = {
        {"add A", [] { Add("A"); }, "mesh@0 A@0", 0},
        {"add B", [] { Add("B"); }, "mesh@0 A@0 B@0", 0},
        {"add C", [] { Add("C"); }, "mesh@0 A@0 B@0 C@0", 0},
        {"C under A", [] { LinkLimb(1, 1, 3); }, "mesh@0 A@0 C@1 B@0", 0},
        {"B under C", [] { LinkLimb(1, 2, 3); }, "mesh@0 A@0 C@1 B@2", 0},
        {"A under its own child", [] { LinkLimb(1, 3, 1); }, "mesh@0 A@0 C@1 B@2", 7023},
        {"A under itself", [] { LinkLimb(1, 1, 1); }, "mesh@0 A@0 C@1 B@2", 7023},
        {"limb 0 moved", [] { LinkLimb(1, 1, 0); }, "mesh@0 A@0 C@1 B@2", 7021},
        {"add D at the root", [] { Add("D"); }, "mesh@0 A@0 C@1 B@2 D@0", 0},
        {"add out of turn", [] { AddLimb(1, 9, 1); }, "mesh@0 A@0 C@1 B@2 D@0", 7026},
        {"add of a missing mesh", [] { AddLimb(1, 5, 9); }, "mesh@0 A@0 C@1 B@2 D@0", 7003},
        {"remove C and B below it", [] { RemoveLimb(1, 2); }, "mesh@0 A@0 D@0", 0},
        {"remove limb 0", [] { RemoveLimb(1, 0); }, "mesh@0 A@0 D@0", 7021},
        {"remove limb -1", [] { RemoveLimb(1, -1); }, "mesh@0 A@0 D@0", 7023},
        {"remove a limb past the end", [] { RemoveLimb(1, 3); }, "mesh@0 A@0 D@0", 7023},
        {"remove above the range", [] { RemoveLimb(1, 22000001); }, "mesh@0 A@0 D@0", 7021},
        {"D under the root frame", [] { LinkLimb(1, 0, 2); }, "mesh@0 D@1 A@0", 0},
        {"add E: the last root sibling", [] { Add("E"); }, "mesh@0 D@1 A@0 E@0", 0},
    };
    for (const Step& s : steps) {
        gErrorCell = 0;
        s.run();
        EXPECT_EQ(gErrorCell, s.code) << s.what;
        EXPECT_EQ(Tree(1), s.tree) << s.what;
        // The mesh list follows the frame list.
        size_t meshes = 0;
        for (auto* f : O(1).frames) meshes += f->mesh != nullptr;
        EXPECT_EQ(O(1).meshes.size(), meshes) << s.what;
    }
}

TEST_F(Limbs, NewLimbsAndCodes) {
    AddLimb(1, 1, 1);
    ASSERT_EQ(gErrorCell, 0);
    EXPECT_EQ(O(1).frames[1]->name, "new limb");
    EXPECT_EQ(LimbCount(1), 2);
    EXPECT_EQ(LimbExist(1, 1), 1);
    EXPECT_EQ(LimbExist(1, 2), 0);
    EXPECT_EQ(LimbExist(1, -1), 0);
    EXPECT_EQ(gErrorCell, 0);
    LimbExist(1, 22000001);
    EXPECT_EQ(gErrorCell, 7021);
    gErrorCell = 0;
    LimbOffsetX(1, -1);  // a negative limb is a missing one, not a read before the list
    EXPECT_EQ(gErrorCell, 7023);
    ChangeMesh(1, 0, 9);
    EXPECT_EQ(gErrorCell, 7003);
    // A limb without a mesh: the root after its mesh went to a limb of its own? Build one.
    O(1).frames[0]->mesh.reset();
    objects::RebuildLists(O(1));
    gErrorCell = 0;
    ChangeMesh(1, 0, 1);
    EXPECT_EQ(gErrorCell, 7032);
}

TEST_F(Limbs, VectorsAndWorldPlace) {
    AddLimb(1, 1, 1);
    LinkLimb(1, 0, 1);
    OffsetLimb(1, 1, 0, 0, 5);
    RotateLimb(1, 1, 0, 90, 0, 1);  // the mode is accepted and has no effect
    ScaleLimb(1, 1, 200, 100, 100);
    ASSERT_EQ(gErrorCell, 0);
    EXPECT_EQ(LimbOffsetZ(1, 1), 5.0f);
    EXPECT_EQ(LimbAngleY(1, 1), 90.0f);
    EXPECT_FLOAT_EQ(LimbScaleX(1, 1), 200.0f);
    PositionObject(1, 10, 0, 0);
    EXPECT_NEAR(LimbPositionX(1, 1), 10, 1e-5);
    EXPECT_NEAR(LimbPositionZ(1, 1), 5, 1e-5);
    EXPECT_NEAR(LimbDirectionY(1, 1), 90, 1e-3);  // the scale is taken out first
}

TEST_F(Limbs, InstancesFollowLimbChanges) {
    InstanceObject(2, 1);
    EXPECT_EQ(O(2).limbVisibility.size(), 1u);
    AddLimb(1, 1, 1);
    AddLimb(1, 2, 1);
    EXPECT_EQ(O(2).limbVisibility.size(), 3u);
    HideLimb(2, 2);
    EXPECT_EQ(LimbVisible(2, 2), 0);
    EXPECT_EQ(LimbVisible(1, 2), 1);  // the source's own mesh is untouched
    RemoveLimb(1, 1);
    EXPECT_EQ(O(2).limbVisibility.size(), 2u);
    EXPECT_EQ(gErrorCell, 0);
}

}  // namespace
}  // namespace nk::testing
