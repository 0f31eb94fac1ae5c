// The listener and the gains of 3D buffers around it.
#include <cmath>

#include "engine/platform/audio/mixer.h"
#include "engine/platform/math/vector.h"

namespace nk::audio {
namespace {

using detail::TheMixer;

using math::Cross;
using math::Dot;
using math::Length;
using math::Vec3;

bool Finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// How far the side away from a source drops when the source is fully to one side.
constexpr float kFarSideGain = 0.3f;

// Deferred edits pile up in pendingListener, which is seeded from the live listener only when
// nothing is pending. An immediate edit applies them all, so a deferred position followed by an
// immediate velocity sets both.
template <typename Change>
Result EditListener(Apply apply, Change change) {
    auto& m = TheMixer();
    std::lock_guard<std::mutex> hold(m.lock);
    if (!m.listenerPending) m.pendingListener = m.listener;
    change(m.pendingListener);
    m.listenerPending = true;
    if (apply == kImmediate) {
        m.listener = m.pendingListener;
        m.listenerPending = false;
    }
    return kOk;
}

}  // namespace

// Gain falls with distance past minDistance and is held at its maxDistance value beyond that.
// Example: min 1, rolloff 1 and distance 5 give 1 / (1 + 4) = 0.2, while rolloff 0 leaves the gain
// at 1.
void SpatialGains(const Params3D& s, const ListenerParams& lis, float& left, float& right) {
    // Head-relative sources are placed around the listener's own axes.
    Vec3 v = s.mode == kMode3DHeadRelative ? s.position : s.position - lis.position;
    Vec3 front = s.mode == kMode3DHeadRelative ? Vec3{0, 0, 1} : lis.front;
    Vec3 top = s.mode == kMode3DHeadRelative ? Vec3{0, 1, 0} : lis.top;

    float d = Length(v);
    float gain = 1.0f;
    float dist = std::fmin(d, s.maxDistance);
    if (dist > s.minDistance)
        gain = s.minDistance / (s.minDistance + lis.rolloffFactor * (dist - s.minDistance));

    float pan = 0.0f;  // -1 fully left .. 1 fully right
    // A source on the listener stays centred. Because the side axis is normalised, pan is the
    // cosine between the source direction and that axis, from -1 to 1.
    if (d > 1e-6f) {
        Vec3 side = Cross(top, front);
        float sideLength = Length(side);
        if (sideLength > 1e-6f) pan = Dot(v, side) / (sideLength * d);
    }
    // Only the far side drops, down to kFarSideGain at full pan. Example: pan 0.5 gives left =
    // gain * (1 - 0.7 * 0.5) = 0.65 * gain and right = gain.
    left = gain * (pan > 0 ? 1.0f - (1.0f - kFarSideGain) * pan : 1.0f);
    right = gain * (pan < 0 ? 1.0f + (1.0f - kFarSideGain) * pan : 1.0f);
}

Result ListenerSetPosition(float x, float y, float z, Apply apply) {
    if (!Finite({x, y, z})) return kInvalidParam;
    return EditListener(apply, [&](ListenerParams& p) { p.position = {x, y, z}; });
}

Result ListenerSetVelocity(float x, float y, float z, Apply apply) {
    if (!Finite({x, y, z})) return kInvalidParam;
    return EditListener(apply, [&](ListenerParams& p) { p.velocity = {x, y, z}; });
}

Result ListenerSetOrientation(Vec3 front, Vec3 top, Apply apply) {
    // Parallel or zero vectors give no side axis, so they are refused.
    if (!Finite(front) || !Finite(top) || Length(Cross(front, top)) < 1e-6f) return kInvalidParam;
    return EditListener(apply, [&](ListenerParams& p) {
        p.front = front;
        p.top = top;
    });
}

Result ListenerSetDistanceFactor(float f, Apply apply) {
    // Written as !(f > 0) so that NaN is refused too; the range checks below refuse NaN the same
    // way.
    if (!(f > 0) || !std::isfinite(f)) return kInvalidParam;
    return EditListener(apply, [&](ListenerParams& p) { p.distanceFactor = f; });
}

Result ListenerSetRolloffFactor(float f, Apply apply) {
    if (!(f >= 0 && f <= 10)) return kInvalidParam;
    return EditListener(apply, [&](ListenerParams& p) { p.rolloffFactor = f; });
}

Result ListenerSetDopplerFactor(float f, Apply apply) {
    if (!(f >= 0 && f <= 10)) return kInvalidParam;
    return EditListener(apply, [&](ListenerParams& p) { p.dopplerFactor = f; });
}

// Returns the applied settings, so deferred edits show only after they are committed.
ListenerParams ListenerGetAll() {
    std::lock_guard<std::mutex> hold(TheMixer().lock);
    return TheMixer().listener;
}

Result CommitDeferredSettings() {
    auto& m = TheMixer();
    std::lock_guard<std::mutex> hold(m.lock);
    // Listener and voices commit under one lock, so no mix sees half of the deferred settings.
    if (m.listenerPending) {
        m.listener = m.pendingListener;
        m.listenerPending = false;
    }
    for (detail::Voice* v : m.voices) v->CommitDeferred();
    return kOk;
}

}  // namespace nk::audio
