// The light bank: making, deleting, kinds of light and what the device is told.
#include <cmath>

#include "engine/light/light.h"
#include "engine/light/state.h"

namespace nk::light {

// Find is a plain lookup: it returns null for a number with no light and reports no error, while
// Target adds the error codes.
State& S() {
    static State state;
    return state;
}

Light* Find(int number) {
    auto it = S().lights.find(number);
    return it == S().lights.end() ? nullptr : it->second.get();
}

// The range is checked first, so an out-of-range number reports only 7301 and a valid but unused
// one reports 7303.
Light* Target(int number) {
    if (!ValidNumber(number, 0)) {
        S().link.Error(7301);
        return nullptr;
    }
    Light* l = Find(number);
    if (!l) S().link.Error(7303);
    return l;
}

void Push(int number, const Light& l) {
    render::Device* d = S().device;
    // With no device the description is only kept; the module's RefreshD3D pushes every stored
    // light again when a device arrives.
    if (!d) return;
    d->SetLight(uint32_t(number), &l.light);
    d->LightEnable(uint32_t(number), l.enabled);
}

namespace {

// Attenuation that reaches about a third at a third of the range; a range of 0 or less
// (or one that is not a number) has no falloff rather than an infinite one.
float Attenuation2(float range) {
    float third = range / 3;
    // A range of 300 gives third 100 and a = 1 / 10000 = 0.0001; a range of 0 makes a infinite,
    // which the check below turns into 0.
    float a = 1 / (third * third);
    return range > 0 && std::isfinite(a) ? a : 0;
}

void Fresh(Light& l, int kind, render::LightType type) {
    l.kind = kind;
    // This resets the whole description, so position, direction and any stored specular, ambient,
    // falloff or attenuation are lost; enabled and range live outside it and survive a change of
    // kind.
    l.light = render::Light{};
    l.light.type = type;
    l.light.diffuse = {1, 1, 1, 0};
    l.light.attenuation0 = 1;
}

}  // namespace

void Directional(int number, Light& l, math::Vec3 d) {
    Fresh(l, 1, render::kLightDirectional);
    l.light.direction = {d.x, d.y, d.z};
    // This range is fixed and independent of the light's stored range, which only the point and
    // spot setters use.
    l.light.range = 5000;
    Push(number, l);
}

}  // namespace nk::light

namespace nk {

using namespace light;

void MakeLight(int n) {
    // Zero is refused before the range check, since the module's constructor makes light 0.
    if (n == 0) return S().link.Error(7305);
    if (!ValidNumber(n, 0)) return S().link.Error(7301);
    if (Find(n)) return S().link.Error(7302);
    S().lights.emplace(n, std::make_unique<Light>());
    // Target now finds the new light, so this turns the default description into a white point
    // light at the origin with the default range.
    SetPointLight(n, 0, 0, 0);
}

void DeleteLight(int n) {
    if (n == 0) return S().link.Error(7305);
    if (!Target(n)) return;
    S().lights.erase(n);
    // A deleted light no longer shines.
    if (S().device) S().device->LightEnable(uint32_t(n), false);
}

int LightExist(int n) {
    if (!ValidNumber(n, 0)) {
        S().link.Error(7301);
        return 0;
    }
    // A missing light is not an error here: it returns 0 with no report.
    return Find(n) ? 1 : 0;
}

void SetDirectionalLight(int n, float x, float y, float z) {
    if (Light* l = Target(n)) Directional(n, *l, {x, y, z});
}

void SetPointLight(int n, float x, float y, float z) {
    Light* l = Target(n);
    if (!l) return;
    Fresh(*l, 2, render::kLightPoint);
    l->light.specular = {1, 1, 1, 1};
    l->light.position = {x, y, z};
    // The range comes from the stored range, so a range set earlier survives a change of kind;
    // with the default 1000, attenuation2 is 1 / 333.33² ≈ 0.000009.
    l->light.range = l->range;
    l->light.attenuation2 = Attenuation2(l->range);
    Push(n, *l);
}

void SetSpotLight(int n, float inner, float outer) {
    Light* l = Target(n);
    if (!l) return;
    Fresh(*l, 3, render::kLightSpot);
    l->light.specular = {1, 1, 1, 1};
    // The light points straight down from the origin, since Fresh has reset the position;
    // attenuation2 stays as Fresh left it.
    l->light.direction = {0, -1, 0};
    l->light.range = l->range;
    l->light.falloff = 1;
    l->light.theta = inner * math::kDegToRad;
    l->light.phi = outer * math::kDegToRad;
    Push(n, *l);
}

void SetLightRange(int n, float range) {
    Light* l = Target(n);
    if (!l) return;
    // This applies to any kind, including a directional light whose range Directional fixed, and
    // it sets attenuation0 back to 1 whatever was stored.
    l->range = range;
    l->light.range = range;
    l->light.attenuation0 = 1;
    l->light.attenuation2 = Attenuation2(range);
    Push(n, *l);
}

void PositionLight(int n, float x, float y, float z) {
    Light* l = Target(n);
    if (!l) return;
    l->light.position = {x, y, z};
    Push(n, *l);
}

void RotateLight(int n, float ax, float ay, float az) {
    Light* l = Target(n);
    if (!l) return;
    // The +z axis is turned by the X, Y and Z rotations in this product order; angles (0, 0, 0)
    // leave the direction (0, 0, 1).
    math::Matrix r = math::RotationX(ax * math::kDegToRad) * math::RotationY(ay * math::kDegToRad) *
                     math::RotationZ(az * math::kDegToRad);
    math::Vec3 d = math::TransformNormal(math::Vec3{0, 0, 1}, r);
    l->light.direction = {d.x, d.y, d.z};
    Push(n, *l);
}

void PointLight(int n, float x, float y, float z) {
    Light* l = Target(n);
    if (!l) return;
    const math::Vec3& p = l->light.position;
    // The direction runs from the light's position to the given point; aiming at (10, 0, 0) from
    // the origin gives (1, 0, 0).
    math::Vec3 d{x - p.x, y - p.y, z - p.z};
    // Its own position gives no direction: nothing changes.
    if (!(math::LengthSquared(d) > 0)) return;
    d = math::Normalize(d);
    l->light.direction = {d.x, d.y, d.z};
    Push(n, *l);
}

void ColorLight(int n, uint32_t colour) {
    // 0xFF8000 splits into 255, 128 and 0, and any top byte is dropped.
    ColorLightRGB(n, int((colour >> 16) & 255), int((colour >> 8) & 255), int(colour & 255));
}

void ColorLightRGB(int n, int red, int green, int blue) {
    Light* l = Target(n);
    if (!l) return;
    // The values are not clamped, so 510 gives 2.0; the diffuse alpha is left as it was.
    l->light.diffuse.r = float(red) / 255;
    l->light.diffuse.g = float(green) / 255;
    l->light.diffuse.b = float(blue) / 255;
    Push(n, *l);
}

// Stored only: the device sees them when the light is next pushed.
void SetLightSpecular(int n, float a, float r, float g, float b) {
    // The arguments come alpha first but are stored as red, green, blue, alpha.
    if (Light* l = Target(n)) l->light.specular = {r, g, b, a};
}
void SetLightAmbient(int n, float a, float r, float g, float b) {
    if (Light* l = Target(n)) l->light.ambient = {r, g, b, a};
}
void SetLightFalloff(int n, float value) {
    if (Light* l = Target(n)) l->light.falloff = value;
}
void SetLightAttenuation0(int n, float value) {
    if (Light* l = Target(n)) l->light.attenuation0 = value;
}
void SetLightAttenuation1(int n, float value) {
    if (Light* l = Target(n)) l->light.attenuation1 = value;
}
void SetLightAttenuation2(int n, float value) {
    if (Light* l = Target(n)) l->light.attenuation2 = value;
}

void UpdateLight(int n) {
    if (Light* l = Target(n)) Push(n, *l);
}

void ShowLight(int n) {
    Light* l = Target(n);
    if (!l) return;
    // The flag sits outside the description, so it persists through kind changes.
    l->enabled = true;
    Push(n, *l);
}

void HideLight(int n) {
    Light* l = Target(n);
    if (!l) return;
    l->enabled = false;
    Push(n, *l);
}

}  // namespace nk
