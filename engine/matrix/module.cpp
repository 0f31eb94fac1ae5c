// The matrix module's entries: the fog and light 0 it starts the device with, the draw
// passes, and the device refresh (matrices live in default-pool buffers and go with it).
#include <bit>

#include "engine/display/services.h"
#include "engine/matrix/state.h"

namespace nk::matrix {

namespace {

void SetUpDevice() {
    render::Device* d = S().device = display::GetDevice();
    if (!d) return;
    float end = 50000.0f, start = 0;
    d->SetRenderState(render::kRsFogEnable, 0);
    d->SetRenderState(render::kRsFogColor, 0);
    d->SetRenderState(render::kRsFogVertexMode, render::kFogLinear);
    d->SetRenderState(render::kRsFogStart, std::bit_cast<uint32_t>(start));
    d->SetRenderState(render::kRsFogEnd, std::bit_cast<uint32_t>(end));
    render::Light light{};
    light.type = render::kLightDirectional;
    light.diffuse = {1, 1, 1, 1};
    light.direction = {0.1f, -0.7f, 0.2f};
    light.range = 5000;
    light.attenuation0 = 1;
    d->SetLight(0, &light);
    d->LightEnable(0, true);
}

bool Constructor() {
    SetUpDevice();
    return true;
}

void Destructor() {
    DestroyAll();
    S().device = nullptr;
}

void SetErrorHandler(int* cell) { S().link.errorCell = cell; }

void PassCoreData(CoreData* core) { S().link.core = core; }

void RefreshD3D(int mode) {
    if (mode == 0) {
        DestroyAll();
        S().device = nullptr;
    } else {
        SetUpDevice();
    }
}

}  // namespace

}  // namespace nk::matrix

namespace nk {

void WireMatrixModule(EntryTable& t) {
    t.module[kModuleMatrix] = {matrix::Constructor, matrix::Destructor, matrix::SetErrorHandler,
                               matrix::PassCoreData, matrix::RefreshD3D};
    t.scene.MatrixMain = matrix::DrawMain;
    t.scene.MatrixLate = matrix::DrawLate;
}

}  // namespace nk
