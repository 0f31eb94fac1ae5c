// Recording through SDL audio capture, or silence on the os clock when there is no input.
#include "engine/platform/audio/capture.h"

#include <SDL.h>

#include <algorithm>
#include <mutex>

#include "engine/platform/os/clock.h"

namespace nk::audio {
namespace {

// Recordings are 22050 Hz mono 16-bit, so each frame is one two-byte sample; CaptureFormat reports
// the same figures.
constexpr uint32_t kRate = 22050;
constexpr uint32_t kFrameBytes = 2;

// Frames in a duration, reckoned in 64 bits (a duration of 2^32 ms is 95 million frames).
uint32_t FramesIn(uint64_t milliseconds) {
    // The cap keeps the byte count (frames times kFrameBytes) within 32 bits. Example: 1000 ms
    // gives 1000 * 22050 / 1000 = 22050 frames.
    return uint32_t(std::min<uint64_t>(milliseconds * kRate / 1000, UINT32_MAX / kFrameBytes));
}

// Gather runs on SDL's capture thread and appends into samples_, while Frames reads it from the
// caller's thread, so both hold lock_.
class DeviceCapture final : public Capture {
  public:
    // limit_ is in bytes, so 22050 frames give a limit of 44100 bytes.
    explicit DeviceCapture(uint32_t limitFrames) : limit_(size_t(limitFrames) * kFrameBytes) {}
    ~DeviceCapture() override { Close(); }

    // False when the driver in force has no input device.
    bool Open() {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
        SDL_AudioSpec want{}, have{};
        want.freq = kRate;
        want.format = AUDIO_S16LSB;
        want.channels = 1;
        want.samples = 1024;
        want.callback = Gather;
        want.userdata = this;
        // No changes allowed: SDL converts whatever the device records to this format.
        device_ = SDL_OpenAudioDevice(nullptr, 1, &want, &have, 0);
        if (device_ == 0) {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return false;
        }
        // Reserving up front spares reallocation on the capture thread. The reservation is capped
        // at 16 MiB however long the limit is.
        samples_.reserve(std::min<size_t>(limit_, size_t(1) << 24));
        SDL_PauseAudioDevice(device_, 0);
        return true;
    }

    std::vector<uint8_t> Stop() override {
        // Closing first stops Gather, so samples_ is no longer written while it is copied out.
        Close();
        return samples_;
    }
    uint32_t Frames() const override {
        std::lock_guard<std::mutex> hold(lock_);
        return uint32_t(samples_.size() / kFrameBytes);
    }

  private:
    static void Gather(void* self, Uint8* stream, int length) {
        auto* c = static_cast<DeviceCapture*>(self);
        std::lock_guard<std::mutex> hold(c->lock_);
        // Once samples_ reaches limit_, room is zero and further data is dropped.
        const size_t room = c->limit_ - c->samples_.size();
        c->samples_.insert(c->samples_.end(), stream,
                           stream + std::min<size_t>(room, size_t(length)));
    }
    void Close() {
        if (device_ == 0) return;
        SDL_CloseAudioDevice(device_);  // waits for the capture thread
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        device_ = 0;
    }

    const size_t limit_;
    SDL_AudioDeviceID device_ = 0;
    mutable std::mutex lock_;
    std::vector<uint8_t> samples_;
};

// Gathers nothing: the frame count is the elapsed os clock time, converted by FramesIn and capped
// at the limit.
class SilentCapture final : public Capture {
  public:
    explicit SilentCapture(uint32_t limitFrames)
        : limit_(limitFrames), start_(os::Milliseconds()) {}

    std::vector<uint8_t> Stop() override {
        // The first Stop freezes the count, so later Stop and Frames calls report the same length.
        // The zero bytes are silence in signed 16-bit.
        if (!stopped_) frames_ = Frames(), stopped_ = true;
        return std::vector<uint8_t>(size_t(frames_) * kFrameBytes, 0);
    }
    uint32_t Frames() const override {
        if (stopped_) return frames_;
        return std::min(limit_, FramesIn(uint32_t(os::Milliseconds() - start_)));
    }

  private:
    const uint32_t limit_;
    const uint32_t start_;
    bool stopped_ = false;
    uint32_t frames_ = 0;
};

}  // namespace

WaveFormat CaptureFormat() { return PcmFormat(kRate, 16, 1); }

std::unique_ptr<Capture> Capture::Start(uint32_t milliseconds) {
    // Both kinds share the frame limit, and the silent one is used only when Open fails.
    const uint32_t frames = FramesIn(milliseconds);
    auto device = std::make_unique<DeviceCapture>(frames);
    if (device->Open()) return device;
    return std::make_unique<SilentCapture>(frames);
}

}  // namespace nk::audio
