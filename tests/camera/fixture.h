// The started engine with the quad scene hooked into the frame loop, cameras and lights
// back to their start each test.
#pragma once
#include "engine/camera/camera.h"
#include "engine/camera/services.h"
#include "engine/core/host.h"
#include "engine/image/services.h"
#include "tests/camera/scene.h"

namespace nk::testing {

// Resets the camera state each test depends on and reads camera-drawn images back; SetUp must
// finish before a test's own calls, since it deletes cameras 1 to 40 and hooks DrawQuads into the
// scene's object slot.
class CameraTest : public EngineTest {
  protected:
    // Returns early when the base fixture skipped or failed fatally, so no camera call runs on an
    // engine that did not start.
    void SetUp() override {
        EngineTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        for (int c = 1; c <= 40; ++c) DeleteCamera(c);
        SetCurrentCamera(0);
        SetCameraRotationXYZ(0);
        PositionCamera(0, 0, 0, 0);
        RotateCamera(0, 0, 0, 0);
        SetCameraRange(0, 1, 3000);
        SetCameraFOV(0, 61.962135f);
        SetCameraClip(0, 0, 0, 0, 0, 0, 1, 0);
        BackdropOn(0);
        ColorBackdrop(0, 0xFF000000);
        SceneQuads().clear();
        DrawnCameras().clear();
        Entries().scene.Objects = DrawQuads;
        SyncOn();
        SyncMask(0xFFFFFFFF);
        gErrorCell = 0;
    }
    void TearDown() override {
        // Unhooks DrawQuads so no later frame calls into this test's scene; camera 0's backdrop is
        // then recoloured and switched off.
        Entries().scene.Objects = nullptr;
        ColorBackdrop(0, 0xFF000080);
        BackdropOff(0);
    }
    // Gives an empty Screen when the image has no texture or its level 0 surface can't be got;
    // otherwise reads level 0 and releases the surface it was handed.
    static Screen ReadImage(int image) {
        render::BaseTexture* t = image::ImageTexture(image);
        render::Surface* top = nullptr;
        if (!t || static_cast<render::Texture*>(t)->GetSurfaceLevel(0, &top) != render::kOk)
            return {};
        Screen s = ReadSurface(top);
        top->Release();
        return s;
    }
};

}  // namespace nk::testing
