// A scene hook for camera and light tests: known quads drawn in world space through the
// frame loop's object slot, and the screen read back as a coarse character grid.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "engine/core/host.h"
#include "engine/display/services.h"
#include "engine/platform/render/render.h"
#include "tests/support/engine_fixture.h"

namespace nk::testing {

struct Quad {
    float x0, y0, x1, y1, z;  // an upright square facing -z
    uint32_t colour;
};

inline std::vector<Quad>& SceneQuads() {
    static std::vector<Quad> quads;
    return quads;
}
inline std::vector<int>& DrawnCameras() {
    static std::vector<int> drawn;
    return drawn;
}

inline void DrawQuads() {
    DrawnCameras().push_back(GetCoreData()->currentCameraNumber);
    render::Device* d = display::GetDevice();
    if (!d) return;
    struct V {
        float x, y, z;
        uint32_t c;
    };
    math::Matrix world{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
    d->SetTransform(render::kTransformWorld, &world);
    d->SetRenderState(render::kRsLighting, 0);
    d->SetRenderState(render::kRsCullMode, render::kCullNone);
    d->SetRenderState(render::kRsZEnable, 1);
    d->SetTexture(0, nullptr);
    d->SetFVF(render::kFvfXyz | render::kFvfDiffuse);
    for (const Quad& q : SceneQuads()) {
        V v[4] = {{q.x0, q.y0, q.z, q.colour},
                  {q.x1, q.y0, q.z, q.colour},
                  {q.x0, q.y1, q.z, q.colour},
                  {q.x1, q.y1, q.z, q.colour}};
        d->DrawPrimitiveUP(render::kTriangleStrip, 2, v, sizeof(V));
    }
}

// One character a cell: the pixel at the centre of each step x step cell through the legend.
inline std::string Grid(const Screen& s, int step, const std::map<uint32_t, char>& legend) {
    std::string out;
    for (int y = step / 2; y < s.height; y += step) {
        for (int x = step / 2; x < s.width; x += step) {
            auto it = legend.find(s.Rgb(x, y));
            out += it == legend.end() ? '?' : it->second;
        }
        out += '\n';
    }
    return out;
}

}  // namespace nk::testing
