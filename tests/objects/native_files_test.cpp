// LoadObject, SaveObject and CloneObject over the files tests/data/objects/make_nko.py makes,
// copied into a folder of the test's own: what a save writes, every code the commands give,
// textures found again beside the file, 10,000 root limbs, and clones beside a save and load.
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/nerik.h"
#include "engine/objects/native_format.h"
#include "engine/objects/services.h"
#include "engine/objects/state.h"
#include "engine/platform/os/files.h"
#include "engine/platform/picture/picture.h"
#include "tests/objects/support/nko_blocks.h"
#include "tests/objects/support/object_equality.h"
#include "tests/support/engine_fixture.h"

namespace nk::testing {
namespace {

namespace fs = std::filesystem;
using objects::ObjectRecord;

class NativeFiles : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        DeleteObjects(1, 100);
        folder_ = fs::temp_directory_path() / ("nerik_nko_" + std::to_string(getpid()));
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override {
        DeleteObjects(1, 100);
        fs::remove_all(folder_);
    }
    static std::vector<uint8_t> Bytes(const std::string& path) {
        std::vector<uint8_t> bytes;
        EXPECT_TRUE(os::ReadFile(path, bytes)) << path;
        return bytes;
    }
    // A data file copied into the folder; its path there.
    std::string Copy(const std::string& name, const std::string& as = "") {
        const std::string to = Path(as.empty() ? name : as);
        fs::copy_file(std::string(NERIK_TEST_DATA) + "/objects/" + name, to);
        return to;
    }
    std::string Path(const std::string& name) const { return (folder_ / name).string(); }
    static ObjectRecord& Record(int number) { return *objects::S().objects.Find(number); }
    int TakeError() {
        const int code = gErrorCell;
        gErrorCell = 0;
        return code;
    }
    fs::path folder_;
};

// Loaded with texture mode 2 (materials left as stored) and saved, the file comes back byte
// for byte, under an upper-case extension too.
TEST_F(NativeFiles, SaveWritesWhatWasLoaded) {
    const std::string rich = Copy("rich.nko");
    LoadObject(rich.c_str(), 1, 2);
    ASSERT_EQ(TakeError(), 0);
    ASSERT_EQ(ObjectExist(1), 1);
    EXPECT_EQ(LimbCount(1), 5);  // root, arm, hand, leg, tail
    SaveObject(Path("again.NKO").c_str(), 1);
    ASSERT_EQ(TakeError(), 0);
    EXPECT_EQ(FirstDifferingBlock(Bytes(rich), Bytes(Path("again.NKO"))), "");
}

TEST_F(NativeFiles, Codes) {
    const std::string rich = Copy("rich.nko");
    LoadObject(rich.c_str(), 1, 2);
    InstanceObject(2, 1);
    ASSERT_EQ(TakeError(), 0);
    const std::vector<uint8_t> before = Bytes(rich);
    fs::create_directory(Path("folder.nko"));
    fs::copy_file(rich, Path("model.x"));
    struct Case {
        const char* what;
        std::function<void()> command;
        int code;
        int loaded;  // the object number a load tried, which must stay free (0: none)
    };
    const std::vector<Case> cases = {
        {"save under another extension", [&] { SaveObject(Path("out.nk").c_str(), 1); }, 7030, 0},
        {"save with the extension inside the name",
         [&] { SaveObject(Path("out.nko.bak").c_str(), 1); }, 7030, 0},
        {"save over an existing file", [&] { SaveObject(rich.c_str(), 1); }, 106, 0},
        {"save over a folder", [&] { SaveObject(Path("folder.nko").c_str(), 1); }, 106, 0},
        {"save an instance", [&] { SaveObject(Path("instance.nko").c_str(), 2); }, 7008, 0},
        {"save a missing object", [&] { SaveObject(Path("none.nko").c_str(), 9); }, 7008, 0},
        {"save object 0", [&] { SaveObject(Path("zero.nko").c_str(), 0); }, 7006, 0},
        {"load a missing file", [&] { LoadObject(Path("none.nko").c_str(), 3); }, 105, 3},
        {"load into a used number", [&] { LoadObject(rich.c_str(), 1); }, 7007, 0},
        {"load out of range", [&] { LoadObject(rich.c_str(), 22000001); }, 7006, 0},
        {"load a folder", [&] { LoadObject(Path("folder.nko").c_str(), 3); }, 105, 3},
        {"load a format without its converter", [&] { LoadObject(Path("model.x").c_str(), 3); },
         7018, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.command();
        EXPECT_EQ(TakeError(), c.code);
        if (c.loaded) { EXPECT_EQ(ObjectExist(c.loaded), 0); }
    }
    EXPECT_EQ(Bytes(rich), before);
    EXPECT_FALSE(fs::exists(Path("out.nk")) || fs::exists(Path("instance.nko")));
}

// Every corrupt file and every cut of the rich one gives 7018 and leaves the number free.
TEST_F(NativeFiles, BadFilesLeaveTheNumberFree) {
    std::vector<std::string> files;
    for (const auto& e : fs::directory_iterator(std::string(NERIK_TEST_DATA) + "/objects"))
        if (e.path().filename().string().starts_with("corrupt_"))
            files.push_back(Copy(e.path().filename().string()));
    const std::vector<uint8_t> rich = Bytes(std::string(NERIK_TEST_DATA) + "/objects/rich.nko");
    for (size_t cut : {size_t(0), size_t(12), size_t(100), rich.size() / 2, rich.size() - 9}) {
        files.push_back(Path("cut" + std::to_string(cut) + ".nko"));
        ASSERT_TRUE(os::WriteFile(files.back(), {rich.data(), cut}));
    }
    for (const std::string& file : files) {
        LoadObject(file.c_str(), 7);
        EXPECT_EQ(TakeError(), 7018) << file;
        EXPECT_EQ(ObjectExist(7), 0) << file;
    }
}

// A write that cannot finish says so and leaves nothing behind, no temporary file either:
// a folder that is not there, and (where permissions hold, not for root) one not writable.
TEST_F(NativeFiles, FailedSaveLeavesNoFile) {
    LoadObject(Copy("rich.nko").c_str(), 1, 2);
    fs::create_directory(Path("locked"));
    fs::permissions(Path("locked"), fs::perms::owner_read | fs::perms::owner_exec);
    const bool locked = access(Path("locked").c_str(), W_OK) != 0;
    ::testing::internal::CaptureStderr();
    SaveObject(Path("missing/out.nko").c_str(), 1);
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(TakeError(), 0);
    EXPECT_NE(said.find("Failed to save object"), std::string::npos) << said;
    EXPECT_FALSE(fs::exists(Path("missing")));
    if (locked) {
        ::testing::internal::CaptureStderr();
        SaveObject(Path("locked/out.nko").c_str(), 1);
        EXPECT_NE(::testing::internal::GetCapturedStderr().find("Failed to save object"),
                  std::string::npos);
        EXPECT_TRUE(fs::is_empty(Path("locked")));
    }
    fs::permissions(Path("locked"), fs::perms::owner_all);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 2);
}

// The textures the file names are found beside it: the first range that finds one becomes
// the ranged mesh's stage; the images made for the object go with it.
TEST_F(NativeFiles, TexturesFoundBesideTheFile) {
    fs::create_directory(Path("models"));
    const std::string rich = Copy("rich.nko", "models/rich.nko");
    for (const char* name : {"models/wall.png", "models/arm.png"}) {
        picture::Bitmap b(2, 2, 0xFF336699u);
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(picture::Encode(picture::FileFormat::kPng, b, bytes));
        ASSERT_TRUE(os::WriteFile(Path(name), bytes));
    }
    LoadObject(rich.c_str(), 1);
    ASSERT_EQ(TakeError(), 0);
    ObjectRecord& o = Record(1);
    const objects::MeshRecord& body = *o.root->mesh;
    ASSERT_EQ(body.textures.size(), 1u);
    EXPECT_NE(body.textures[0].image, 0);
    EXPECT_NE(body.textures[0].texture, nullptr);
    EXPECT_NE(body.ranges[0].texture, nullptr);
    EXPECT_EQ(body.ranges[1].texture, nullptr);          // detail.png is not there
    EXPECT_EQ(body.ranges[0].material.diffuse.g, 1.0f);  // mode 0: white
    const objects::MeshRecord& arm = *o.root->child->mesh;
    EXPECT_NE(arm.textures[0].image, 0);
    EXPECT_EQ(arm.textures[0].colourOp, uint32_t(render::kTopModulate));
    DeleteObject(1);
    EXPECT_TRUE(objects::S().internalImageUsers.empty());
}

TEST_F(NativeFiles, TenThousandRootLimbs) {
    ObjectRecord o;
    std::unique_ptr<objects::FrameRecord>* slot = &o.root;
    for (int i = 0; i < 10000; ++i) {
        *slot = std::make_unique<objects::FrameRecord>();
        (*slot)->name = "limb";
        slot = &(*slot)->sibling;
    }
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(objects::WriteNativeObject(o, bytes));
    ASSERT_TRUE(os::WriteFile(Path("wide.nko"), bytes));
    LoadObject(Path("wide.nko").c_str(), 1);
    ASSERT_EQ(TakeError(), 0);
    EXPECT_EQ(LimbCount(1), 10000);
    const float triangle[] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    ASSERT_TRUE(objects::MeshFromTriangles(
        1, render::kFvfXyz, reinterpret_cast<const uint8_t*>(triangle), sizeof triangle));
    AddLimb(1, 10000, 1);  // appended as the last root sibling
    SaveObject(Path("wider.nko").c_str(), 1);
    ASSERT_EQ(TakeError(), 0);
    LoadObject(Path("wider.nko").c_str(), 3);
    ASSERT_EQ(TakeError(), 0);
    EXPECT_EQ(LimbCount(3), 10001);
    EXPECT_EQ(ObjectDifference(Record(1), Record(3)), "");
}

// A clone is a save and a load, placed where its source is; an instance's clone is its
// source's.
TEST_F(NativeFiles, CloneEqualsSaveThenLoad) {
    LoadObject(Copy("rich.nko").c_str(), 1, 2);
    PositionObject(1, 1, 2, 3);
    RotateObject(1, 10, 20, 30);
    ScaleObject(1, 200, 100, 50);
    CloneObject(2, 1);
    SaveObject(Path("saved.nko").c_str(), 1);
    LoadObject(Path("saved.nko").c_str(), 3, 2);
    InstanceObject(4, 1);
    PositionObject(4, 9, 9, 9);
    CloneObject(5, 4);
    ASSERT_EQ(TakeError(), 0);
    EXPECT_EQ(ObjectDifference(Record(2), Record(3)), "");
    EXPECT_EQ(ObjectDifference(Record(5), Record(1)), "");
    EXPECT_EQ(Record(2).position, (math::Vec3{1, 2, 3}));
    EXPECT_EQ(Record(5).position, (math::Vec3{1, 2, 3}));
    EXPECT_EQ(Record(2).world, Record(1).world);
    EXPECT_EQ(Record(2).radius, Record(1).radius);
    EXPECT_EQ(Record(5).instanceSource, 0);
    CloneObject(2, 1);
    EXPECT_EQ(TakeError(), 7007);
    CloneObject(6, 8);
    EXPECT_EQ(TakeError(), 7008);
    EXPECT_EQ(ObjectExist(6), 0);
}

// A sharing clone holds the source's matrix keys with it: deleting the source leaves the
// clone's keys alive.
TEST_F(NativeFiles, SharedAnimationOutlivesTheSource) {
    LoadObject(Copy("rich.nko").c_str(), 1, 2);
    CloneObject(2, 1, 1);
    CloneObject(3, 2, 1);  // a clone of a sharing clone shares the first source's keys
    ASSERT_EQ(TakeError(), 0);
    const objects::AnimationTrack& track = Record(2).animation->tracks[0];
    EXPECT_TRUE(track.matrixKeys->empty());
    EXPECT_EQ(track.sharedMatrixKeys, Record(1).animation->tracks[0].matrixKeys);
    EXPECT_EQ(Record(3).animation->tracks[0].sharedMatrixKeys, track.sharedMatrixKeys);
    // Saved, a sharing clone keeps the animation it plays.
    SaveObject(Path("clone.nko").c_str(), 2);
    LoadObject(Path("clone.nko").c_str(), 4, 2);
    ASSERT_EQ(TakeError(), 0);
    EXPECT_EQ(Record(4).animation->tracks[0].matrixKeys->size(), 2u);
    DeleteObject(1);
    const std::vector<objects::MatrixKey>& keys = objects::MatrixKeysOf(track);
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[1].value.m[3][0], 5.0f);
    EXPECT_EQ(keys[1].delta.m[2][2], 0.5f);
}

}  // namespace
}  // namespace nk::testing
