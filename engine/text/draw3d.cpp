// Text placed in the world: the glyph quads of screen text laid in the positional
// record's x-y plane, one unit a pixel, drawn through the 3D stage with the
// camera's view and projection.
#include <cstring>

#include "engine/platform/math/matrix.h"
#include "engine/platform/render/render.h"
#include "engine/text/quads.h"
#include "engine/text/state.h"
#include "engine/text/text.h"

namespace nk {
namespace text {
namespace {

struct WorldVertex {
    float x, y, z;
    float nx, ny, nz;
    float u, v;
};
static_assert(sizeof(WorldVertex) == 32);

constexpr uint32_t kWorldFvf = render::kFvfXyz | render::kFvfNormal | render::kFvfTex1;

// y goes up in the world: the first line's top edge lies on the x axis and later
// lines go down. The quads face -z, towards a camera looking along +z.
void MakeWorldQuad(const GlyphQuad& q, WorldVertex* out) {
    const Glyph& g = *q.glyph;
    const float left = q.x, right = q.x + q.width;
    const float top = -q.y, bottom = -(q.y + q.height);
    const WorldVertex quad[kVerticesPerCharacter] = {
        {left, bottom, 0, 0, 0, -1, g.left, g.bottom},   {left, top, 0, 0, 0, -1, g.left, g.top},
        {right, bottom, 0, 0, 0, -1, g.right, g.bottom}, {right, top, 0, 0, 0, -1, g.right, g.top},
        {right, bottom, 0, 0, 0, -1, g.right, g.bottom}, {left, top, 0, 0, 0, -1, g.left, g.top},
    };
    std::memcpy(out, quad, sizeof quad);
}

PositionalRecord* Positional() { return State().positional.get(); }

}  // namespace

math::Matrix PositionalRecord::World() const {
    using namespace math;
    return Scaling(scale.x, scale.y, scale.z) * RotationX(angles.x * kDegToRad) *
           RotationY(angles.y * kDegToRad) * RotationZ(angles.z * kDegToRad) *
           Translation(position.x, position.y, position.z);
}

}  // namespace text

void Text3D(const char* text) {
    text::TextState& s = text::State();
    const text::PositionalRecord* place = text::Positional();
    if (!text || !place || !s.link.core) return;
    text::TakeColours();
    render::Device* device = text::Device();
    if (!device || !s.texture || !s.vertices) return;
    const math::Matrix world = place->World();

    if (s.savedState3D) s.savedState3D->Capture();
    if (s.drawState3D) s.drawState3D->Apply();
    device->SetTransform(render::kTransformWorld, &world);
    device->SetRenderState(render::kRsTextureFactor, text::GlyphColour());
    text::SavedBindings saved(device);
    text::DrawGlyphQuads<text::WorldVertex>(device, text::kWorldFvf, 0.0f, 0.0f, text,
                                            text::MakeWorldQuad);
    saved.Restore(device);
    if (s.savedState3D) s.savedState3D->Apply();
}

void PositionText3D(float x, float y, float z) {
    if (text::PositionalRecord* place = text::Positional()) place->position = {x, y, z};
}

void RotateText3D(float x, float y, float z) {
    if (text::PositionalRecord* place = text::Positional()) place->angles = {x, y, z};
}

void ScaleText3D(float x, float y, float z) {
    if (text::PositionalRecord* place = text::Positional())
        place->scale = {x / 100.0f, y / 100.0f, z / 100.0f};
}

}  // namespace nk
