// Texture finding for loaded models: the order of the names tried over files in a
// temporary folder, and images made for objects shared between them and freed with the
// last user.
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/image/services.h"
#include "engine/nerik.h"
#include "engine/objects/records.h"
#include "engine/objects/services.h"
#include "engine/objects/state.h"
#include "engine/objects/textures.h"
#include "engine/platform/os/files.h"
#include "engine/platform/picture/picture.h"
#include "tests/support/engine_fixture.h"

namespace nk::testing {
namespace {

namespace fs = std::filesystem;

// Each test gets an empty folder under the temp directory, with an "art" folder inside, and starts
// and ends with objects 1 to 100 deleted so that no image made for an earlier object is still
// shared.
class FindTexture : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        DeleteObjects(1, 100);
        // The process id in the name keeps test processes that run at the same time out of each
        // other's folders.
        folder_ = fs::temp_directory_path() / ("nerik_textures_" + std::to_string(getpid()));
        fs::remove_all(folder_);
        fs::create_directories(folder_ / "art");
    }
    void TearDown() override {
        DeleteObjects(1, 100);
        fs::remove_all(folder_);
    }
    // A 2 x 2 picture of one colour at folder/name, so each file is told apart by its width.
    void Picture(const std::string& name, int width, picture::FileFormat format) {
        // Every picture is 2 pixels high and the same colour, so its width is the only thing that
        // tells which file was found.
        picture::Bitmap b(width, 2, 0xFF336699u);
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(picture::Encode(format, b, bytes));
        ASSERT_TRUE(os::WriteFile((folder_ / name).string(), bytes));
    }
    std::string Folder() const { return folder_.string() + "/"; }
    fs::path folder_;
};

TEST_F(FindTexture, OrderOfTheNamesTried) {
    const std::string elsewhere = (folder_ / "art").string();
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, int>> files;  // name, width
        std::string stored;
        int width;  // of the picture found; 0: none
    };
    // Case one stores a path into art/, but wall.png of width 3 also sits in the model's folder,
    // so the expected width is 3 and not 5. This shows the base name beside the model is tried
    // before the stored path.
    const std::vector<Case> cases = {
        {"the base in the model's folder first",
         {{"wall.png", 3}, {"art/wall.png", 5}},
         elsewhere + "/wall.png",
         3},
        {"a backslash path", {{"wall.png", 3}}, "c:\\textures\\wall.png", 3},
        {"then the base as .dds",
         {{"wall.dds", 4}, {"art/wall.png", 5}},
         elsewhere + "/wall.png",
         4},
        {"then the name as stored", {{"art/wall.png", 5}}, elsewhere + "/wall.png", 5},
        {"cut at a control character", {{"wall.png", 3}}, "wall.png\x01junk", 3},
        {"nothing there", {}, "missing.png", 0},
    };
    for (const Case& c : cases) {
        for (const auto& [name, width] : c.files)
            Picture(name, width,
                    name.ends_with(".dds") ? picture::FileFormat::kDds : picture::FileFormat::kPng);
        // A result of 0 means nothing was found. Pictures that are found come back as negative
        // image numbers, which mark images made for objects.
        int image = objects::FindTexture(c.stored, Folder(), 0);
        EXPECT_EQ(image ? image::ImageWidth(image) : 0, c.width) << c.what;
        // Each negative image is released through a throwaway mesh holding it on stage 0, and it
        // must be gone afterwards, so the next case starts with no image shared.
        if (image < 0) {
            objects::MeshRecord m;
            m.textures.push_back({});
            m.textures[0].image = image;
            objects::ReleaseStageImages(m);
            EXPECT_FALSE(image::ImageExistQuiet(image)) << c.what;
        }
        // The files are removed so that a later case cannot find them.
        for (const auto& [name, width] : c.files) fs::remove(folder_ / name);
    }
}

TEST_F(FindTexture, SharedImagesFreedWithTheLastUser) {
    Picture("skin.png", 3, picture::FileFormat::kPng);
    const float tri[24] = {0, 0,  0, 0, 0, -1, 0, 0, 1, 0,  0, 0,
                           0, -1, 1, 0, 0, 1,  0, 0, 0, -1, 0, 1};
    ASSERT_TRUE(
        objects::MeshFromTriangles(1, 0x112, reinterpret_cast<const uint8_t*>(tri), sizeof tri));
    int image = 0;
    for (int n : {1, 2}) {
        MakeObject(n, 1, 0);
        // Both objects ask for the same file. The second call must return the first call's image
        // rather than make a new one.
        int found = objects::FindTexture("skin.png", Folder(), 0);
        ASSERT_LT(found, 0);
        if (image) {
            EXPECT_EQ(found, image);  // the second object shares the first's image
        }
        image = found;
        objects::MeshRecord& m = *objects::S().objects.Find(n)->meshes[0];
        // The image and its texture are put on stage 0 by hand, so each object counts as a user
        // when it is deleted.
        m.textures[0].image = found;
        m.textures[0].texture = image::ImageTexture(found);
    }
    DeleteObject(1);
    EXPECT_TRUE(image::ImageExistQuiet(image));  // object 2 still draws with it
    EXPECT_NE(objects::S().objects.Find(2)->meshes[0]->textures[0].texture, nullptr);
    DeleteObject(2);
    EXPECT_FALSE(image::ImageExistQuiet(image));
}

}  // namespace
}  // namespace nk::testing
