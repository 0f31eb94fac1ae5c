/*
 * Builds each sprite's four screen-space vertices: positions from its size, hot-spot offset, scale
 * and angle, texture coordinates from its mode and frame, and one packed colour. Every function
 * here writes the vertices in the same corner order: top-left, top-right, bottom-left,
 * bottom-right. That shared order is what lets positions and texture coordinates, written by
 * separate calls, line up. InitTables must run before ComputeQuad reads the whole-degree sine and
 * cosine tables.
 */
#include <cmath>

#include "engine/sprite/state.h"

namespace nk::sprite {

namespace {
constexpr float kDegToRad = 0.0174532924f;  // pi / 180 rounded to a float
// Indexed by whole degrees 0..359; they hold zeros until InitTables fills them.
float gSin[360];
float gCos[360];

// Gives the axis-aligned box with the hot spot at (X, Y). A nonzero sizeWidth selects the explicit
// pixel size and ignores both scales. Otherwise the scaled image size is used, with offsets and
// extents truncated to whole pixels. Example: X 100, offsetX 16, xScale 2, width 32 gives L 68,
// left 67.5 and right 131.5.
void Corners(const SpriteRecord& s, int X, int Y, float& left, float& top, float& right,
             float& bottom) {
    if (s.sizeWidth != 0) {
        left = static_cast<float>(X - s.offsetX) - 0.5f;
        right = left + static_cast<float>(s.sizeWidth);
        top = static_cast<float>(Y - s.offsetY) - 0.5f;
        bottom = top + static_cast<float>(s.sizeHeight);
        return;
    }
    const int L = X - static_cast<int>(static_cast<float>(s.offsetX) * s.xScale);
    const int T = Y - static_cast<int>(static_cast<float>(s.offsetY) * s.yScale);
    left = static_cast<float>(L) - 0.5f;
    right = static_cast<float>(L + static_cast<int>(s.xScale * static_cast<float>(s.width))) - 0.5f;
    top = static_cast<float>(T) - 0.5f;
    bottom =
        static_cast<float>(T + static_cast<int>(s.yScale * static_cast<float>(s.height))) - 0.5f;
}
}  // namespace

void InitTables() {
    const float pi = static_cast<float>(M_PI);
    for (int i = 0; i < 360; ++i) {
        const float a = static_cast<float>(i) * pi / 180.0f;
        gSin[i] = std::sin(a);
        gCos[i] = std::cos(a);
    }
}

// The position is truncated to whole pixels first. Rotated sprites build their box around the
// origin, so each corner turns about the hot spot before being shifted to (X, Y).
void ComputeQuad(SpriteRecord& s) {
    const int X = static_cast<int>(s.x);
    const int Y = static_cast<int>(s.y);
    float left, top, right, bottom;
    Vertex* v = s.vertices;
    if (s.angle == 0.0f) {
        Corners(s, X, Y, left, top, right, bottom);
        v[0].x = left, v[0].y = top;
        v[1].x = right, v[1].y = top;
        v[2].x = left, v[2].y = bottom;
        v[3].x = right, v[3].y = bottom;
        return;
    }
    Corners(s, 0, 0, left, top, right, bottom);
    float sn, cs;
    const int whole = static_cast<int>(s.angle);
    // Whole angles 0..359 read the tables. For example, 90 gives sn 1 and cs 0, so corner (left,
    // top) becomes (-top, left) before the shift. Fractional, negative or 360-and-above angles
    // call sin and cos instead.
    if (static_cast<float>(whole) == s.angle && whole >= 0 && whole < 360) {
        sn = gSin[whole];
        cs = gCos[whole];
    } else {
        const float a = s.angle * kDegToRad;
        sn = std::sin(a);
        cs = std::cos(a);
    }
    const float cx[4] = {left, right, left, right};
    const float cy[4] = {top, top, bottom, bottom};
    for (int i = 0; i < 4; ++i) {
        v[i].x = cx[i] * cs - cy[i] * sn + static_cast<float>(X);
        v[i].y = cx[i] * sn + cy[i] * cs + static_cast<float>(Y);
    }
}

// coordFrame is recorded before any early return. Mode 0 spans the whole used texture area; mode 1
// picks a grid cell, counted row by row from 0. Example: 4 columns, 2 rows, frame 5 and uMax 1
// give column 1 and row 1, so u 0.25..0.5 and v 0.5..1.
void ComputeTextureCoords(SpriteRecord& s, int frame) {
    s.coordFrame = frame;
    float u0, u1, v0, v1;
    if (s.mode == 0) {
        u0 = 0, u1 = s.uMax, v0 = 0, v1 = s.vMax;
    } else if (s.mode == 1) {
        // This guards the divisions; on return the vertices keep their previous texture
        // coordinates.
        if (s.columns <= 0 || s.rows <= 0) return;
        const int f = frame;
        const int column = f % s.columns;
        const int row = f / s.columns;
        const float fw = s.uMax / static_cast<float>(s.columns);
        const float fh = s.vMax / static_cast<float>(s.rows);
        u0 = static_cast<float>(column) * fw;
        u1 = static_cast<float>(column + 1) * fw;
        v0 = static_cast<float>(row) * fh;
        v1 = static_cast<float>(row + 1) * fh;
    } else {
        return;
    }
    // Swapping the ends flips the picture while the positions stay untouched.
    if (s.mirrored) std::swap(u0, u1);
    if (s.flipped) std::swap(v0, v1);
    Vertex* v = s.vertices;
    v[0].u = u0, v[0].v = v0;
    v[1].u = u1, v[1].v = v0;
    v[2].u = u0, v[2].v = v1;
    v[3].u = u1, v[3].v = v1;
}

// Packs the colour as ARGB with alpha in the top byte; each component must lie in 0..255, or it
// spills into the neighbouring byte.
void SetColour(SpriteRecord& s) {
    const uint32_t colour = static_cast<uint32_t>(s.alpha) << 24 |
                            static_cast<uint32_t>(s.red) << 16 |
                            static_cast<uint32_t>(s.green) << 8 | static_cast<uint32_t>(s.blue);
    for (Vertex& v : s.vertices) v.colour = colour;
}

}  // namespace nk::sprite
