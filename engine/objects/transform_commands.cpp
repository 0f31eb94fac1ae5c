// Transform commands: position, Euler and free rotation, moves, scale, pivot, glue and
// orientation copies. Each marks the object moved and recomposes its world matrix at once.
#include <cmath>

#include "engine/camera/services.h"
#include "engine/objects/objects.h"
#include "engine/objects/state.h"
#include "engine/objects/transform.h"
#include "engine/vectors/services.h"

namespace nk::objects {

namespace {

constexpr float kRadToDeg = 57.295776f;

// Every command here ends through this: the object is flagged as moved and its world matrix, axes
// and glue are recomputed at once.
void Changed(ObjectRecord& o) {
    o.moved = true;
    Recompose(o);
}

// Free rotation: the turn about the object's own axis, then its angles read back.
void Turn(int object, const math::Matrix& turn) {
    ObjectRecord* o = FindObject(object, true);
    if (!o) return;
    // On the first turn the matrix is seeded from the current angles, so the turn starts from the
    // orientation in force.
    if (!o->freeRotation) o->freeMatrix = EulerRotation(*o);  // the pivot stays apart
    o->freeRotation = true;
    o->previousRotation = o->rotation;
    o->freeMatrix = turn * o->freeMatrix;
    // Angles read back keep the angle getters and later Euler commands in step with the turned
    // matrix.
    o->rotation = EulerAngles(o->freeMatrix, o->rotationOrder);
    Changed(*o);
}

// The axis is look, up or right as the last Recompose left them: look (0, 0, 1) and distance 5
// move (1, 2, 3) to (1, 2, 8). Down and left pass the distance negated.
void Move(int object, float distance, math::Vec3 ObjectRecord::*axis) {
    ObjectRecord* o = FindObject(object, true);
    if (!o) return;
    o->previousPosition = o->position;
    math::Vec3 a = o->*axis;
    o->position = {o->position.x + a.x * distance, o->position.y + a.y * distance,
                   o->position.z + a.z * distance};
    Changed(*o);
}

void SetAngles(ObjectRecord& o, math::Vec3 angles) {
    o.previousRotation = o.rotation;
    // Setting angles ends free rotation, so the Euler angles drive the rotation again.
    o.freeRotation = false;
    o.rotation = angles;
    Changed(o);
}

// Steps of 360 bring the angle into 0..360, so -90 becomes 270; a value still outside after 100
// steps, such as 1e6, or a NaN gives 0.
float Wrap360(float a) {
    for (int i = 0; i < 100 && (a < 0 || a >= 360); ++i) a += a < 0 ? 360 : -360;
    return a >= 0 && a < 360 ? a : 0;
}

bool Finite(std::initializer_list<float> values) {
    for (float v : values)
        if (!std::isfinite(v)) return false;
    return true;
}

// True when `target` reaches `object` by following glue: gluing would close a loop.
bool GlueReaches(int target, int object) {
    // The step bound of the object count plus one stops a chain that already loops. With A glued
    // to B, gluing B to A walks A, then B, and finds it.
    for (int n = target, steps = 0; n && steps <= int(S().objects.Size()); ++steps) {
        if (n == object) return true;
        const ObjectRecord* o = S().objects.Find(n);
        n = o ? o->glueObject : 0;
    }
    return false;
}

}  // namespace

}  // namespace nk::objects

namespace nk {

using namespace objects;

void PositionObject(int object, float x, float y, float z) {
    ObjectRecord* o = FindObject(object, true);
    if (!o) return;
    o->previousPosition = o->position;
    o->position = {x, y, z};
    Changed(*o);
}

void RotateObject(int object, float ax, float ay, float az) {
    if (ObjectRecord* o = FindObject(object, true)) SetAngles(*o, {ax, ay, az});
}
void XRotateObject(int object, float angle) {
    if (ObjectRecord* o = FindObject(object, true))
        SetAngles(*o, {angle, o->rotation.y, o->rotation.z});
}
void YRotateObject(int object, float angle) {
    if (ObjectRecord* o = FindObject(object, true))
        SetAngles(*o, {o->rotation.x, angle, o->rotation.z});
}
void ZRotateObject(int object, float angle) {
    if (ObjectRecord* o = FindObject(object, true))
        SetAngles(*o, {o->rotation.x, o->rotation.y, angle});
}

void PointObject(int object, float x, float y, float z) {
    ObjectRecord* o = FindObject(object, true);
    if (!o) return;
    math::Vec3 d{x - o->position.x, y - o->position.y, z - o->position.z};
    float flat = std::sqrt(d.x * d.x + d.z * d.z);
    // At its own position (or with an unusable point) there is no direction to take.
    if (!Finite({d.x, d.y, d.z}) || (flat == 0 && d.y == 0)) return;
    // Pitch from height against flat distance, yaw from x against z, no roll: a point 10 along +x
    // gives (0, 90, 0); one 10 straight above gives pitch -90, wrapped to 270.
    SetAngles(*o, {Wrap360(std::atan2(-d.y, flat) * kRadToDeg),
                   Wrap360(std::atan2(d.x, d.z) * kRadToDeg), 0});
}

void MoveObject(int object, float distance) { Move(object, distance, &ObjectRecord::look); }
void MoveObjectUp(int object, float distance) { Move(object, distance, &ObjectRecord::up); }
void MoveObjectDown(int object, float distance) { Move(object, -distance, &ObjectRecord::up); }
void MoveObjectRight(int object, float distance) { Move(object, distance, &ObjectRecord::right); }
void MoveObjectLeft(int object, float distance) { Move(object, -distance, &ObjectRecord::right); }

// All turns go through Turn and so switch to free rotation: left and pitch up use negative angles
// about Y and X, roll left a positive one about Z.
void TurnObjectLeft(int object, float angle) {
    Turn(object, math::RotationY(-angle * math::kDegToRad));
}
void TurnObjectRight(int object, float angle) {
    Turn(object, math::RotationY(angle * math::kDegToRad));
}
void PitchObjectUp(int object, float angle) {
    Turn(object, math::RotationX(-angle * math::kDegToRad));
}
void PitchObjectDown(int object, float angle) {
    Turn(object, math::RotationX(angle * math::kDegToRad));
}
void RollObjectLeft(int object, float angle) {
    Turn(object, math::RotationZ(angle * math::kDegToRad));
}
void RollObjectRight(int object, float angle) {
    Turn(object, math::RotationZ(-angle * math::kDegToRad));
}

void ScaleObject(int object, float x, float y, float z) {
    ObjectRecord* o = FindObject(object, true);
    if (!o) return;
    // Scale is in percent, 200 giving 2. The radii grow by the largest factor's magnitude, so
    // (100, 300, -50) multiplies them by 3.
    o->scale = {x / 100, y / 100, z / 100};
    float largest =
        std::fmax(std::fabs(o->scale.x), std::fmax(std::fabs(o->scale.y), std::fabs(o->scale.z)));
    o->scaledRadius = o->radius * largest;
    o->scaledCullRadius = o->cullRadius * largest;
    Changed(*o);
}

// Only the order changes; the stored angles stay and compose into a different rotation.
void SetObjectRotationXYZ(int object) {
    if (ObjectRecord* o = FindObject(object, true)) o->rotationOrder = 0, Changed(*o);
}
void SetObjectRotationZYX(int object) {
    if (ObjectRecord* o = FindObject(object, true)) o->rotationOrder = 1, Changed(*o);
}

void FixObjectPivot(int object) {
    ObjectRecord* o = FindObject(object, true);
    if (!o) return;
    // The rotation in force (pivot included) becomes the pivot.
    o->pivotMatrix = o->rotationMatrix;
    // Cleared angles and no free rotation make the next composed rotation the pivot alone, so the
    // object does not visibly turn.
    o->pivot = true;
    o->freeRotation = false;
    o->freeMatrix = math::Matrix::Identity();
    o->rotation = {0, 0, 0};
    Changed(*o);
}

void GlueObjectToLimb(int object, int target, int limb, int mode) {
    ObjectRecord* o = FindObject(object, true);
    if (!o) return;
    ObjectRecord* t = FindObject(target, true);
    if (!t) return;
    // The limb is checked against the range, then against the frames of the object that holds
    // them, the source object for an instance; each failure is reported.
    if (limb < 0 || limb > kMaxNumber) {
        Error(kLimbRange);
        return;
    }
    const ObjectRecord* owner = t->instanceSource ? S().objects.Find(t->instanceSource) : t;
    if (!owner || size_t(limb) >= owner->frames.size()) {
        Error(kNoLimb);
        return;
    }
    // Glued to itself, or to an object that follows it, the matrices would chase each other.
    if (GlueReaches(target, object)) return;
    // A loop is refused without an error. Mode 1 follows only the limb's position; mode 2 also
    // clears the object's own position so it sits at the limb.
    SetGlue(*o, target, limb, mode == 1);
    if (mode == 2) o->position = {0, 0, 0};
    Changed(*o);
}
void GlueObjectToLimb(int object, int target, int limb) {
    GlueObjectToLimb(object, target, limb, 0);
}

void UnglueObject(int object) {
    ObjectRecord* o = FindObject(object, true);
    if (!o) return;
    math::Matrix limb;
    // The position becomes the translation of the glued limb's world matrix before the glue goes;
    // SetGlue lowers the target's count.
    if (o->glueObject && GlueTargetMatrix(*o, limb))
        o->position = {limb.m[3][0], limb.m[3][1], limb.m[3][2]};
    SetGlue(*o, 0, 0, false);
    Changed(*o);
}

void SetObjectToObjectOrientation(int object, int other, int copyPivot) {
    ObjectRecord* o = FindObject(object, true);
    if (!o) return;
    ObjectRecord* from = FindObject(other, true);
    if (!from) return;
    // Rotation state is copied whole, free matrix included; the pivot only when copyPivot is
    // nonzero.
    o->freeRotation = from->freeRotation;
    o->freeMatrix = from->freeMatrix;
    o->rotationOrder = from->rotationOrder;
    o->rotation = from->rotation;
    if (copyPivot) o->pivot = from->pivot, o->pivotMatrix = from->pivotMatrix;
    Changed(*o);
}
void SetObjectToObjectOrientation(int object, int other) {
    SetObjectToObjectOrientation(object, other, 0);
}

void SetObjectToCameraOrientation(int object) {
    ObjectRecord* o = FindObject(object, true);
    if (!o) return;
    camera::Orientation c = camera::CurrentOrientation();
    // The camera's turn itself, not its angles: its order values differ from ours.
    o->freeRotation = true;
    o->freeMatrix = c.inverseRotation;
    // The angles are read back in the object's own order.
    o->rotation = EulerAngles(o->freeMatrix, o->rotationOrder);
    Changed(*o);
}

void SetObjectWorldMatrix(int object, int matrix) {
    ObjectRecord* o = FindObject(object, true);
    if (!o) return;
    math::Matrix m;
    if (!vectors::ReadMatrix(matrix, &m)) return;
    o->worldLocked = false;
    Recompose(*o);  // look, up and right as they were; then the matrix over the world
    // While worldLocked is set, Recompose returns at once, so later transform commands change the
    // stored values but not this matrix. An unreadable matrix changes nothing.
    o->world = m;
    o->worldLocked = true;
    o->moved = true;
}

// A missing object is reported through FindObject and gives 0.
float ObjectPositionX(int object) {
    const ObjectRecord* o = FindObject(object, true);
    return o ? o->position.x : 0;
}
float ObjectPositionY(int object) {
    const ObjectRecord* o = FindObject(object, true);
    return o ? o->position.y : 0;
}
float ObjectPositionZ(int object) {
    const ObjectRecord* o = FindObject(object, true);
    return o ? o->position.z : 0;
}
float ObjectAngleX(int object) {
    const ObjectRecord* o = FindObject(object, true);
    return o ? o->rotation.x : 0;
}
float ObjectAngleY(int object) {
    const ObjectRecord* o = FindObject(object, true);
    return o ? o->rotation.y : 0;
}
float ObjectAngleZ(int object) {
    const ObjectRecord* o = FindObject(object, true);
    return o ? o->rotation.z : 0;
}
float ObjectWorldX(int object) {
    const ObjectRecord* o = FindObject(object, true);
    // A glued object gives its world translation; others their stored position, even under a
    // locked world.
    return !o ? 0 : o->glueObject ? o->world.m[3][0] : o->position.x;
}
float ObjectWorldY(int object) {
    const ObjectRecord* o = FindObject(object, true);
    return !o ? 0 : o->glueObject ? o->world.m[3][1] : o->position.y;
}
float ObjectWorldZ(int object) {
    const ObjectRecord* o = FindObject(object, true);
    return !o ? 0 : o->glueObject ? o->world.m[3][2] : o->position.z;
}

}  // namespace nk
