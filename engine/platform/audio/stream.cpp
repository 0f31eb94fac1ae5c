// Streams: voices fed by a source at its own rate, resampled on the way in.
#include <cmath>

#include "engine/platform/audio/mixer.h"

namespace nk::audio {
namespace {

using detail::GainRamp;
using detail::TheMixer;

// Registers with the mixer on construction and leaves on destruction. Remove takes the mixer's
// lock, so destruction waits for any mix in progress.
class StreamVoice final : public Stream, public detail::Voice {
  public:
    StreamVoice(uint32_t rate, StreamSource* source) : sourceRate_(rate), source_(source) {
        TheMixer().Add(this);
    }
    ~StreamVoice() override { TheMixer().Remove(this); }

    Result Start() override {
        return Set([&] { running_ = true; });
    }
    Result Pause() override {
        return Set([&] { running_ = false; });
    }
    bool Running() const override {
        std::lock_guard<std::mutex> hold(TheMixer().lock);
        return running_;
    }
    Result Flush() override {
        // Drops held source frames and the interpolation state. Setting primed_ to false makes the
        // next Mix read two fresh frames. The source itself is not touched.
        return Set([&] {
            held_ = 0, next_ = 0;
            a_[0] = a_[1] = b_[0] = b_[1] = 0;
            frac_ = 0;
            primed_ = false;
        });
    }
    Result SetVolume(int32_t v) override {
        if (v < kVolumeMin || v > kVolumeMax) return kInvalidParam;
        return Set([&] { volume_ = v; });
    }
    Result SetRate(double rate) override {
        if (!(rate > 0 && rate <= 8)) return kInvalidParam;
        return Set([&] { rate_ = rate; });
    }

    void Mix(float* out, size_t frames) override {
        if (!running_) return;
        const float g = GainOfVolume(volume_);
        ramp_.Begin(g, g);
        if (!primed_) {
            NextFrame(a_);
            NextFrame(b_);
            primed_ = true;
        }
        // Source frames per output frame. Example: a 22050 Hz source at rate 1 on a 44100 Hz mixer
        // steps 0.5, so each source frame spans two output frames. Mix runs only while the mixer
        // rate is nonzero.
        const double step = double(sourceRate_) * rate_ / TheMixer().rate;
        for (size_t k = 0; k < frames; ++k) {
            const float t = float(frac_);
            // Linear interpolation between a_ and b_ at frac_, times the ramped gain.
            out[2 * k] += (a_[0] + (b_[0] - a_[0]) * t) * ramp_.L(k);
            out[2 * k + 1] += (a_[1] + (b_[1] - a_[1]) * t) * ramp_.R(k);
            frac_ += step;
            // A while rather than an if, because a step above 1 (say 2.5) consumes two or three
            // source frames per output frame.
            while (frac_ >= 1.0) {
                frac_ -= 1.0;
                a_[0] = b_[0], a_[1] = b_[1];
                NextFrame(b_);
            }
        }
    }

  private:
    template <typename F>
    Result Set(F f) {
        std::lock_guard<std::mutex> hold(TheMixer().lock);
        f();
        return kOk;
    }

    // The next source frame; silence when the source has nothing yet.
    void NextFrame(float* f) {
        if (next_ == held_) {
            held_ = source_->Read(block_, kBlock);
            // The clamp keeps reads within block_ when a source reports more frames than it was
            // asked for.
            if (held_ > kBlock) held_ = kBlock;
            next_ = 0;
            // An empty source gives silence for this frame and is asked again on the next.
            if (held_ == 0) {
                f[0] = f[1] = 0;
                return;
            }
        }
        f[0] = block_[2 * next_];
        f[1] = block_[2 * next_ + 1];
        ++next_;
    }

    static constexpr size_t kBlock = 256;
    const uint32_t sourceRate_;
    StreamSource* const source_;
    // Guarded by the mixer's lock.
    bool running_ = false, primed_ = false;
    int32_t volume_ = 0;
    double rate_ = 1.0, frac_ = 0;
    float a_[2] = {0, 0}, b_[2] = {0, 0};
    float block_[2 * kBlock];
    size_t held_ = 0, next_ = 0;
    GainRamp ramp_;
};

}  // namespace

Result Stream::Create(uint32_t sourceRate, StreamSource* source, std::unique_ptr<Stream>& out) {
    if (!DeviceOpen()) return kNoDevice;
    // Needs an open device, and source rates outside 100 to 200000 Hz are refused.
    if (!source || sourceRate < 100 || sourceRate > 200000) return kInvalidParam;
    out = std::make_unique<StreamVoice>(sourceRate, source);
    return kOk;
}

}  // namespace nk::audio
