// Inside the text module: its one state record and the pieces its files share.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/module.h"
#include "engine/platform/fonts/fonts.h"
#include "engine/platform/math/types.h"
#include "engine/platform/render/codes.h"
#include "engine/text/atlas.h"

namespace nk::render {
class Device;
class Texture;
class VertexBuffer;
class StateBlock;
}  // namespace nk::render

namespace nk::text {

// Runtime-error codes of the text module.
inline constexpr int kErrorNoMemory = 101;

inline constexpr int kMaxFontName = 80;
inline constexpr int kMaxFontSize = 100;
// The vertex buffer holds 50 characters of two triangles each, in the larger of
// the two vertex layouts (screen text's 28 bytes, world text's 32).
inline constexpr int kBatchVertices = 300;
inline constexpr int kBatchVertexBytes = 32;

// Where 3D text is placed (Text3D): position, rotation angles in degrees and
// scale factors (1 = 100 percent), combined as the engine combines an object's:
// scale, then rotation about x, y and z, then translation.
struct PositionalRecord {
    math::Vec3 position{0, 0, 0};
    math::Vec3 angles{0, 0, 0};
    math::Vec3 scale{1, 1, 1};
    math::Matrix World() const;
};

// The surface the print layer draws on before the display starts.
struct Canvas {
    std::vector<uint32_t> pixels;
    int width = 0, height = 0;
    std::unique_ptr<fonts::Font> font;
};

struct TextState {
    ModuleLink link;

    // Font choice.
    char fontName[kMaxFontName + 1] = "fixedsys";
    int size = 12;
    bool bold = false, italic = false;
    bool opaque = false;
    int charset = 0;
    int rememberedCharset = 0;  // the last non-zero set given to SetTextFont
    bool doubleByte = false;
    int drawMode = 0;  // 0 font texture, 1 drawn with the font straight on the target

    // Colours the texture was built for.
    uint32_t ink = 0xFFFFFFFF;
    uint32_t paper = 0xFF000000;

    // Device objects.
    FontAtlas atlas;  // glyph table and the font itself
    render::Texture* texture = nullptr;
    render::Format textureFormat = render::kFormatUnknown;
    render::VertexBuffer* vertices = nullptr;
    render::StateBlock* drawState = nullptr;
    render::StateBlock* savedState = nullptr;
    // The same pair for text in the world.
    render::StateBlock* drawState3D = nullptr;
    render::StateBlock* savedState3D = nullptr;
    int textureBuilds = 0;  // how many times the texture was built (tests watch it)

    std::unique_ptr<PositionalRecord> positional;

    // Print layer.
    std::unique_ptr<Canvas> canvas;
    int blink = 0;
};

TextState& State();

render::Device* Device();

// Device objects: made when the record arrives and after a device reset, dropped
// before one.
void CreateDeviceObjects();
void ReleaseDeviceObjects();
// Builds the font texture for the current font choice and colours.
void RebuildFontTexture();

// Draws with the font straight onto the render target (double-byte text).
void DrawOnTarget(int x, int y, const char* text);

}  // namespace nk::text
