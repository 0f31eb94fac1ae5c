// Where object animation joins the passes, in the order they call it each pass. Empty
// until the animation module fills them; the effect passes of a mesh (its pass count, each
// pass begun and ended around the draw) are not a hook but a change to DrawMesh.
#pragma once
#include "engine/objects/records.h"

namespace nk::objects {

// Before the lists are built: the animated objects move on to their next frame.
inline void AdvanceAnimations() {}
// For each visible object, after its level of detail is chosen: its animation matrices,
// limb world matrices and mesh animation (skinning, morph frames) brought up to date. A mesh
// whose vertices it changes counts up its geometryStamp, so that its collision tree refits;
// an object with a fixed collision box (or a sphere shape) keeps its bounds.
inline void AnimateVisibleObject(ObjectRecord&) {}

}  // namespace nk::objects
