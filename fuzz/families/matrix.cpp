// Terrain matrix commands read no file, but take any numbers: bytes become matrix commands
// with absurd arguments (sizes whose products overflow, tile counts 0 and -1, width 0.5,
// NaN and huge heights and ground queries, negative texture divides), then a frame is drawn
// on a 64 x 64 device. Nothing may crash, and every ground height is a number when the
// heights are.
#include <cmath>
#include <cstdlib>
#include <limits>

#include "engine/core/host.h"
#include "engine/image/services.h"
#include "engine/matrix/state.h"
#include "engine/nerik.h"
#include "fuzz/harness/commands.h"
#include "fuzz/harness/targets.h"

namespace {

constexpr float kNumbers[] = {0,
                              -1,
                              1,
                              2,
                              3,
                              0.5f,
                              10,
                              100,
                              10922,
                              46341,
                              65536,
                              2147483647.0f,
                              3e9f,
                              1e30f,
                              -1e30f,
                              std::numeric_limits<float>::quiet_NaN(),
                              std::numeric_limits<float>::infinity(),
                              -std::numeric_limits<float>::infinity(),
                              22000000.0f,
                              22000001.0f};

using Reader = nk::fuzz::CommandBytes;

bool gNanHeights = false;

void Run(Reader& r) {
    using namespace nk;
    const int m = r.Int();
    const float a = r.Number(), b = r.Number();
    switch (r.Byte() % 28) {
        case 0: MakeMatrix(m, a, b, r.Int(), r.Int()); break;
        case 1: DeleteMatrix(m); break;
        case 2:
            SetMatrixHeight(m, r.Int(), r.Int(), a);
            gNanHeights |= !std::isfinite(a);
            break;
        case 3: GetMatrixHeight(m, r.Int(), r.Int()); break;
        case 4: SetMatrixNormal(m, r.Int(), r.Int(), a, b, r.Number()); break;
        case 5: SetMatrixTile(m, r.Int(), r.Int(), r.Int()); break;
        case 6:
            FillMatrix(m, a, r.Int());
            gNanHeights |= !std::isfinite(a);
            break;
        case 7: RandomizeMatrix(m, r.Int()); break;
        case 8: PrepareMatrixTexture(m, 1, r.Int(), r.Int()); break;
        case 9: SetMatrixTexture(m, r.Int(), r.Int()); break;
        case 10: SetMatrixTextureInset(m, a, b); break;
        case 11: SetMatrix(m, r.Int(), r.Int(), r.Int(), r.Int(), r.Int(), r.Int(), r.Int()); break;
        case 12: GhostMatrixOn(m, r.Int()); break;
        case 13: GhostMatrixOff(m); break;
        case 14: SetMatrixPriority(m, r.Int()); break;
        case 15: UpdateMatrix(m); break;
        case 16: ShiftMatrixUp(m); break;
        case 17: ShiftMatrixDown(m); break;
        case 18: ShiftMatrixLeft(m); break;
        case 19: ShiftMatrixRight(m); break;
        case 20: PositionMatrix(m, a, b, r.Number()); break;
        case 21: {
            const float h = GetGroundHeight(m, a, b);
            if (!gNanHeights && !std::isfinite(h)) std::abort();
            break;
        }
        case 22: MatrixTileCount(m); break;
        case 23: DeleteImage(1); break;
        case 24: r.Byte() & 1 ? FogOn() : FogOff(); break;
        case 25: SetMatrixWireframeOn(m); break;
        case 26: SetMatrixWireframeOff(m); break;
        default: Sync(); break;
    }
}

}  // namespace

NK_FUZZ_TARGET(matrix_commands, "") {
    if (!nk::fuzz::StartEngineOnce()) return;
    // Sizes past this are refused as a failed allocation would be.
    nk::matrix::S().memoryLimit = 16 << 20;
    nk::SyncOn();
    nk::image::CreateBlankImage(1, 8, 8);
    gNanHeights = false;
    Reader r(data, kNumbers);
    while (r.More()) Run(r);
    nk::Sync();
    // Each input starts from an empty bank.
    nk::Call(nk::Entries().module[nk::kModuleMatrix].Destructor);
}
