// The light module's services to other modules.
#include "engine/light/services.h"

#include "engine/light/state.h"

namespace nk::light {

LightInfo Info(int number) {
    const Light* l = Find(number);
    if (!l) return {0, {0, 0, 0}, {0, 0, 0}};
    const math::Vec3 &p = l->light.position, &d = l->light.direction;
    return {l->kind, {p.x, p.y, p.z}, {d.x, d.y, d.z}};
}

}  // namespace nk::light
