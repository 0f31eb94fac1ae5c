// The sprite record and the module's state.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/bank.h"
#include "engine/core/module.h"

namespace nk {
namespace render {
class Device;
class BaseTexture;
class Surface;
}  // namespace render

namespace sprite {

// One corner of the quad, laid out as the device's position-rhw, diffuse, one-texture-set
// vertex (28 bytes).
struct Vertex {
    float x, y, z, rhw;
    uint32_t colour;
    float u, v;
};
static_assert(sizeof(Vertex) == 28);

constexpr int kErrRange = 301;
constexpr int kErrMissing = 302;

struct SpriteRecord {
    render::Device* device = nullptr;
    float x = 0, y = 0;
    int alpha = 255, red = 255, green = 255, blue = 255;
    int offsetX = 0, offsetY = 0;
    int width = 0, height = 0;
    float uMax = 1, vMax = 1;
    float xScale = 1, yScale = 1;
    uint8_t transparent = 1;
    int sizeWidth = 0, sizeHeight = 0;
    float angle = 0;
    int priority = 0;
    render::BaseTexture* texture = nullptr;
    int image = 0;
    uint8_t visible = 1;
    uint8_t flipped = 0;
    uint8_t mirrored = 0;
    int lastCollision = 0;
    uint8_t playing = 0;
    int mode = 0;  // 0 plain, 1 animated (image cut into a grid of frames)
    int firstFrame = 0, lastFrame = 0;
    uint32_t lastStepTime = 0;
    uint32_t latestPlayTime = 0;
    uint32_t delay = 0;
    int frameWidth = 0, frameHeight = 0;
    int frameCount = 0;
    int columns = 0, rows = 0;
    int nextFrame = 0;
    int shownFrame = 0;
    int coordFrame = 0;  // frame whose texture coordinates the quad carries
    Vertex vertices[4] = {};
};

// What the pass needs of a sprite, copied when it is queued so later changes to the
// record do not reach a queued draw.
struct QueuedSprite {
    render::Device* device;
    render::BaseTexture* texture;
    int image;
    uint8_t visible, transparent;
    Vertex vertices[4];
};

inline QueuedSprite Queued(const SpriteRecord& s) {
    QueuedSprite q{s.device, s.texture, s.image, s.visible, s.transparent, {}};
    for (int i = 0; i < 4; ++i) q.vertices[i] = s.vertices[i];
    return q;
}

struct SpriteState {
    ModuleLink link;
    CheckedBank<SpriteRecord> bank{link, kErrRange, kErrMissing};
    int highestPriority = 0;
    int backdropMode =
        0;  // 0 none, 1 restore the saved back buffer, 2 clear to the backdrop colour
    bool automaticBackdrop = true;
    bool smoothFiltering = false;
    render::Surface* backBuffer = nullptr;
    render::Surface* systemCopy = nullptr;
    std::vector<QueuedSprite> queue;             // the sprites to draw this pass
    std::vector<const SpriteRecord*> passOrder;  // the pass's sprites by priority
};

SpriteState& State();

// Geometry (geometry.cpp).
void InitTables();
void ComputeQuad(SpriteRecord& s);
void ComputeTextureCoords(SpriteRecord& s, int frame);
void SetColour(SpriteRecord& s);

// Image data a sprite caches (from the image module).
void TakeImageData(SpriteRecord& s, int image);

// The display device sprites are drawn with.
render::Device* CurrentDevice();

// Drawing (draw.cpp).
void DrawQueue();
void ReleaseBackdropSurfaces();

// Frame index f (0-based for animated sprites) shown as SetSpriteFrame does.
void ShowFrame(SpriteRecord& s, int f);

}  // namespace sprite
}  // namespace nk
