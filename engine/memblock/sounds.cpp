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
    const uint8_t* data = nullptr;
    uint32_t bytes = 0;
    sound::PcmFormat format;
    if (!sound::SoundData(sound, &data, &bytes, &format)) return Error(kNoSuchSound);
    // The 28 header bytes are added in 64 bits, so a sound near 4 GB cannot wrap the size; a total
    // past 2^31 - 1 fails in Replace and reports 5104.
    uint8_t* block = Reserve(memblock, kSoundHeaderBytes + int64_t{bytes});
    if (!block) return Error(kNoMemory);
    WriteSoundHeader(block, format);
    std::memcpy(block + kSoundHeaderBytes, data, bytes);
}

void MakeSoundFromMemblock(int sound, int memblock) {
    if (!ValidNumber(sound)) return Error(kSoundNumberOutOfRange);
    Block* b = Target(memblock);
    if (!b) return;
    SoundLayout layout;
    // A wrong format, a short header or a body without a whole frame all report the same code,
    // 5105.
    if (!ReadSoundLayout(b->data, b->size, layout)) return Error(kOutsideBlock);
    // The cast keeps every value, because ReadSoundLayout refuses bodies beyond the uint32_t
    // range.
    sound::MemoryToSound(sound, layout.body, uint32_t(layout.bodyBytes), layout.format);
}

}  // namespace nk
