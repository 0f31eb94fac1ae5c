// The CSG module's one state.
#pragma once
#include "engine/core/module.h"
#include "engine/csg/static_boxes.h"

namespace nk::csg {

struct State {
    ModuleLink link;
    StaticBoxes boxes;
    // What GetStaticCollisionX/Y/Z read: the hit vector of the last GetStaticCollisionHit or
    // the result of the static world's last ray query, whichever ran last.
    math::Vec3 lastQuery{};
    math::Vec3 pathPoint{};  // of the last GetStaticLineOfSight
};
State& S();

}  // namespace nk::csg
