// The buffer object of a sound: its buffers, filled from the PCM data.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/platform/os/clock.h"
#include "engine/sound/state.h"

namespace nk::sound {
namespace {

// The line a failed conversion shows, by where it failed.
const char* ConversionFailureLine(audio::ConvertError e) {
    // Turns each conversion error into the line the loader prints; kNone gives null, and the
    // loader prints only when it gets a non-null line, so success prints nothing.
    switch (e) {
        case audio::ConvertError::kNoSuggestion: return "acmFormatSuggest() failed!";
        case audio::ConvertError::kBadSourceFormat:
            return "acmFormatSuggest(): At least one parameter is invalid!";
        case audio::ConvertError::kCannotOpen:
            return "acmStreamOpen(): The requested operation cannot be performed!";
        case audio::ConvertError::kTooLarge: return "acmStreamSize() failed!";
        case audio::ConvertError::kNoMemory: return "malloc() failed!";
        case audio::ConvertError::kDecodeFailed: return "acmStreamConvert() failed!";
        case audio::ConvertError::kNone: break;
    }
    return nullptr;
}

// A lost buffer is restored (the device may report it lost again for a
// while, so we retry for up to a second) and must then be refilled.
constexpr int kRestoreTries = 100;
constexpr uint32_t kRestoreRetryMs = 10;

}  // namespace

std::unique_ptr<SoundBuffers> SoundBuffers::Create(audio::WaveData wave, uint32_t caps,
                                                   int bufferCount, const char** failure) {
    // Data that is not PCM is converted first. On failure no buffer is made, and the reason is
    // written only when the caller passed a failure pointer.
    if (audio::NeedsConversion(wave.format)) {
        audio::WaveFormat pcmFormat;
        std::vector<uint8_t> pcm;
        audio::ConvertError e = audio::ConvertToPcm(wave.format, wave.data.data(), wave.data.size(),
                                                    pcmFormat, pcm, wave.frames);
        if (e != audio::ConvertError::kNone) {
            if (failure) *failure = ConversionFailureLine(e);
            return nullptr;
        }
        wave.format = std::move(pcmFormat);
        wave.data = std::move(pcm);
    }
    // The buffer holds whole frames only.
    const uint32_t align = wave.format.blockAlign ? wave.format.blockAlign : 1;
    // Trailing bytes of a partial frame are dropped: for example, 1001 bytes with a blockAlign of
    // 4 keep 1000. A blockAlign of 0 counts as 1, so the modulo never divides by zero.
    const uint32_t size = uint32_t(wave.data.size() - wave.data.size() % align);
    wave.data.resize(size);

    auto s = std::make_unique<SoundBuffers>();
    audio::BufferDesc desc;
    desc.caps = caps;
    desc.bytes = size;
    desc.format = wave.format;
    std::unique_ptr<audio::Buffer> first;
    // Only the first buffer is made from the description; every other one is a duplicate of
    // buffers[0]. Any failure returns null, and the half-built object is freed by its unique_ptr.
    if (!audio::Succeeded(audio::Buffer::Create(desc, first))) return nullptr;
    s->buffers.push_back(std::move(first));
    for (int i = 1; i < bufferCount; ++i) {
        std::unique_ptr<audio::Buffer> dup;
        if (!audio::Succeeded(s->buffers[0]->Duplicate(dup))) return nullptr;
        s->buffers.push_back(std::move(dup));
    }
    s->bufferSize = size;
    s->format = wave.format;
    // The PCM bytes move into a shared read-only vector, so Duplicate can share them instead of
    // copying.
    s->dataCopy = std::make_shared<const std::vector<uint8_t>>(std::move(wave.data));
    // Only the first buffer gets a Fill here; when bufferCount is above 1, the duplicates get no
    // Fill call of their own.
    s->Fill(*s->buffers[0]);
    s->Rewind();
    return s;
}

std::unique_ptr<SoundBuffers> SoundBuffers::Duplicate() const {
    auto s = std::make_unique<SoundBuffers>();
    for (const auto& b : buffers) {
        std::unique_ptr<audio::Buffer> dup;
        if (!audio::Succeeded(b->Duplicate(dup))) return nullptr;
        s->buffers.push_back(std::move(dup));
    }
    // The copy shares this object's data vector. sharesWaveSource is set only on copies made here,
    // and unlike Create, nothing is filled or rewound.
    s->dataCopy = dataCopy;
    s->bufferSize = bufferSize;
    s->format = format;
    s->sharesWaveSource = true;
    return s;
}

// A lost buffer is restored before the lock. The PCM data is written from offset 0 and the rest of
// the first locked region is padded with silence: 0x80 for 8-bit samples, 0 otherwise. For
// example, 1000 bytes in a 1024-byte region leave 24 bytes of silence. If the lock fails, nothing
// is written.
void SoundBuffers::Fill(audio::Buffer& b) const {
    uint32_t status = 0;
    b.GetStatus(&status);
    if (status & audio::kStatusLost) b.Restore();
    audio::LockedSpan span;
    if (!audio::Succeeded(b.Lock(0, 0, span, true))) return;
    const uint8_t silence = format.bitsPerSample == 8 ? 0x80 : 0;
    // A null or empty data copy gives have = 0, so the region is all silence. The min keeps the
    // memcpy inside the locked region.
    const size_t have = dataCopy ? std::min<size_t>(dataCopy->size(), span.firstBytes) : 0;
    if (have) std::memcpy(span.first, dataCopy->data(), have);
    std::memset(span.first + have, silence, span.firstBytes - have);
    b.Unlock(span);
}

// The first buffer that is not playing is used. When all are playing, a random one (rand modulo
// the count) is taken over, so buffers must not be empty.
void SoundBuffers::Play(bool loop) {
    audio::Buffer* chosen = nullptr;
    for (auto& b : buffers) {
        uint32_t status = 0;
        b->GetStatus(&status);
        if (!(status & audio::kStatusPlaying)) {
            chosen = b.get();
            break;
        }
    }
    if (!chosen) chosen = buffers[size_t(std::rand()) % buffers.size()].get();

    uint32_t status = 0;
    chosen->GetStatus(&status);
    // A lost buffer has lost its contents, so it is refilled after the restore attempts, whether
    // or not one of them succeeded.
    if (status & audio::kStatusLost) {
        for (int i = 0; i < kRestoreTries; ++i) {
            chosen->Restore();
            chosen->GetStatus(&status);
            if (!(status & audio::kStatusLost)) break;
            os::Sleep(kRestoreRetryMs);
        }
        Fill(*chosen);
    }
    chosen->Play(loop ? uint32_t(audio::kStatusLooping) : 0u);
}

// Stops every buffer but leaves positions as they are; Rewind then puts each back at 0 without
// stopping it.
void SoundBuffers::Stop() {
    for (auto& b : buffers) b->Stop();
}

void SoundBuffers::Rewind() {
    for (auto& b : buffers) b->SetCurrentPosition(0);
}

}  // namespace nk::sound
