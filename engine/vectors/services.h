// What the vector bank offers other modules (terrain, particles, cameras, lights, effects).
// The readers store zeros and report 7801 when the number does not hold an item of the kind.
#pragma once
#include "engine/platform/math/types.h"

namespace nk::vectors {

// True when the number holds an item of any kind. Reports nothing.
bool VectorExists(int number);
// The 2-, 3- or 4-component vector; when absent, zeros, 7801 and the message
// "GetVector2 - vector does not exist" (GetVector3, GetVector4); of another kind, zeros and
// 7801 only. False on failure.
bool ReadVector2(int number, math::Vec2* out);
bool ReadVector3(int number, math::Vec3* out);
bool ReadVector4(int number, math::Vec4* out);
// The matrix; zeros and 7801 (no message) when there is none. False on failure.
bool ReadMatrix(int number, math::Matrix* out);
// Stores a 3-component vector as SetVector3 does (7801, no message, when there is none).
bool WriteVector3(int number, math::Vec3 value);

}  // namespace nk::vectors
