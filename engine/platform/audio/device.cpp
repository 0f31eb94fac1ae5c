// The output device: SDL audio pulling the mixer, or an offline device that
// tests pull themselves.
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/platform/audio/mixer.h"
#include "engine/platform/audio/testing.h"

namespace nk::audio {
namespace detail {

// Never destroyed: the device's thread and the banks' records may still
// reach it while the program's statics are torn down at exit.
Mixer& TheMixer() {
    static Mixer* mixer = new Mixer;
    return *mixer;
}

// Voices add into out, so it is zeroed first. While rate is 0 (no device open), the output stays
// silent and no voice advances.
void Mixer::MixLocked(float* out, size_t frames) {
    std::memset(out, 0, frames * 2 * sizeof(float));
    if (rate == 0) return;
    for (Voice* v : voices) v->Mix(out, frames);
}

// Add and Remove take the lock so the voice list never changes during a mix. Remove drops every
// copy of the pointer and ignores one not in the list.
void Mixer::Add(Voice* v) {
    std::lock_guard<std::mutex> hold(lock);
    voices.push_back(v);
}

void Mixer::Remove(Voice* v) {
    std::lock_guard<std::mutex> hold(lock);
    voices.erase(std::remove(voices.begin(), voices.end(), v), voices.end());
}

}  // namespace detail

namespace {

// Shared by every open and close. references counts OpenDevice and OpenOfflineDevice calls not yet
// matched by CloseDevice.
struct DeviceState {
    int references = 0;
    bool offline = false;
    SDL_AudioDeviceID sdlDevice = 0;
    WaveFormat primary = PcmFormat(22050, 16, 2);
};
DeviceState gDevice;

// len is in bytes and each stereo frame is two floats, so 8192 bytes make 1024 frames.
void Callback(void*, Uint8* stream, int len) {
    auto& m = detail::TheMixer();
    std::lock_guard<std::mutex> hold(m.lock);
    m.MixLocked(reinterpret_cast<float*>(stream), size_t(len) / (2 * sizeof(float)));
}

// Opens SDL audio with the driver in force; false when that driver has no device.
bool OpenSdl() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    SDL_AudioSpec want{}, have{};
    want.freq = 44100;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = Callback;
    // The device may pick another rate. The mixer takes have.freq, so streams resample to the rate
    // actually played.
    gDevice.sdlDevice =
        SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (gDevice.sdlDevice == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    detail::TheMixer().rate = have.freq;
    return true;
}

}  // namespace

float GainOfVolume(int32_t hundredthsDb) {
    if (hundredthsDb <= kVolumeMin) return 0.0f;
    if (hundredthsDb >= 0) return 1.0f;
    // Converts hundredths of a decibel to amplitude as 10^(h/2000). Example: -600 gives 10^-0.3,
    // about 0.50. Anything at or below kVolumeMin is full silence, and positive values give 1.
    return float(std::pow(10.0, hundredthsDb / 2000.0));
}

bool OpenDevice() {
    // A second open only counts a reference, whatever driver or offline mode the first open chose.
    if (gDevice.references > 0) {
        ++gDevice.references;
        return true;
    }
    // No sound card is no reason to stop the program: the silent driver keeps
    // every buffer and cursor working.
    if (!OpenSdl()) {
        // The hint stays set, so later opens in this process also use the dummy driver.
        SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
        if (!OpenSdl()) return false;
    }
    gDevice.offline = false;
    gDevice.references = 1;
    SDL_PauseAudioDevice(gDevice.sdlDevice, 0);
    return true;
}

bool OpenOfflineDevice(int rate) {
    if (gDevice.references > 0) {
        ++gDevice.references;
        return true;
    }
    // Only the first open checks the rate. The mixer rate is written under its lock because voices
    // read it while mixing.
    if (rate < 8000 || rate > 192000) return false;
    std::lock_guard<std::mutex> hold(detail::TheMixer().lock);
    detail::TheMixer().rate = rate;
    gDevice.offline = true;
    gDevice.references = 1;
    return true;
}

void CloseDevice() {
    // A close with no open device is ignored, and only the last reference tears down.
    if (gDevice.references == 0 || --gDevice.references > 0) return;
    if (gDevice.sdlDevice) {
        // The SDL device closes before rate is cleared, so its callback has finished mixing by
        // then.
        SDL_CloseAudioDevice(gDevice.sdlDevice);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        gDevice.sdlDevice = 0;
    }
    std::lock_guard<std::mutex> hold(detail::TheMixer().lock);
    detail::TheMixer().rate = 0;
    gDevice.offline = false;
}

bool DeviceOpen() { return gDevice.references > 0; }
bool DeviceOffline() { return gDevice.references > 0 && gDevice.offline; }
int DeviceRate() { return gDevice.references > 0 ? detail::TheMixer().rate : 0; }

Result SetPrimaryFormat(const WaveFormat& format) {
    if (!DeviceOpen()) return kNoDevice;
    if (format.tag != kFormatPcm || (format.bitsPerSample != 8 && format.bitsPerSample != 16) ||
        format.channels < 1 || format.channels > 2 || format.samplesPerSecond < 100 ||
        format.samplesPerSecond > 200000)
        return kBadFormat;
    // Only rate, bits and channels are kept, because the format is rebuilt through PcmFormat from
    // those three.
    gDevice.primary = PcmFormat(format.samplesPerSecond, format.bitsPerSample, format.channels);
    return kOk;
}

WaveFormat PrimaryFormat() { return gDevice.primary; }

Result Render(float* out, size_t frames) {
    // Without an offline device the caller still gets silence. kInvalidCall tells a live device
    // apart from kNoDevice.
    if (!DeviceOffline()) {
        std::memset(out, 0, frames * 2 * sizeof(float));
        return DeviceOpen() ? kInvalidCall : kNoDevice;
    }
    auto& m = detail::TheMixer();
    std::lock_guard<std::mutex> hold(m.lock);
    m.MixLocked(out, frames);
    return kOk;
}

void LoseAllBuffers() {
    auto& m = detail::TheMixer();
    std::lock_guard<std::mutex> hold(m.lock);
    for (detail::Voice* v : m.voices) v->Lose();
}

}  // namespace nk::audio
