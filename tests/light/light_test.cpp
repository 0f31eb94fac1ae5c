// Light commands: codes, kinds, attenuation, ambient, fog and what the device is told.
#include "engine/core/host.h"
#include "engine/display/services.h"
#include "engine/light/services.h"
#include "engine/nerik.h"
#include "tests/support/engine_fixture.h"

namespace nk::testing {
namespace {

class Lights : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // Deletes every light a test may make, so each test starts with only light 0.
        for (int n = 1; n <= 10; ++n) DeleteLight(n);
        ColorAmbientLight(0xFFFFFF);
        SetAmbientLight(25);
        FogOff();
        gErrorCell = 0;
    }
    // Reads light n as the device holds it rather than as the engine stores it, so the tests see
    // what a draw would use.
    static render::Light DeviceLight(int n) {
        render::Light l{};
        display::GetDevice()->GetLight(uint32_t(n), &l);
        return l;
    }
    static bool DeviceEnabled(int n) {
        bool on = false;
        display::GetDevice()->GetLightEnable(uint32_t(n), &on);
        return on;
    }
    // Reads one device render state, starting from 0 so an unfilled read gives 0.
    static uint32_t RenderState(uint32_t state) {
        uint32_t v = 0;
        display::GetDevice()->GetRenderState(state, &v);
        return v;
    }
};

TEST_F(Lights, Codes) {
    // Each case names a refusal, runs it and expects the code it leaves in gErrorCell. The cell is
    // zeroed before each case so a code cannot carry over.
    struct Case {
        const char* what;
        void (*run)();
        int code;
    } cases[] = {
        {"make 0", [] { MakeLight(0); }, 7305},
        {"make twice", [] { MakeLight(1), MakeLight(1); }, 7302},
        {"delete 0", [] { DeleteLight(0); }, 7305},
        {"above range", [] { MakeLight(22000001); }, 7301},
        {"missing", [] { PositionLight(5, 0, 0, 0); }, 7303},
        {"type missing", [] { EXPECT_EQ(LightType(5), -1); }, 7303},
        {"exist above range", [] { LightExist(22000001); }, 7301},
        {"vector missing", [] { PositionLightFromVector(0, 4242); }, 7801},
    };
    for (const Case& c : cases) {
        gErrorCell = 0;
        c.run();
        EXPECT_EQ(gErrorCell, c.code) << c.what;
    }
}

TEST_F(Lights, LightZeroAndNewLights) {
    // Light 0 exists from the start as kind 1, points down along y and is enabled on the device. A
    // new light is kind 2, a device point light with range 1000.
    EXPECT_EQ(LightType(0), 1);
    EXPECT_FLOAT_EQ(LightDirectionY(0), -0.7f);
    EXPECT_TRUE(DeviceEnabled(0));
    MakeLight(1);
    EXPECT_EQ(LightType(1), 2);
    EXPECT_EQ(LightRange(1), 1000);
    EXPECT_EQ(LightVisible(1), 1);
    EXPECT_TRUE(DeviceEnabled(1));
    EXPECT_EQ(DeviceLight(1).type, render::kLightPoint);
}

TEST_F(Lights, Attenuation) {
    MakeLight(1);
    struct Case {
        // The expected factors fit 1 / (range / 3)²: range 300 gives 1 / 100² = 1/10000, and range
        // 3 gives 1. Zero and negative ranges give 0, while the constant factor stays at 1.
        float range, attenuation2;
    } cases[] = {{300, 1.0f / 10000}, {3, 1}, {0, 0}, {-30, 0}};
    for (const Case& c : cases) {
        SetLightRange(1, c.range);
        EXPECT_FLOAT_EQ(DeviceLight(1).attenuation2, c.attenuation2) << c.range;
        EXPECT_EQ(DeviceLight(1).attenuation0, 1) << c.range;
    }
}

TEST_F(Lights, Ambient) {
    // SetUp used white at level 25: 255 × 25 / 100 = 63.75, truncated to 0x3F per channel, with
    // alpha 0xFF.
    EXPECT_EQ(RenderState(render::kRsAmbient), 0xFF3F3F3Fu);
    struct Case {
        uint32_t colour;
        int level;
        uint32_t expected;
    } cases[] = {{0xFF8000, 100, 0xFFFF8000},
                 {0xFFFFFF, 200, 0xFFFFFFFF},  // clamped, no spill into the next channel
                 {0x804020, 50, 0xFF402010},
                 {0xFFFFFF, -20, 0xFF000000}};
    // Each level scales every channel separately: 0x804020 at 50 halves to 0x402010, 200 stops at
    // 0xFF, and a negative level gives black.
    for (const Case& c : cases) {
        ColorAmbientLight(c.colour);
        SetAmbientLight(c.level);
        EXPECT_EQ(RenderState(render::kRsAmbient), c.expected) << c.level;
    }
}

TEST_F(Lights, StoredSettingsWaitForAPush) {
    MakeLight(1);
    SetLightSpecular(1, 1, 0.5f, 0.25f, 0.125f);
    SetLightAttenuation1(1, 0.5f);
    // Before UpdateLight, the device still holds a specular red of 1 and a linear factor of 0.
    EXPECT_EQ(DeviceLight(1).specular.r, 1);
    EXPECT_EQ(DeviceLight(1).attenuation1, 0);
    UpdateLight(1);
    EXPECT_EQ(DeviceLight(1).specular.r, 0.5f);
    EXPECT_EQ(DeviceLight(1).attenuation1, 0.5f);
}

TEST_F(Lights, PointingAndDeleting) {
    MakeLight(1);
    PositionLight(1, 1, 2, 3);
    PointLight(1, 1, 2, 13);
    // The direction from (1, 2, 3) toward (1, 2, 13) is straight along +z.
    EXPECT_FLOAT_EQ(LightDirectionZ(1), 1);
    PointLight(1, 1, 2, 3);  // its own position: unchanged
    EXPECT_FLOAT_EQ(LightDirectionZ(1), 1);
    // Turning 90 degrees about y swings the +z direction to +x.
    RotateLight(1, 0, 90, 0);
    EXPECT_NEAR(LightDirectionX(1), 1, 1e-6);
    DeleteLight(1);
    // Deleting a light also switches it off on the device.
    EXPECT_FALSE(DeviceEnabled(1));
    EXPECT_EQ(gErrorCell, 0);
}

TEST_F(Lights, Fog) {
    FogColor(255, 0, 0);
    FogDistance(10, 100);
    FogOn();
    // FogOn sets the core's fogAvailable flag as well as the device states. The end distance is
    // compared as a float bit pattern because the state holds it that way.
    EXPECT_EQ(GetCoreData()->fogAvailable, 1);
    EXPECT_EQ(RenderState(render::kRsFogEnable), 1u);
    EXPECT_EQ(RenderState(render::kRsFogColor), 0xFF0000u);
    EXPECT_EQ(RenderState(render::kRsFogVertexMode), uint32_t(render::kFogLinear));
    EXPECT_EQ(RenderState(render::kRsFogEnd), std::bit_cast<uint32_t>(100.0f));
    FogOff();
    EXPECT_EQ(GetCoreData()->fogAvailable, 0);
    EXPECT_EQ(RenderState(render::kRsFogEnable), 0u);
}

TEST_F(Lights, StillLitAfterADisplayModeChange) {
    MakeLight(3);
    ColorLightRGB(3, 255, 0, 0);
    SetAmbientLight(50);
    FogOn();
    // The mode change must keep every light, the ambient level and fog as they were set, both on
    // the device and in the engine's own record.
    SetDisplayMode(640, 480, 32);
    EXPECT_TRUE(DeviceEnabled(0));
    EXPECT_TRUE(DeviceEnabled(3));
    EXPECT_EQ(DeviceLight(3).diffuse.g, 0);
    EXPECT_EQ(DeviceLight(3).diffuse.r, 1);
    // White at level 50: 255 × 50 / 100 = 127.5, truncated to 0x7F.
    EXPECT_EQ(RenderState(render::kRsAmbient), 0xFF7F7F7Fu);
    EXPECT_EQ(RenderState(render::kRsFogEnable), 1u);
    const light::LightInfo info = light::Info(3);
    EXPECT_EQ(info.kind, 2);
}

}  // namespace
}  // namespace nk::testing
