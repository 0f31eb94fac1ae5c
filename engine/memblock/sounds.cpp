// Sounds to and from blocks: the seven fields of the PCM format, then the samples.
#include <cstring>

#include "engine/core/bank.h"
#include "engine/memblock/layouts.h"
#include "engine/memblock/memblock.h"
#include "engine/memblock/state.h"
#include "engine/sound/services.h"

namespace nk {

using namespace memblock;

void MakeMemblockFromSound(int memblock, int sound) {
    if (!InRange(memblock)) return;
    if (!ValidNumber(sound)) return Error(kSoundNumberOutOfRange);
    int bitsPerSecond = 0, samples = 0, seconds = 0;
    uint8_t* data = nullptr;
    uint32_t bytes = 0;
    sound::PcmFormat format;
    sound::SoundToMemory(sound, &bitsPerSecond, &samples, &seconds, &data, &bytes, 1, &format);
    if (!data) return Error(kNoSuchSound);
    if (uint8_t* block = Replace(memblock, kSoundHeaderBytes + int64_t{bytes})) {
        WriteSoundHeader(block, format);
        std::memcpy(block + kSoundHeaderBytes, data, bytes);
    } else {
        Error(kNoMemory);
    }
    sound::SoundToMemory(sound, nullptr, nullptr, nullptr, &data, nullptr, 0, nullptr);
}

void MakeSoundFromMemblock(int sound, int memblock) {
    if (!ValidNumber(sound)) return Error(kSoundNumberOutOfRange);
    Block* b = Target(memblock);
    if (!b) return;
    SoundLayout layout;
    if (!ReadSoundLayout(b->data, b->size, layout)) return Error(kOutsideBlock);
    sound::MemoryToSound(sound, layout.body, uint32_t(layout.bodyBytes), layout.format);
}

}  // namespace nk
