// A mesh's volume as axis-aligned boxes of grid cells: columns along z carved by rays from
// the front and the back, then solid cells merged greedily into boxes.
#pragma once
#include <array>
#include <vector>

#include "engine/objects/records.h"

namespace nk::objects {

// Sides in the order the boxes grow: -x, +x, -y, +y, -z, +z.
struct CellBox {
    std::array<int, 3> lo, hi;  // cells, inclusive
    std::array<bool, 6> exposed;
};

struct BoxGrid {
    math::Vec3 min{0, 0, 0}, cell{1, 1, 1};
    std::array<int, 3> cells{0, 0, 0};
    std::vector<CellBox> boxes;
};

// The boxes for a grid of nx x ny x nz cells (nx and nz at least 3, ny at least 1) over the
// mesh's triangles. False, with nothing made, for a count above 50 or a mesh whose vertex
// positions cannot be read.
bool CarveIntoBoxes(const MeshRecord& mesh, int nx, int ny, int nz, BoxGrid& out);

// The mesh's geometry replaced by a quad on each exposed side of each box, in its own
// vertex layout; false, leaving it unchanged, when there is nothing to carve or more than
// 65,535 indices would be needed.
bool ConvertToBoxes(MeshRecord& mesh, int nx, int ny, int nz);

}  // namespace nk::objects
