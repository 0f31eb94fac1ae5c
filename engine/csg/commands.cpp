// The static collision box commands.
#include "engine/csg/csg.h"
#include "engine/csg/services.h"
#include "engine/csg/state.h"

namespace nk {

namespace csg {

// A function-local static, built on first use and shared by the commands and the module entries.
State& S() {
    static State state;
    return state;
}

// Also empties the tree, so the next query finds nothing until a box is appended.
void DeleteStaticCollisionBoxes() { S().boxes.Clear(); }
void SetStaticCollisionResult(math::Vec3 result) { S().lastQuery = result; }

}  // namespace csg

using csg::S;

// Corners are not reordered. The tree is rebuilt at the next query, not here.
int MakeStaticCollisionBox(float x1, float y1, float z1, float x2, float y2, float z2) {
    S().boxes.Append({{x1, y1, z1}, {x2, y2, z2}});
    return 1;
}

int GetStaticCollisionHit(float oldX1, float oldY1, float oldZ1, float oldX2, float oldY2,
                          float oldZ2, float newX1, float newY1, float newZ1, float newX2,
                          float newY2, float newZ2) {
    const csg::Box old{{oldX1, oldY1, oldZ1}, {oldX2, oldY2, oldZ2}};
    const csg::Box moved{{newX1, newY1, newZ1}, {newX2, newY2, newZ2}};
    // The hit vector is written to lastQuery, the same slot SetStaticCollisionResult fills, so the
    // X, Y and Z readers return whichever ran last.
    return S().boxes.CollisionHit(old, moved, &S().lastQuery) ? 1 : 0;
}

float GetStaticCollisionX() { return S().lastQuery.x; }
float GetStaticCollisionY() { return S().lastQuery.y; }
float GetStaticCollisionZ() { return S().lastQuery.z; }

int GetStaticLineOfSight(float startX, float startY, float startZ, float endX, float endY,
                         float endZ, float radius, float step) {
    // pathPoint is written even when the result is 0; it then holds the start.
    return S().boxes.LineOfSight({startX, startY, startZ}, {endX, endY, endZ}, radius, step,
                                 &S().pathPoint)
               ? 1
               : 0;
}

float GetStaticLineOfSightX() { return S().pathPoint.x; }
float GetStaticLineOfSightY() { return S().pathPoint.y; }
float GetStaticLineOfSightZ() { return S().pathPoint.z; }

}  // namespace nk
