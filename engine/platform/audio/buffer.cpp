// Sound buffers: PCM bytes shared between duplicates, each buffer with its
// own voice (cursor, volume, pan, frequency and 3D settings).
#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "engine/platform/audio/mixer.h"

namespace nk::audio {
namespace {

using detail::GainRamp;
using detail::TheMixer;

// The bytes duplicates share.
struct SampleData {
    // Held through shared_ptr by a buffer and all its duplicates, so the bytes live until the last
    // of them goes.
    std::vector<uint8_t> bytes;
};

// Reads frame i of the source as a left/right pair in -1..1.
struct U8Mono {
    // 8-bit samples are unsigned around 128: 0 gives −1, 128 gives 0 and 255 gives about 0.992.
    static void Get(const uint8_t* p, size_t i, float& l, float& r) {
        l = r = (float(p[i]) - 128.0f) * (1.0f / 128);
    }
};
struct U8Stereo {
    static void Get(const uint8_t* p, size_t i, float& l, float& r) {
        l = (float(p[2 * i]) - 128.0f) * (1.0f / 128);
        r = (float(p[2 * i + 1]) - 128.0f) * (1.0f / 128);
    }
};
// Little-endian signed 16-bit: the bytes 0x00, 0x80 give −32768, which is −1.0.
inline float S16(const uint8_t* p) {
    return float(int16_t(uint16_t(p[0] | p[1] << 8))) * (1.0f / 32768);
}
struct S16Mono {
    static void Get(const uint8_t* p, size_t i, float& l, float& r) { l = r = S16(p + 2 * i); }
};
struct S16Stereo {
    static void Get(const uint8_t* p, size_t i, float& l, float& r) {
        l = S16(p + 4 * i);
        r = S16(p + 4 * i + 2);
    }
};

// The cursor is a 32.32 fixed-point frame position.
constexpr int kFracBits = 32;
// The low 32 bits of the cursor are the fraction of a frame, used to interpolate between
// neighbouring frames.
constexpr uint64_t kFracMask = (uint64_t(1) << kFracBits) - 1;

class PcmBuffer;

// Holds no settings of its own; it edits its owner's pending and in-force 3D parameters under the
// mixer's lock.
class Spatial final : public Buffer3D {
  public:
    explicit Spatial(PcmBuffer* owner) : owner_(owner) {}
    Result SetPosition(float x, float y, float z, Apply apply) override;
    Result SetMinDistance(float d, Apply apply) override;
    Result SetMaxDistance(float d, Apply apply) override;
    Result SetMode(uint32_t mode, Apply apply) override;
    Result GetAllParameters(Params3D& out) const override;
    Result SetAllParameters(const Params3D& p, Apply apply) override;

  private:
    template <typename Change>
    Result Edit(Apply apply, Change change);
    PcmBuffer* owner_;
};

// A buffer is its own mixer voice: the constructor adds it to the mixer and the destructor removes
// it, so its voice state is shared with the mixer thread from construction on.
class PcmBuffer final : public Buffer, public detail::Voice {
  public:
    PcmBuffer(std::shared_ptr<SampleData> data, const WaveFormat& format, uint32_t caps)
        : data_(std::move(data)),
          format_(format),
          caps_(caps),
          frames_(data_->bytes.size() / format.blockAlign) {
        if (caps_ & kCaps3D) spatial_ = std::make_unique<Spatial>(this);
        TheMixer().Add(this);
    }
    ~PcmBuffer() override { TheMixer().Remove(this); }

    Result Duplicate(std::unique_ptr<Buffer>& out) override {
        // The copy shares the bytes but starts stopped at cursor 0. It takes volume, pan,
        // frequency and the 3D settings in force, and any deferred 3D changes not yet committed
        // are dropped, since pending_ is set from params_. The copy is already known to the mixer,
        // so these fields are set under the lock.
        auto copy = std::make_unique<PcmBuffer>(data_, format_, caps_);
        std::lock_guard<std::mutex> hold(TheMixer().lock);
        copy->volume_ = volume_, copy->pan_ = pan_, copy->frequency_ = frequency_;
        copy->params_ = params_, copy->pending_ = params_;
        out = std::move(copy);
        return kOk;
    }

    Result Play(uint32_t flags) override {
        std::lock_guard<std::mutex> hold(TheMixer().lock);
        if (lost_) return kBufferLost;
        // A stopped buffer that starts again has its gain ramp restarted. The cursor is left where
        // it is, so playback resumes from there.
        if (!playing_) ramp_.started = false;
        playing_ = true;
        looping_ = (flags & kStatusLooping) != 0;
        return kOk;
    }
    Result Stop() override {
        std::lock_guard<std::mutex> hold(TheMixer().lock);
        playing_ = false;
        return kOk;
    }
    Result GetCurrentPosition(uint32_t* play, uint32_t* write) const override {
        std::lock_guard<std::mutex> hold(TheMixer().lock);
        uint64_t frame = cursor_ >> kFracBits;
        if (play) *play = uint32_t(frame * format_.blockAlign);
        // Ahead is 1/50 second of frames at the format's rate, wrapped around the buffer. At 44100
        // Hz with 4-byte frames, a 44100-frame buffer and the cursor at 44000, write is (44000 +
        // 882) % 44100 = 782 frames, which is 3128 bytes.
        if (write) {
            // Writing is safe a little ahead of what the device has taken.
            uint64_t ahead = playing_ ? format_.samplesPerSecond / 50 : 0;
            *write = uint32_t((frame + ahead) % frames_ * format_.blockAlign);
        }
        return kOk;
    }
    Result SetCurrentPosition(uint32_t bytes) override {
        // Bytes() never changes, so the range check needs no lock. The cursor is rounded down to a
        // frame with no fraction: 10 bytes with 4-byte frames gives frame 2.
        if (bytes >= Bytes()) return kInvalidParam;
        std::lock_guard<std::mutex> hold(TheMixer().lock);
        cursor_ = uint64_t(bytes / format_.blockAlign) << kFracBits;
        return kOk;
    }
    Result GetStatus(uint32_t* status) const override {
        std::lock_guard<std::mutex> hold(TheMixer().lock);
        uint32_t s = 0;
        if (playing_) s |= kStatusPlaying;
        // Looping is reported only while the buffer plays.
        if (playing_ && looping_) s |= kStatusLooping;
        if (lost_) s |= kStatusLost;
        *status = s;
        return kOk;
    }
    Result SetVolume(int32_t v) override {
        // The capability is checked before the range, so a buffer without kCapsVolume answers
        // kNoControl even for a bad value.
        if (!(caps_ & kCapsVolume)) return kNoControl;
        if (v < kVolumeMin || v > kVolumeMax) return kInvalidParam;
        std::lock_guard<std::mutex> hold(TheMixer().lock);
        volume_ = v;
        return kOk;
    }
    Result GetVolume(int32_t* v) const override {
        if (!(caps_ & kCapsVolume)) return kNoControl;
        std::lock_guard<std::mutex> hold(TheMixer().lock);
        *v = volume_;
        return kOk;
    }
    Result SetPan(int32_t p) override {
        if (!(caps_ & kCapsPan)) return kNoControl;
        if (p < kPanLeft || p > kPanRight) return kInvalidParam;
        std::lock_guard<std::mutex> hold(TheMixer().lock);
        pan_ = p;
        return kOk;
    }
    Result GetPan(int32_t* p) const override {
        if (!(caps_ & kCapsPan)) return kNoControl;
        std::lock_guard<std::mutex> hold(TheMixer().lock);
        *p = pan_;
        return kOk;
    }
    Result SetFrequency(uint32_t hz) override {
        if (!(caps_ & kCapsFrequency)) return kNoControl;
        if (hz != kFrequencyOriginal && (hz < kFrequencyMin || hz > kFrequencyMax))
            return kInvalidParam;
        std::lock_guard<std::mutex> hold(TheMixer().lock);
        frequency_ = hz;
        return kOk;
    }
    Result GetFrequency(uint32_t* hz) const override {
        if (!(caps_ & kCapsFrequency)) return kNoControl;
        std::lock_guard<std::mutex> hold(TheMixer().lock);
        *hz = frequency_ ? frequency_ : format_.samplesPerSecond;
        return kOk;
    }

    Result Lock(uint32_t offset, uint32_t bytes, LockedSpan& span, bool entire) override {
        std::lock_guard<std::mutex> hold(TheMixer().lock);
        if (lost_) return kBufferLost;
        if (locked_) return kInvalidCall;
        const uint32_t size = Bytes();
        // Whole-buffer locks start at 0. Any span may be as long as the buffer and wrap past its
        // end.
        if (entire || bytes == 0) offset = 0, bytes = size;
        if (offset >= size || bytes > size) return kInvalidParam;
        // Writers fill a staging copy; Unlock moves it in under the mixer's
        // lock, so the mixer never reads half-written bytes.
        lockOffset_ = offset;
        staging_.assign(size_t(bytes), 0);
        // For example, with size 1000, offset 900 and 300 bytes, the first region is 100 bytes
        // from 900 and the second 200 bytes from 0. Staging starts with the current bytes, so
        // parts left unwritten keep their values on Unlock.
        const uint32_t first = std::min(bytes, size - offset);
        std::memcpy(staging_.data(), data_->bytes.data() + offset, first);
        std::memcpy(staging_.data() + first, data_->bytes.data(), bytes - first);
        span = LockedSpan{staging_.data(), first, bytes > first ? staging_.data() + first : nullptr,
                          bytes - first};
        locked_ = true;
        return kOk;
    }
    Result Unlock(const LockedSpan& span) override {
        std::lock_guard<std::mutex> hold(TheMixer().lock);
        // Only the span handed out by Lock is accepted, recognised by its first pointer.
        if (!locked_ || span.first != staging_.data()) return kInvalidParam;
        const uint32_t first = span.firstBytes;
        std::memcpy(data_->bytes.data() + lockOffset_, staging_.data(), first);
        if (span.secondBytes)
            std::memcpy(data_->bytes.data(), staging_.data() + first, span.secondBytes);
        staging_.clear();
        // Freeing the staging memory keeps an unlocked buffer from holding a second copy of its
        // bytes.
        staging_.shrink_to_fit();
        locked_ = false;
        return kOk;
    }
    Result Restore() override {
        std::lock_guard<std::mutex> hold(TheMixer().lock);
        lost_ = false;
        return kOk;
    }
    const WaveFormat& Format() const override { return format_; }
    uint32_t Bytes() const override { return uint32_t(frames_ * format_.blockAlign); }
    Buffer3D* Get3D() override { return spatial_.get(); }

    // ---- the voice (mixer lock held)
    void Lose() override {
        // A lost buffer stops. Play and Lock then return kBufferLost until Restore clears the
        // flag, which leaves the bytes as they were.
        lost_ = true;
        playing_ = false;
    }
    void CommitDeferred() override {
        // Deferred 3D settings come into force only here or through an immediate edit.
        if (spatial_) params_ = pending_;
    }
    void Mix(float* out, size_t frames) override {
        // A zero-frame buffer is never mixed, which also keeps the modulo in MixAs away from zero.
        if (!playing_ || frames_ == 0) return;
        float tl, tr;
        // Gains are worked out once per mixed block from the current settings and handed to the
        // ramp, which gives per-frame factors through L(k) and R(k).
        TargetGains(tl, tr);
        ramp_.Begin(tl, tr);
        const bool s16 = format_.bitsPerSample == 16, stereo = format_.channels == 2;
        // The format picks the template instance once per block, so the sample decoding is not
        // chosen again for each frame.
        if (s16 && stereo)
            MixAs<S16Stereo>(out, frames);
        else if (s16)
            MixAs<S16Mono>(out, frames);
        else if (stereo)
            MixAs<U8Stereo>(out, frames);
        else
            MixAs<U8Mono>(out, frames);
    }

  private:
    friend class Spatial;

    void TargetGains(float& l, float& r) const {
        const float g = GainOfVolume(volume_);
        // 3D buffers ignore pan unless their mode is kMode3DDisable, in which case they pan like
        // plain buffers.
        if (spatial_ && params_.mode != kMode3DDisable) {
            SpatialGains(params_, TheMixer().listener, l, r);
        } else {
            // Pan lowers only the far side. Pan 2000 leaves right at 1 and gives left
            // GainOfVolume(−2000); pan −2000 does the reverse.
            l = pan_ > 0 ? GainOfVolume(-pan_) : 1.0f;
            r = pan_ < 0 ? GainOfVolume(pan_) : 1.0f;
        }
        l *= g, r *= g;
    }

    template <typename Source>
    void MixAs(float* out, size_t frames) {
        const uint8_t* p = data_->bytes.data();
        const uint32_t rate = frequency_ ? frequency_ : format_.samplesPerSecond;
        // step is source frames per output frame in 32.32. For example, a 22050 Hz buffer played
        // by a 44100 Hz mixer gives 2^31, half a frame per output frame.
        const uint64_t step = (uint64_t(rate) << kFracBits) / uint64_t(TheMixer().rate);
        const uint64_t end = uint64_t(frames_) << kFracBits;
        for (size_t k = 0; k < frames; ++k) {
            // The end test comes before each read, so the cursor never reads past the last frame.
            // A one-shot stops, rewinds to 0 and leaves the rest of the block untouched. A loop
            // keeps its overshoot past the end by taking the cursor modulo the length.
            if (cursor_ >= end) {
                if (!looping_) {
                    playing_ = false;
                    cursor_ = 0;
                    return;
                }
                cursor_ %= end;
            }
            const size_t i = size_t(cursor_ >> kFracBits);
            const float t = float(cursor_ & kFracMask) * (1.0f / 4294967296.0f);
            float l0, r0, l1 = 0, r1 = 0;
            Source::Get(p, i, l0, r0);
            // The neighbour past the last frame is the first one when looping
            // (no click at the seam) and silence otherwise.
            if (i + 1 < frames_)
                Source::Get(p, i + 1, l1, r1);
            else if (looping_)
                Source::Get(p, 0, l1, r1);
            // Output is added, interleaved left then right, so every voice sums into the same
            // block. t is the fraction of the way from frame i to frame i + 1.
            out[2 * k] += (l0 + (l1 - l0) * t) * ramp_.L(k);
            out[2 * k + 1] += (r0 + (r1 - r0) * t) * ramp_.R(k);
            cursor_ += step;
        }
    }

    std::shared_ptr<SampleData> data_;
    WaveFormat format_;
    uint32_t caps_;
    size_t frames_;
    std::unique_ptr<Spatial> spatial_;

    // Guarded by the mixer's lock.
    bool playing_ = false, looping_ = false, lost_ = false, locked_ = false;
    uint64_t cursor_ = 0;
    int32_t volume_ = 0, pan_ = 0;
    uint32_t frequency_ = kFrequencyOriginal;
    // params_ is what the mixer uses. pending_ collects every edit and is copied over by an
    // immediate edit or by CommitDeferred.
    Params3D params_, pending_;
    GainRamp ramp_;
    // staging_ and lockOffset_ matter only between Lock and Unlock.
    std::vector<uint8_t> staging_;
    uint32_t lockOffset_ = 0;
};

template <typename Change>
Result Spatial::Edit(Apply apply, Change change) {
    std::lock_guard<std::mutex> hold(TheMixer().lock);
    change(owner_->pending_);
    // An immediate edit copies the whole pending set, so it also brings into force any earlier
    // deferred changes of this buffer.
    if (apply == kImmediate) owner_->params_ = owner_->pending_;
    return kOk;
}

Result Spatial::SetPosition(float x, float y, float z, Apply apply) {
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z)) return kInvalidParam;
    return Edit(apply, [&](Params3D& p) { p.position = {x, y, z}; });
}
Result Spatial::SetMinDistance(float d, Apply apply) {
    // Written as !(d > 0) so that NaN is refused as well.
    if (!(d > 0) || !std::isfinite(d)) return kInvalidParam;
    return Edit(apply, [&](Params3D& p) { p.minDistance = d; });
}
Result Spatial::SetMaxDistance(float d, Apply apply) {
    if (!(d > 0) || !std::isfinite(d)) return kInvalidParam;
    return Edit(apply, [&](Params3D& p) { p.maxDistance = d; });
}
Result Spatial::SetMode(uint32_t mode, Apply apply) {
    if (mode > kMode3DDisable) return kInvalidParam;
    return Edit(apply, [&](Params3D& p) { p.mode = mode; });
}
Result Spatial::GetAllParameters(Params3D& out) const {
    std::lock_guard<std::mutex> hold(TheMixer().lock);
    out = owner_->params_;
    return kOk;
}
Result Spatial::SetAllParameters(const Params3D& in, Apply apply) {
    if (!(in.minDistance > 0) || !(in.maxDistance > 0) || in.mode > kMode3DDisable)
        return kInvalidParam;
    return Edit(apply, [&](Params3D& p) { p = in; });
}

bool PlayableFormat(const WaveFormat& f, uint32_t caps) {
    // The block align must be exactly one frame; for example, 16-bit stereo needs 4. 3D buffers
    // must be mono.
    return f.tag == kFormatPcm && (f.bitsPerSample == 8 || f.bitsPerSample == 16) &&
           f.channels >= 1 && f.channels <= 2 && f.samplesPerSecond >= 100 &&
           f.samplesPerSecond <= 200000 && f.blockAlign == f.channels * f.bitsPerSample / 8 &&
           !((caps & kCaps3D) && f.channels != 1);
}

}  // namespace

Result Buffer::Create(const BufferDesc& desc, std::unique_ptr<Buffer>& out) {
    if (!DeviceOpen()) return kNoDevice;
    // The format is checked before the size, so blockAlign, being one whole frame, is at least 1
    // when it is used as a divisor.
    if (!PlayableFormat(desc.format, desc.caps)) return kBadFormat;
    if (desc.bytes == 0 || desc.bytes % desc.format.blockAlign != 0) return kInvalidParam;
    try {
        auto data = std::make_shared<SampleData>();
        // Silence: 0x80 for 8-bit samples, 0 for 16-bit ones.
        data->bytes.assign(desc.bytes, desc.format.bitsPerSample == 8 ? 0x80 : 0);
        // The buffer keeps a format rebuilt by PcmFormat from the rate, bits and channels, so the
        // caller's extra bytes are not kept and the derived fields are recomputed.
        out =
            std::make_unique<PcmBuffer>(std::move(data),
                                        PcmFormat(desc.format.samplesPerSecond,
                                                  desc.format.bitsPerSample, desc.format.channels),
                                        desc.caps);
    } catch (const std::bad_alloc&) { return kOutOfMemory; }
    return kOk;
}

}  // namespace nk::audio
