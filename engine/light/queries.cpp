// Light positions and directions through the vector bank, and the queries.
#include <cmath>

#include "engine/light/light.h"
#include "engine/light/state.h"
#include "engine/vectors/services.h"

namespace nk {

using namespace light;

void PositionLightFromVector(int n, int vector) {
    math::Vec3 v;
    // Target runs first, so a bad light number is reported before the vector is read;
    // PositionLight then checks the light again.
    if (light::Target(n) && vectors::ReadVector3(vector, &v)) PositionLight(n, v.x, v.y, v.z);
}
void RotateLightFromVector(int n, int vector) {
    math::Vec3 v;
    if (light::Target(n) && vectors::ReadVector3(vector, &v)) RotateLight(n, v.x, v.y, v.z);
}
void SetVectorToLightPosition(int vector, int n) {
    if (Light* l = light::Target(n)) {
        const math::Vec3& p = l->light.position;
        vectors::WriteVector3(vector, {p.x, p.y, p.z});
    }
}
void SetVectorToLightDirection(int vector, int n) {
    // This is the stored direction as last set by any command, including the fixed (0, -1, 0) of
    // SetSpotLight.
    if (Light* l = light::Target(n)) {
        const math::Vec3& d = l->light.direction;
        vectors::WriteVector3(vector, {d.x, d.y, d.z});
    }
}

int LightType(int n) {
    const Light* l = light::Target(n);
    // The result is -1 for a missing or out-of-range light, after Target has reported it.
    return l ? l->kind : -1;
}

namespace {
// This is the shared path for the float queries: field picks the member, and a missing light gives
// 0 after Target's error.
float Read(int n, float (*field)(const Light&)) {
    const Light* l = light::Target(n);
    return l ? field(*l) : 0.0f;
}
}  // namespace

float LightPositionX(int n) {
    return Read(n, [](const Light& l) { return l.light.position.x; });
}
float LightPositionY(int n) {
    return Read(n, [](const Light& l) { return l.light.position.y; });
}
float LightPositionZ(int n) {
    return Read(n, [](const Light& l) { return l.light.position.z; });
}
float LightDirectionX(int n) {
    return Read(n, [](const Light& l) { return l.light.direction.x; });
}
float LightDirectionY(int n) {
    return Read(n, [](const Light& l) { return l.light.direction.y; });
}
float LightDirectionZ(int n) {
    return Read(n, [](const Light& l) { return l.light.direction.z; });
}
float LightRange(int n) {
    // This is the stored range, not the device's, so a directional light reports it even though
    // Directional sent 5000.
    return Read(n, [](const Light& l) { return l.range; });
}
int LightVisible(int n) {
    const Light* l = light::Target(n);
    // A missing light reads as hidden.
    return l && l->enabled ? 1 : 0;
}

}  // namespace nk
