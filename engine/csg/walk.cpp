#include "engine/csg/walk.h"

#include <algorithm>
#include <cfloat>

namespace nk::csg {

namespace {

constexpr double kMaxSteps = 9007199254740992.0;  // 2^53: every step count is exact in a double

bool Finite(math::Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// The first k in [1, last] for which true_at(k) holds, last + 1 when none does; true_at is
// false and then true as k grows. Starts from a guess and widens the search around it, so a
// good guess costs two calls.
template <class Predicate>
int64_t FirstTrue(int64_t last, double guess, Predicate true_at) {
    if (std::isnan(guess)) guess = 1;
    // Clamped as a double: a guess may be huge or infinite.
    const int64_t k = static_cast<int64_t>(std::clamp(guess, 1.0, static_cast<double>(last) + 1));
    int64_t no = 0, yes = last + 1;  // known false (or before the range), known true (or after)
    if (k > last || true_at(k)) {
        yes = k;
        for (int64_t gap = 1; yes - gap >= 1; gap *= 2) {
            if (!true_at(yes - gap)) {
                no = yes - gap;
                break;
            }
            yes -= gap;
        }
    } else {
        no = k;
        for (int64_t gap = 1; no + gap <= last; gap *= 2) {
            if (true_at(no + gap)) {
                yes = no + gap;
                break;
            }
            no += gap;
        }
    }
    while (yes - no > 1) {
        const int64_t mid = no + (yes - no) / 2;
        (true_at(mid) ? yes : no) = mid;
    }
    return yes;
}

}  // namespace

std::optional<Walk> Walk::Make(math::Vec3 start, math::Vec3 end, float step) {
    if (!Finite(start) || !Finite(end) || !std::isfinite(step)) return std::nullopt;
    const double delta[3] = {double(end.x) - start.x, double(end.y) - start.y,
                             double(end.z) - start.z};
    const double m = std::max(std::fabs(delta[0]), std::fabs(delta[2]));
    double s = step > 0 ? step : 1.0;
    double steps = std::trunc(std::trunc(m) / s);
    if (steps > kMaxSteps) {
        steps = kMaxSteps;
        s = std::trunc(m) / kMaxSteps;
    }
    Walk walk;
    walk.start_[0] = start.x, walk.start_[1] = start.y, walk.start_[2] = start.z;
    walk.steps_ = static_cast<int64_t>(steps);
    // With a step there is an extent m of at least 1.
    if (walk.steps_ > 0)
        for (int axis = 0; axis < 3; ++axis) walk.advance_[axis] = delta[axis] * s / m;
    return walk;
}

float Walk::Coordinate(int axis, int64_t k) const {
    const double at = start_[axis] + static_cast<double>(k) * advance_[axis];
    // Within the path, but a rounding past the largest float must not leave the float range.
    return static_cast<float>(std::clamp(at, double(-FLT_MAX), double(FLT_MAX)));
}

math::Vec3 Walk::Point(int64_t k) const {
    return {Coordinate(0, k), Coordinate(1, k), Coordinate(2, k)};
}

int64_t Walk::FirstStepInside(int axis, float lo, float hi) const {
    const double advance = advance_[axis];
    if (advance == 0) {
        const float at = Coordinate(axis, 0);
        return lo <= at && at <= hi ? 1 : steps_ + 1;
    }
    // The coordinate moves one way: the first step past the near side enters the slab.
    const float near = advance > 0 ? lo : hi;
    const double guess = std::ceil((near - start_[axis]) / advance);
    if (advance > 0)
        return FirstTrue(steps_, guess, [&](int64_t k) { return Coordinate(axis, k) >= lo; });
    return FirstTrue(steps_, guess, [&](int64_t k) { return Coordinate(axis, k) <= hi; });
}

int64_t Walk::FirstStepInside(const Box& box) const {
    const int64_t none = steps_ + 1;
    int64_t first = 1;
    for (int axis = 0; axis < 3; ++axis) {
        const float lo = Axis(box.min, axis), hi = Axis(box.max, axis);
        if (!(lo <= hi)) return none;  // an inside-out box (or NaN) holds no point
        first = std::max(first, FirstStepInside(axis, lo, hi));
        if (first == none) return none;
    }
    // Each axis holds the point over one run of steps; the runs meet at their latest start
    // or nowhere.
    return Contains(box, Point(first)) ? first : none;
}

}  // namespace nk::csg
