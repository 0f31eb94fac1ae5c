// The automatic pass. At the start of a frame every moved object with an automatic radius,
// and every camera with a proxy, is swept as a sphere from its previous place to its
// current one against the other objects' shapes, and slides or steps back. At the end of
// the frame the current places become the previous ones.
#include "engine/camera/services.h"
#include "engine/objects/collision.h"
#include "engine/objects/state.h"
#include "engine/objects/transform.h"

namespace nk::objects {

using collide::Aabb;
using math::Vec3;

namespace {

// The colliders a mover may meet, as the broad phase paired them.
class Partners : public collide::SweepWorld {
  public:
    Partners(const std::vector<Collider>& all, const std::vector<uint32_t>& list)
        : all_(all), list_(list) {}
    void Sweep(const collide::SweepQuery& query, collide::SweepHit& hit) const override {
        for (uint32_t j : list_) SweepCollider(all_[j], query, hit);
    }
    int KindOf(int number) const {
        for (uint32_t j : list_)
            if (all_[j].number == number) return all_[j].kind;
        return 0;
    }

  private:
    const std::vector<Collider>& all_;
    const std::vector<uint32_t>& list_;
};

Aabb SweptSphere(Vec3 from, Vec3 to, float radius) {
    const Vec3 r{radius, radius, radius};
    return {math::Minimize(from, to) - r, math::Maximize(from, to) + r};
}

struct Outcome {
    bool hit = false;
    int number = 0, kind = 0;
    Vec3 place{0, 0, 0};
};

Outcome Resolve(const Partners& world, Vec3 from, Vec3 to, float radius, int response) {
    Outcome out;
    out.place = to;
    if (from == to) return out;
    const collide::SlideResult r =
        collide::SlideEllipsoid(from, to, {radius, radius, radius}, world);
    if (!r.hit) return out;
    out.hit = true;
    out.number = r.tag;
    out.kind = world.KindOf(r.tag);
    out.place = response == 0 ? from : r.position;
    return out;
}

// Whether anything is to be swept this frame: most frames of most programs have nothing.
bool AnyMover(State& s) {
    if (!s.collision.global) return false;
    if (!s.collision.cameras.empty()) return true;
    for (auto& [n, o] : s.objects)
        if (o->moved && o->automaticRadius > 0 && o->autoCollision) return true;
    return false;
}

}  // namespace

void ObjectCollisionEnd() {
    State& s = S();
    CollisionState& c = s.collision;
    if (!AnyMover(s)) {
        for (auto& [n, o] : s.objects) o->moved = false;
        return;
    }
    c.colliders.clear();
    c.boxes.clear();
    for (auto& [n, o] : s.objects) {
        if (!o->autoCollision) continue;
        Collider collider;
        if (!MakeCollider(n, *o, collider)) continue;
        Aabb box = collider.bounds;
        if (o->moved && o->automaticRadius > 0)
            box.Add(SweptSphere(o->previousPosition, o->position, o->automaticRadius));
        c.colliders.push_back(collider);
        c.boxes.push_back(box);
    }
    const size_t objects = c.colliders.size();
    // Cameras with a proxy take part as spheres of no shape of their own (number 0).
    std::vector<int> cameraOrder;
    for (auto& [number, proxy] : c.cameras) {
        if (!camera::CameraRecord(number)) continue;
        const Vec3 now = camera::Position(number);
        if (!proxy.started) proxy.previous = now, proxy.started = true;
        c.colliders.push_back(Collider{});  // number 0, no bounds: met by nothing
        c.boxes.push_back(SweptSphere(proxy.previous, now, proxy.radius));
        cameraOrder.push_back(number);
    }
    c.broadPhase.Update(c.boxes);
    c.broadPhase.Pairs(c.pairs);
    if (c.partners.size() < c.colliders.size()) c.partners.resize(c.colliders.size());
    for (size_t i = 0; i < c.colliders.size(); ++i) c.partners[i].clear();
    for (auto [a, b] : c.pairs) {
        c.partners[a].push_back(b);
        c.partners[b].push_back(a);
    }

    for (size_t i = 0; i < objects; ++i) {
        ObjectRecord& o = *c.colliders[i].object;
        if (!o.moved || !(o.automaticRadius > 0)) continue;
        const Outcome r = Resolve(Partners(c.colliders, c.partners[i]), o.previousPosition,
                                  o.position, o.automaticRadius, o.automaticResponse);
        o.lastHit = r.number;
        o.lastHitKind = r.kind;
        o.collisionCorrection = r.place - o.position;
        if (r.hit) {
            o.position = r.place;
            Recompose(o);
        }
    }
    for (size_t k = 0; k < cameraOrder.size(); ++k) {
        CameraProxy& proxy = c.cameras[cameraOrder[k]];
        const Vec3 now = camera::Position(cameraOrder[k]);
        const Outcome r = Resolve(Partners(c.colliders, c.partners[objects + k]), proxy.previous,
                                  now, proxy.radius, proxy.response);
        proxy.lastHit = r.number;
        proxy.correction = r.place - now;
        if (r.hit) camera::SetPosition(cameraOrder[k], r.place);
    }
    for (auto& [n, o] : s.objects) o->moved = false;
}

void ObjectCollisionStart() {
    State& s = S();
    for (auto& [n, o] : s.objects) {
        o->previousPosition = o->position;
        o->previousRotation = o->rotation;
        o->previousFreeMatrix = o->freeMatrix;
    }
    for (auto& [number, proxy] : s.collision.cameras) {
        if (!camera::CameraRecord(number)) continue;
        proxy.previous = camera::Position(number);
        proxy.started = true;
    }
}

void ForgetCollisionOf(int number) {
    auto& answers = S().collision.hitAnswers;
    for (auto it = answers.begin(); it != answers.end();) {
        const int a = int(it->first >> 32), b = int(uint32_t(it->first));
        it = a == number || b == number ? answers.erase(it) : std::next(it);
    }
}

}  // namespace nk::objects
