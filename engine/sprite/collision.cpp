// Bounding-box collision between sprites.
#include <algorithm>

#include "engine/sprite/sprite.h"
#include "engine/sprite/state.h"

namespace nk {

using sprite::SpriteRecord;
using sprite::State;

namespace {

struct Box {
    float left, top, right, bottom;
};

// The box spans every vertex of the quad, with top as the least y and bottom as the greatest. It
// starts from vertex 0 rather than from extreme values, so it always covers at least one real
// point.
Box BoundingBox(const SpriteRecord& s) {
    Box b{s.vertices[0].x, s.vertices[0].y, s.vertices[0].x, s.vertices[0].y};
    for (const sprite::Vertex& v : s.vertices) {
        b.left = std::min(b.left, v.x);
        b.right = std::max(b.right, v.x);
        b.top = std::min(b.top, v.y);
        b.bottom = std::max(b.bottom, v.y);
    }
    return b;
}

// Sprites with no image (0 or -1) never collide. Edges that only touch count as overlap, because
// the tests use >= and <=.
bool Collide(const SpriteRecord* a, const SpriteRecord* b) {
    if (!a || !b || a->image <= 0 || b->image <= 0) return false;
    const Box p = BoundingBox(*a), q = BoundingBox(*b);
    return p.right >= q.left && p.left <= q.right && p.bottom >= q.top && p.top <= q.bottom;
}

// The collision result, or -1 when the arguments raised an error (the caller returns 0).
int Test(int n, int target, bool missingTargetIsError) {
    auto& st = State();
    if (!st.bank.InRange(n) || !st.bank.InRange(target, 0)) return -1;
    SpriteRecord* s = st.bank.FindOrReport(n);
    if (!s) return -1;
    // A target of 0 means any sprite. Only a given target that does not exist can raise an error.
    if (target > 0) {
        const SpriteRecord* t = st.bank.Find(target);
        if (!t) {
            if (missingTargetIsError) st.link.Error(sprite::kErrMissing);
            return missingTargetIsError ? -1 : 0;
        }
        return Collide(s, t) ? target : 0;
    }
    // Walks the bank in its own order and returns the first other sprite that overlaps, skipping n
    // itself.
    for (auto& [number, other] : st.bank)
        if (number != n && Collide(s, other.get())) return number;
    return 0;
}

}  // namespace

int SpriteCollision(int n, int target) {
    const int r = Test(n, target, true);
    if (r < 0) return 0;
    // With a target the answer is 1 or 0; with target 0 it is the number of the sprite hit.
    return target > 0 ? (r > 0 ? 1 : 0) : r;
}

int SpriteHit(int n, int target) {
    const int r = Test(n, target, false);
    if (r < 0) return 0;
    SpriteRecord* s = State().bank.Find(n);
    const int result = target > 0 ? (r > 0 ? target : 0) : r;
    // A hit is reported only when the previous call found none, because lastCollision keeps this
    // call's result. A collision that lasts returns its number once, then 0 until the sprites part
    // and meet again.
    const int reported = (result > 0 && s->lastCollision == 0) ? result : 0;
    s->lastCollision = result;
    return reported;
}

}  // namespace nk
