// CSG: the static collision boxes, fixed axis-aligned boxes that a moving box or a swept point
// is tested against, with no object involved. None of these commands raises an error.
#pragma once

namespace nk {

// Appends a box with corner 1 as its minimum and corner 2 as its maximum (kept as given); 1.
int MakeStaticCollisionBox(float x1, float y1, float z1, float x2, float y2, float z2);
// 1 when the new box touches a stored box; sets the hit vector that moves it back out.
int GetStaticCollisionHit(float oldX1, float oldY1, float oldZ1, float oldX2, float oldY2,
                          float oldZ2, float newX1, float newY1, float newZ1, float newX2,
                          float newY2, float newZ2);
float GetStaticCollisionX();  // x of the hit vector (or of the static world's last ray query)
float GetStaticCollisionY();  // y of the same
float GetStaticCollisionZ();  // z of the same
// 1 when the path, walked in steps of the given size, meets a box grown by radius after its
// first step; sets the path point, the last free point before the first box (or the start).
int GetStaticLineOfSight(float startX, float startY, float startZ, float endX, float endY,
                         float endZ, float radius, float step);
float GetStaticLineOfSightX();  // x of the path point
float GetStaticLineOfSightY();  // y of the path point
float GetStaticLineOfSightZ();  // z of the path point

}  // namespace nk
