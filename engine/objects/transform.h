// The world matrix of an object and the glue between objects.
#pragma once
#include "engine/objects/records.h"

namespace nk::objects {

// Rotation from the Euler angles in the object's order (or the free rotation), with the
// pivot; then scale x rotation x translation, then the glue. Look, up and right follow.
void Recompose(ObjectRecord& object);
// Euler angles in degrees of a rotation for an order (0: X, Y, Z; 1: Z, Y, X), such that
// the angles give the rotation again.
math::Vec3 EulerAngles(const math::Matrix& rotation, int order);
// The rotation of the Euler angles in the object's order.
math::Matrix EulerRotation(const ObjectRecord& object);
// The world matrix of the limb the object is glued to; false when it is not glued.
bool GlueTargetMatrix(const ObjectRecord& object, math::Matrix& out);
// Objects glued to this one (gone) come loose.
// Glues o to a limb of object target (0: unglues), keeping the targets' counts of objects
// glued to them.
void SetGlue(ObjectRecord& o, int target, int limb, bool positionOnly);
// Unglues every object glued to this one, which is going.
void ForgetGlueTo(ObjectRecord& target, int number);
// Frame matrices from the limb vectors and base matrices, root first.
void UpdateFrameMatrices(ObjectRecord& object);
math::Matrix LimbAdjustment(const FrameRecord& frame);

}  // namespace nk::objects
