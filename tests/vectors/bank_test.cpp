/*
 * Tests for the numbered vector and matrix bank: each test makes 2-, 3- and 4-vectors and 4x4
 * matrices under integer numbers through the module's commands, runs operations on them, and
 * checks the stored results. They also check the error code the module leaves in cell (0 when
 * nothing failed) and the runtime messages it prints. The services other modules call
 * (VectorExists, Read/Write, and the camera hook in vectors::S()) are exercised the same way.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "engine/core/host.h"
#include "engine/platform/render/render.h"
#include "engine/platform/render/testing.h"
#include "engine/vectors/services.h"
#include "engine/vectors/state.h"
#include "engine/vectors/vectors.h"
#include "tests/support/module_fixture.h"

namespace nk {
namespace {

// The fixture brings up only the vectors module, so every command here goes straight to that
// module's error reporting and state.
class VectorBank : public testing::ModuleTest {
  protected:
    VectorBank() : ModuleTest(kModuleVectors) {}

    // Runs f and returns the runtime messages it showed (one line each on stderr headless;
    // other lines there, such as the video system's own notes, are left out).
    static std::string Messages(const std::function<void()>& f) {
        ::testing::internal::CaptureStderr();
        f();
        const std::string all = ::testing::internal::GetCapturedStderr();
        std::string shown;
        // Each message runs from its prefix to the newline that ends it. If the last one has no
        // newline, find returns npos, npos + 1 wraps to 0 and the length becomes huge, so substr
        // keeps the rest of the text.
        for (size_t at = all.find("Runtime Error: "); at != std::string::npos;
             at = all.find("Runtime Error: ", at + 1))
            shown += all.substr(at, all.find('\n', at) + 1 - at);
        return shown;
    }
};

// Builds the exact line Messages returns for one message, so an expectation can compare whole
// strings.
std::string Shown(const char* text) { return std::string("Runtime Error: ") + text + "\n"; }

TEST_F(VectorBank, OperationsComputeIntoTheirResult) {
    // The comma operator lets one statement make several numbers; the vectors start zeroed.
    MakeVector3(1), MakeVector3(2), MakeVector3(3);
    SetVector3(1, 1, 2, 3);
    SetVector3(2, 4, -5, 6);
    // (1,2,3) + (4,-5,6) = (5,-3,9).
    AddVector3(3, 1, 2);
    EXPECT_EQ(GetXVector3(3), 5);
    EXPECT_EQ(GetYVector3(3), -3);
    EXPECT_EQ(GetZVector3(3), 9);
    SubtractVector3(3, 1, 2);
    EXPECT_EQ(GetXVector3(3), -3);
    // (1,2,3) x (4,-5,6) = (2*6 - 3*-5, 3*4 - 1*6, 1*-5 - 2*4) = (27, 6, -13); the dot product
    // below is 4 - 10 + 18 = 12.
    CrossProductVector3(3, 1, 2);
    EXPECT_EQ(GetXVector3(3), 27);
    EXPECT_EQ(GetYVector3(3), 6);
    EXPECT_EQ(GetZVector3(3), -13);
    EXPECT_EQ(DotProductVector3(1, 2), 12);
    // Maximize and minimize work per component: y picks max(2,-5) = 2, then min(2,-5) = -5.
    MaximizeVector3(3, 1, 2);
    EXPECT_EQ(GetYVector3(3), 2);
    MinimizeVector3(3, 1, 2);
    EXPECT_EQ(GetYVector3(3), -5);
    // x = 1 + 0.5 * (4 - 1) = 2.5.
    LinearInterpolationVector3(3, 1, 2, 0.5f);
    EXPECT_EQ(GetXVector3(3), 2.5f);
    // The last operand is a scalar, not a vector: (1,2,3) * 2 gives z = 6, then *0.5 gives 3 and
    // /3 gives 1.
    ScaleVector3(3, 1, 2);
    EXPECT_EQ(GetZVector3(3), 6);
    MultiplyVector3(3, 0.5f);
    EXPECT_EQ(GetZVector3(3), 3);
    DivideVector3(3, 3);
    EXPECT_FLOAT_EQ(GetZVector3(3), 1);
    EXPECT_EQ(IsEqualVector3(1, 1), 1);
    EXPECT_EQ(IsNotEqualVector3(1, 2), 1);
    EXPECT_EQ(IsEqualVector3(1, 2), 0);

    MakeVector2(4), MakeVector2(5);
    SetVector2(4, 3, 4);
    SetVector2(5, 0, 1);
    // For (3,4) and (0,1): length 5, squared 25, CCW 3*1 - 4*0 = 3, dot 4; normalizing divides by
    // 5.
    EXPECT_EQ(GetLengthVector2(4), 5);
    EXPECT_EQ(GetLengthSquaredVector2(4), 25);
    EXPECT_EQ(GetCCWVector2(4, 5), 3);
    EXPECT_EQ(DotProductVector2(4, 5), 4);
    NormalizeVector2(4, 4);
    EXPECT_FLOAT_EQ(GetXVector2(4), 0.6f);
    EXPECT_FLOAT_EQ(GetYVector2(4), 0.8f);

    MakeVector4(6), MakeVector4(7), MakeVector4(8), MakeVector4(9), MakeVector4(10);
    SetVector4(6, 0, 0, 0, 0);
    SetVector4(7, 0, 1, 2, 3);
    SetVector4(8, 1, 1, 4, 5);
    SetVector4(9, 0, 0, 0, 0);
    // The x values of the four points are 0, 0, 1, 0, so 0.5 * (0.5*1 + 0.25*4 + 0.125*-3) =
    // 0.5625.
    CatmullRomVector4(10, 6, 7, 8, 9, 0.5f);  // x as worked out in the maths tests
    EXPECT_FLOAT_EQ(GetXVector4(10), 0.5625f);
    // The operands are position 6, tangent 7, position 8, tangent 9. At s = 0.5 the weights are
    // 0.5, 0.125, 0.5, -0.125, and the w values 0 and 3 and 5 and 0 give 2.875.
    HermiteVector4(10, 6, 7, 8, 9, 0.5f);  // 0.125 tangent + 0.5 position
    EXPECT_FLOAT_EQ(GetWVector4(10), 0.125f * 3 + 0.5f * 5);
    // 6 + 0.5*(7 - 6) + 0.25*(8 - 6) on z: 0 + 1 + 1 = 2.
    GetBaryCentricCoordinatesVector4(10, 6, 7, 8, 0.5f, 0.25f);
    EXPECT_FLOAT_EQ(GetZVector4(10), 0.5f * 2 + 0.25f * 4);
}

TEST_F(VectorBank, TransformsAndProjection) {
    MakeMatrix4(1), MakeVector3(2), MakeVector3(3), MakeVector4(4), MakeVector2(5);
    TranslateMatrix(1, 10, 20, 30);
    SetVector3(2, 1, 2, 3);
    // The point (1,2,3) takes the translation and becomes (11,22,33); the normal transform below
    // drops it and keeps z = 3.
    TransformVectorCoordinates3(3, 2, 1);
    EXPECT_EQ(GetZVector3(3), 33);
    TransformVectorNormalCoordinates3(3, 2, 1);
    EXPECT_EQ(GetZVector3(3), 3);
    SetVector4(4, 1, 2, 3, 0);
    // With w = 0 the translation row adds nothing, so x stays 1 and w stays 0.
    TransformVectorCoordinates4(4, 4, 1);
    EXPECT_EQ(GetWVector4(4), 0);
    EXPECT_EQ(GetXVector4(4), 1);
    SetVector2(5, 1, 2);
    TransformVectorCoordinates2(5, 5, 1);
    EXPECT_EQ(GetYVector2(5), 22);

    // No device is set, so projection falls back to the display size.
    GetCoreData()->displayWidth = 640;
    GetCoreData()->displayHeight = 480;
    SetIdentityMatrix(1);
    SetVector3(2, 0.5f, 0.5f, 0.25f);
    // Source (0.5,0.5) maps to x = (0.5+1)/2 * 640 = 480 and y = (1-0.5)/2 * 480 = 120; z passes
    // through as 0.25.
    ProjectVector3(3, 2, 1, 1, 1);
    EXPECT_FLOAT_EQ(GetXVector3(3), 480);
    EXPECT_FLOAT_EQ(GetYVector3(3), 120);
    EXPECT_FLOAT_EQ(GetZVector3(3), 0.25f);
    EXPECT_EQ(cell, 0);
}

TEST_F(VectorBank, ProjectionUsesTheDevicesViewport) {
    render::System* system = render::CreateSystem(render::kSdkVersion);
    ASSERT_NE(system, nullptr);
    render::PresentParameters p{};
    p.backBufferWidth = 64;
    p.backBufferHeight = 32;
    p.backBufferFormat = render::kFormatX8R8G8B8;
    p.windowed = 1;
    p.swapEffect = render::kSwapCopy;
    render::Device* device = nullptr;
    ASSERT_EQ(render::testing::CreateOffscreenDevice(system, &p, &device), render::kOk);
    const render::Viewport viewport{8, 4, 40, 20, 0.5f, 1};
    ASSERT_EQ(device->SetViewport(&viewport), render::kOk);
    // With a device set, projection reads its viewport instead of the display size.
    vectors::S().device = device;

    MakeMatrix4(1), MakeVector3(2), MakeVector3(3);
    SetIdentityMatrix(1);
    SetVector3(2, 0.5f, 0.5f, 0.5f);
    ProjectVector3(3, 2, 1, 1, 1);
    // x = 8 + (1.5/2)*40, y = 4 + (0.5/2)*20, z = 0.5 + 0.5*(1 - 0.5) = 0.75.
    EXPECT_FLOAT_EQ(GetXVector3(3), 8 + 1.5f * 20);
    EXPECT_FLOAT_EQ(GetYVector3(3), 4 + 0.5f * 10);
    EXPECT_FLOAT_EQ(GetZVector3(3), 0.75f);

    // The device is cleared from the module before it is released, so later tests never reach it
    // through vectors::S().
    vectors::S().device = nullptr;
    device->Release();
    system->Release();
}

TEST_F(VectorBank, DivisionByZeroGivesInfinities) {
    MakeVector2(1);
    SetVector2(1, 2, -3);
    // Dividing by zero is plain float division and leaves cell at 0: 2/0 = +inf, -3/0 = -inf.
    DivideVector2(1, 0);
    EXPECT_EQ(GetXVector2(1), std::numeric_limits<float>::infinity());
    EXPECT_EQ(GetYVector2(1), -std::numeric_limits<float>::infinity());
    EXPECT_EQ(cell, 0);
}

TEST_F(VectorBank, MakeReplacesAnyKindAndTheOldKindIsThenRefused) {
    MakeMatrix4(7);
    SetIdentityMatrix(7);
    // Making a number that already holds a matrix succeeds and replaces it with a zeroed 3-vector.
    EXPECT_EQ(MakeVector3(7), 1);
    EXPECT_EQ(GetXVector3(7), 0);  // a fresh, zeroed vector
    std::string shown = Messages([] { SetIdentityMatrix(7); });
    EXPECT_EQ(cell, 7801);
    EXPECT_EQ(shown, "");  // a wrong kind has no message
    EXPECT_EQ(IsIdentityMatrix(7), 0);
    EXPECT_EQ(GetXVector3(7), 0);  // untouched
    // Deleting through any kind's command frees the number.
    EXPECT_EQ(DeleteMatrix4(7), 1);
    // DeleteMatrix4 freed a 3-vector, and deleting an absent number still returns 1.
    EXPECT_FALSE(vectors::VectorExists(7));
    EXPECT_EQ(DeleteVector2(7), 1);  // absent: ignored
}

TEST_F(VectorBank, KindCheckOfEveryOperandComesBeforePresence) {
    MakeMatrix4(3);
    // Operand 1 and 2 are absent, 3 is a matrix: the kind failure wins and shows nothing.
    std::string shown = Messages([] { AddVector3(1, 2, 3); });
    EXPECT_EQ(cell, 7801);
    EXPECT_EQ(shown, "");
}

TEST_F(VectorBank, TheFirstMissingOperandIsReported) {
    struct Case {
        const char* name;
        std::function<void()> run;
        int code;
        // The cases show the reported operand is the first one missing in argument order, and the
        // code is 7801 or 7802 depending on the command.
        const char* message;  // null: reported without a message
    };
    const Case cases[] = {
        {"all absent", [] { AddVector3(1, 2, 3); }, 7801,
         "AddVector3 - result vector does not exist"},
        {"b absent",
         [] {
             MakeVector2(1), MakeVector2(2);
             SubtractVector2(1, 2, 3);
         },
         7801, "SubtractVector2 - vector b does not exist"},
        {"copy", [] { CopyVector4(1, 2); }, 7801,
         "CopyVector4 - destination vector does not exist"},
        {"curve",
         [] {
             MakeVector3(1), MakeVector3(2), MakeVector3(3), MakeVector3(4);
             CatmullRomVector3(1, 2, 3, 4, 5, 0);
         },
         7801, "CatmullRomVector3 - vector d does not exist"},
        {"normalize",
         [] {
             MakeVector3(1);
             NormalizeVector3(1, 2);
         },
         7801, "NormalizeVector3 - source vector does not exist"},
        {"query", [] { GetLengthVector4(1); }, 7801, "GetLengthVector4 - vector does not exist"},
        {"matrix", [] { MultiplyMatrix(1, 2, 3); }, 7802,
         "MultiplyMatrix - result matrix does not exist"},
        {"scaled matrix", [] { MultiplyMatrix(1, 2.0f); }, 7802,
         "MultiplyMatrix - matrix does not exist"},
        {"copy matrix",
         [] {
             MakeMatrix4(2);
             CopyMatrix(1, 2);
         },
         7802, "CopyMatrix - source matrix does not exist"},
        {"transform",
         [] {
             MakeVector3(1), MakeVector3(2);
             TransformVectorCoordinates3(1, 2, 3);
         },
         7802, "TransformVectorCoordinates3 - matrix does not exist"},
        {"look at",
         [] {
             MakeMatrix4(1);
             BuildLookAtLHMatrix(1, 2, 3, 4);
         },
         7801, "BuildLookAtLHMatrix - eye vector does not exist"},
        {"axis",
         [] {
             MakeMatrix4(1);
             BuildRotationAxisMatrix(1, 2, 1);
         },
         7801, "BuildRotationAxisMatrix - rotation axis vector does not exist"},
        {"project",
         [] {
             MakeVector3(1), MakeVector3(2);
             ProjectVector3(1, 2, 3, 4, 5);
         },
         7802, "ProjectVector3 - projection matrix does not exist"},
        {"world", [] { GetWorldMatrix(1); }, 7801, "GetWorldMatrix - matrix does not exist"},
        {"view", [] { GetViewMatrix(1); }, 7801, "GetViewMatrix - matrix does not exist"},
        {"projection", [] { GetProjectionMatrix(1); }, 7801,
         "GetProjectionMatrix - matrix does not exist"},
        {"set", [] { SetVector3(1, 1, 2, 3); }, 7801, nullptr},
        {"z of a 4-vector", [] { GetZVector4(1); }, 7801, nullptr},
        {"w of a 4-vector", [] { GetWVector4(1); }, 7801, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // SetUp is rerun for each case, because every case assumes numbers 1 to 5 start empty.
        SetUp();
        const std::string shown = Messages(c.run);
        EXPECT_EQ(cell, c.code);
        // A null message means the failure must print nothing.
        EXPECT_EQ(shown, c.message ? Shown(c.message) : "");
    }
}

TEST_F(VectorBank, FailedQueriesReturnZero) {
    MakeMatrix4(2);
    // Every query must return 0 on failure; cell ends at 7801.
    Messages([] {
        EXPECT_EQ(GetXVector2(1), 0);
        EXPECT_EQ(IsNotEqualVector2(1, 1), 0);
        EXPECT_EQ(IsNotEqualMatrix(1, 2), 0);
        EXPECT_EQ(InverseMatrix(1, 2), 0);
        EXPECT_EQ(DotProductVector3(2, 2), 0);  // a matrix is no vector
    });
    EXPECT_EQ(cell, 7801);
}

TEST_F(VectorBank, CopyOrderDiffersBetweenVectorsAndMatrices) {
    MakeVector2(1), MakeVector2(2);
    SetVector2(2, 5, 6);
    CopyVector2(1, 2);  // destination first
    EXPECT_EQ(GetXVector2(1), 5);
    MakeMatrix4(3), MakeMatrix4(4);
    TranslateMatrix(3, 1, 2, 3);
    // CopyMatrix takes the source first, unlike CopyVector2. The transform below moves the origin
    // by matrix 4 and gets z = 3, proving matrix 3 was copied into 4.
    CopyMatrix(3, 4);  // source first
    EXPECT_EQ(IsEqualMatrix(3, 4), 1);
    MakeVector3(5);
    SetVector3(5, 0, 0, 0);
    TransformVectorCoordinates3(5, 5, 4);
    EXPECT_EQ(GetZVector3(5), 3);
}

TEST_F(VectorBank, MultiplyMatrixIntoAnOperand) {
    MakeMatrix4(1), MakeMatrix4(2), MakeVector3(3);
    TranslateMatrix(1, 1, 1, 1);
    ScaleMatrix(2, 2, 3, 4);
    // (1,1,1) is translated to (2,2,2), then scaled by (2,3,4) to (4,6,8).
    MultiplyMatrix(1, 1, 2);  // translate, then scale
    SetVector3(3, 1, 1, 1);
    TransformVectorCoordinates3(3, 3, 1);
    EXPECT_EQ(GetXVector3(3), 4);
    EXPECT_EQ(GetYVector3(3), 6);
    EXPECT_EQ(GetZVector3(3), 8);
    // TranslateMatrix rebuilds matrix 1 rather than adding to it, so b can be overwritten with the
    // same product.
    TranslateMatrix(1, 1, 1, 1);
    MultiplyMatrix(2, 1, 2);  // result is b
    SetVector3(3, 1, 1, 1);
    TransformVectorCoordinates3(3, 3, 2);
    EXPECT_EQ(GetZVector3(3), 8);
    // Matrix 1 times itself translates by (2,2,2). Vector 3 still holds (4,6,8) from above, so z
    // becomes 10.
    MultiplyMatrix(2, 1, 1);  // a x a
    TransformVectorCoordinates3(3, 3, 2);
    EXPECT_EQ(GetZVector3(3), 10);
    EXPECT_EQ(cell, 0);
}

TEST_F(VectorBank, MatrixArithmeticAndIdentity) {
    MakeMatrix4(1), MakeMatrix4(2), MakeMatrix4(3);
    SetIdentityMatrix(1);
    EXPECT_EQ(IsIdentityMatrix(1), 1);
    EXPECT_EQ(IsIdentityMatrix(2), 0);
    AddMatrix(3, 1, 1);
    MultiplyMatrix(3, 0.25f);
    DivideMatrix(3, 0.5f);
    EXPECT_EQ(IsIdentityMatrix(3), 1);
    SubtractMatrix(3, 3, 1);
    // Matrix 2 was never set, so it is still all zeros.
    EXPECT_EQ(IsEqualMatrix(3, 2), 1);  // all zeros
    ScaleMatrix(1, 2, 4, 0.5f);
    // InverseMatrix returns the determinant, 2 * 4 * 0.5 = 4. The product that follows is the
    // identity.
    EXPECT_FLOAT_EQ(InverseMatrix(2, 1), 4);
    MultiplyMatrix(3, 1, 2);
    EXPECT_EQ(IsIdentityMatrix(3), 1);
    // A zero scale makes the determinant 0, so 0 is returned and matrix 2 keeps the earlier
    // inverse, which differs from matrix 1.
    ScaleMatrix(1, 0, 1, 1);  // singular: the result stays as it was
    EXPECT_EQ(InverseMatrix(2, 1), 0);
    EXPECT_EQ(IsNotEqualMatrix(2, 1), 1);
    EXPECT_EQ(cell, 0);
}

TEST_F(VectorBank, BuildersAndTheCameraMatrices) {
    MakeMatrix4(1), MakeMatrix4(2), MakeVector3(3), MakeVector3(4), MakeVector3(5);
    SetVector3(3, 2, 3, 4);
    SetVector3(4, 5, 3, 4);
    SetVector3(5, 0, 1, 0);
    BuildLookAtLHMatrix(1, 3, 4, 5);
    // Eye (2,3,4), target (5,3,4) and up +y: the target is 3 along x from the eye, and the
    // left-handed view puts it at z = 3.
    TransformVectorCoordinates3(4, 4, 1);  // the target lands 3 ahead
    EXPECT_NEAR(GetZVector3(4), 3, 1e-6f);
    BuildPerspectiveFovLHMatrix(2, std::acos(-1.0f) / 2, 2, 1, 101);
    SetVector3(4, 1, 1, 0);
    // Rotating by angle 0 about any axis gives the identity.
    BuildRotationAxisMatrix(1, 5, 0);
    EXPECT_EQ(IsIdentityMatrix(1), 1);
    // GetWorldMatrix overwrites the perspective matrix from just above with the identity.
    GetWorldMatrix(2);
    EXPECT_EQ(IsIdentityMatrix(2), 1);

    // No camera module: the view and projection commands leave the matrix alone.
    TranslateMatrix(1, 1, 2, 3);
    GetViewMatrix(1);
    GetProjectionMatrix(1);
    EXPECT_EQ(IsIdentityMatrix(1), 0);
    // With the camera service wired, camera 0's matrices are copied.
    vectors::S().camera.viewMatrix = [](int camera, math::Matrix* out) {
        *out = math::Matrix::Identity();
        return camera == 0;
    };
    GetViewMatrix(1);
    EXPECT_EQ(IsIdentityMatrix(1), 1);
    EXPECT_EQ(cell, 0);
}

TEST_F(VectorBank, ServicesForOtherModules) {
    MakeVector3(1), MakeMatrix4(2), MakeVector4(3);
    EXPECT_TRUE(vectors::VectorExists(1));
    EXPECT_TRUE(vectors::VectorExists(2));
    EXPECT_FALSE(vectors::VectorExists(9));
    EXPECT_EQ(cell, 0);

    EXPECT_TRUE(vectors::WriteVector3(1, {1, 2, 3}));
    math::Vec3 v{9, 9, 9};
    EXPECT_TRUE(vectors::ReadVector3(1, &v));
    EXPECT_EQ(v, (math::Vec3{1, 2, 3}));

    std::string shown = Messages([&] { EXPECT_FALSE(vectors::ReadVector3(9, &v)); });
    // A failed read zeroes the output and prints the Get command's message.
    EXPECT_EQ(v, (math::Vec3{0, 0, 0}));
    EXPECT_EQ(cell, 7801);
    EXPECT_EQ(shown, Shown("GetVector3 - vector does not exist"));

    // cell is cleared so the next failure's code is seen on its own.
    cell = 0;
    math::Vec2 v2{9, 9};
    shown = Messages([&] { EXPECT_FALSE(vectors::ReadVector2(9, &v2)); });
    EXPECT_EQ(shown, Shown("GetVector2 - vector does not exist"));
    math::Vec4 v4{9, 9, 9, 9};
    shown = Messages([&] { EXPECT_FALSE(vectors::ReadVector4(9, &v4)); });
    EXPECT_EQ(shown, Shown("GetVector4 - vector does not exist"));
    EXPECT_EQ(v4, (math::Vec4{0, 0, 0, 0}));

    cell = 0;
    math::Matrix m = math::Matrix::Identity();
    // Reading a matrix from a vector, or from an absent number, sets 7801, prints nothing and
    // zeroes m.
    shown = Messages([&] { EXPECT_FALSE(vectors::ReadMatrix(1, &m)); });  // a vector, not a matrix
    EXPECT_EQ(cell, 7801);
    EXPECT_EQ(shown, "");
    EXPECT_EQ(m, math::Matrix{});
    cell = 0;
    shown = Messages([&] { EXPECT_FALSE(vectors::ReadMatrix(9, &m)); });
    EXPECT_EQ(cell, 7801);
    EXPECT_EQ(shown, "");
    SetIdentityMatrix(2);
    EXPECT_TRUE(vectors::ReadMatrix(2, &m));
    EXPECT_TRUE(math::IsIdentity(m));

    cell = 0;
    // Writing a 3-vector to a 4-vector is refused the same silent way.
    shown = Messages([] { EXPECT_FALSE(vectors::WriteVector3(3, {1, 1, 1})); });  // a 4-vector
    EXPECT_EQ(cell, 7801);
    EXPECT_EQ(shown, "");
}

TEST_F(VectorBank, NumbersAreAnyInteger) {
    // Zero, negative numbers and both ends of the int range are all valid numbers.
    for (int n : {0, -5, std::numeric_limits<int>::max(), std::numeric_limits<int>::min()}) {
        EXPECT_EQ(MakeVector2(n), 1);
        SetVector2(n, float(n), 1);
        EXPECT_EQ(GetXVector2(n), float(n));
    }
    EXPECT_EQ(cell, 0);
}

TEST_F(VectorBank, NothingIsReportedBeforeTheCoreRecordIsPassed) {
    const ModuleEntries& e = Entries().module[kModuleVectors];
    // The constructor and error handler are called directly without passing the core record, so
    // the failing AddVector3 must leave cell untouched.
    e.Constructor();
    e.SetErrorHandler(&cell);
    Messages([] { AddVector3(1, 2, 3); });
    EXPECT_EQ(cell, 0);
}

}  // namespace
}  // namespace nk
