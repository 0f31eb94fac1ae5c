// Camera and light commands read no file, but take any numbers: bytes become commands with
// extreme arguments, then a frame is drawn on a 64 x 64 device. Nothing may crash, and no
// transform the cameras set may hold a value that is not finite.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "engine/core/host.h"
#include "engine/display/services.h"
#include "engine/nerik.h"
#include "fuzz/harness/commands.h"
#include "fuzz/harness/targets.h"

namespace {

// Sixteen values; byte b picks kNumbers[b % 16], so byte 11 gives infinity.
constexpr float kNumbers[] = {0,
                              -1,
                              1,
                              3,
                              7,
                              64,
                              1024,
                              22000000.0f,
                              22000001.0f,
                              1e30f,
                              std::numeric_limits<float>::quiet_NaN(),
                              std::numeric_limits<float>::infinity(),
                              -std::numeric_limits<float>::infinity(),
                              0.5f,
                              180,
                              -90};

using Reader = nk::fuzz::CommandBytes;

// Reads the view and projection matrices back from the device and aborts on any entry that is not
// finite. Without a device there is nothing to check, so it returns.
void CheckTransforms() {
    nk::render::Device* d = nk::display::GetDevice();
    if (!d) return;
    for (uint32_t t : {nk::render::kTransformView, nk::render::kTransformProjection}) {
        // Zero-initialised, so if GetTransform writes nothing, the zeros pass the check.
        nk::math::Matrix m{};
        d->GetTransform(t, &m);
        for (auto& row : m.m)
            for (float v : row)
                if (!std::isfinite(v)) std::abort();
    }
}

// One int and four numbers are read, then byte % 40 picks the command; 39 goes to the default
// Sync.
void Run(Reader& r) {
    using namespace nk;
    int c = r.Int();
    float a = r.Number(), b = r.Number(), z = r.Number(), w = r.Number();
    switch (r.Byte() % 40) {
        case 0: MakeCamera(c); break;
        case 1: DeleteCamera(c); break;
        case 2: SetCurrentCamera(c); break;
        case 3: PositionCamera(c, a, b, z); break;
        case 4: RotateCamera(c, a, b, z); break;
        case 5: PointCamera(c, a, b, z); break;
        case 6: MoveCamera(c, a); break;
        case 7: TurnCameraLeft(c, a); break;
        case 8: PitchCameraUp(c, a); break;
        case 9: RollCameraRight(c, a); break;
        case 10: SetCameraRange(c, a, b); break;
        case 11: SetCameraFOV(c, a); break;
        case 12: SetCameraAspect(c, a); break;
        case 13: SetCameraView(c, r.Int(), r.Int(), r.Int(), r.Int()); break;
        case 14: ClearCameraView(c); break;
        // The four numbers are reused across the six clip values, so one NaN reaches several of
        // them at once.
        case 15: SetCameraClip(c, r.Int(), a, b, z, w, a, b); break;
        case 16: SetCameraToFollow(c, a, b, z, w, a, b, r.Number()); break;
        case 17: SetCameraToImage(c, r.Int(), r.Int(), r.Int(), r.Byte() % 3); break;
        case 18: DeleteImage(r.Int()); break;
        // Multiplying by 0x10101 copies the byte into the low three bytes: 0x40 becomes 0x404040.
        case 19: ColorBackdrop(c, uint32_t(r.Byte()) * 0x10101u); break;
        case 20: BackdropOff(c); break;
        case 21: SetCameraRotationZYX(c); break;
        case 22: ControlCameraUsingArrowkeys(c, a, b); break;
        case 23: MakeLight(c); break;
        case 24: DeleteLight(c); break;
        case 25: SetPointLight(c, a, b, z); break;
        case 26: SetSpotLight(c, a, b); break;
        case 27: SetDirectionalLight(c, a, b, z); break;
        case 28: SetLightRange(c, a); break;
        case 29: PointLight(c, a, b, z); break;
        case 30: RotateLight(c, a, b, z); break;
        case 31: SetLightAttenuation2(c, a), UpdateLight(c); break;
        case 32: SetAmbientLight(r.Int()); break;
        case 33: FogDistance(a, b); break;
        case 34: r.Byte() & 1 ? FogOn() : FogOff(); break;
        case 35: HideLight(c); break;
        case 36: MoveCameraLeft(c, a); break;
        case 37: XRotateCamera(c, a); break;
        // Any table int can be the mask, including -1 cast to all bits set, and 0.
        case 38: SyncMask(uint32_t(r.Int())); break;
        default: Sync(); break;
    }
}

}  // namespace

NK_FUZZ_TARGET(scene_commands, "") {
    if (!nk::fuzz::StartEngineOnce()) return;
    nk::SyncOn();
    Reader r(data, kNumbers);
    while (r.More()) Run(r);
    // Sets every bit of the mask that case 38 may have narrowed, before the last frame is drawn
    // and its transforms are checked.
    nk::SyncMask(0xFFFFFFFF);
    nk::Sync();
    CheckTransforms();
    // Each input starts from the same bank.
    for (float n : kNumbers)
        if (std::isfinite(n) && n > 0 && n <= 22000000) {
            nk::DeleteCamera(int(n));
            nk::DeleteLight(int(n));
        }
    // Later inputs start with camera 0 current, even if this input selected a camera that has
    // since been deleted.
    nk::SetCurrentCamera(0);
}
