// Bitmaps and images to and from blocks: width, height, depth, then the packed rows.
#include <cstring>

#include "engine/bitmap/services.h"
#include "engine/core/bank.h"
#include "engine/image/services.h"
#include "engine/memblock/layouts.h"
#include "engine/memblock/memblock.h"
#include "engine/memblock/state.h"

namespace nk {
namespace memblock {
namespace {

// Writes the header and the rows into a new block at number; 5104 when it cannot be had.
void Store(int number, int width, int height, int depth, const uint8_t* rows, int64_t bytes) {
    // Reserve may reuse the slot's block without zeroing it; the header and the bytes of rows
    // written after it cover every byte the block reports. On failure the slot is left empty.
    uint8_t* block = Reserve(number, kPictureHeaderBytes + bytes);
    if (!block) return Error(kNoMemory);
    WritePictureHeader(block, width, height, depth);
    std::memcpy(block + kPictureHeaderBytes, rows, size_t(bytes));
}

// The picture a block holds; 5103 or 5105 reported when there is none.
bool ReadPicture(int memblock, PictureLayout& out) {
    Block* b = Target(memblock);
    if (!b) return false;
    if (ReadPictureLayout(b->data, b->size, out)) return true;
    Error(kOutsideBlock);
    return false;
}

}  // namespace
}  // namespace memblock

using namespace memblock;

void MakeMemblockFromBitmap(int memblock, int bitmap) {
    if (!InRange(memblock)) return;
    if (!ValidNumber(bitmap, 0)) return Error(kBitmapNumberOutOfRange);
    uint8_t* rows = nullptr;
    int width = 0, height = 0, depth = 0, bytes = 0;
    if (!bitmap::BitmapToMemory(bitmap, &rows, &width, &height, &depth, &bytes, 1))
        return Error(kNoSuchBitmap);
    Store(memblock, width, height, depth, rows, bytes);
    // This call, with 0 as its last argument, follows Store on every path after a successful first
    // call, even when Store reported 5104.
    bitmap::BitmapToMemory(bitmap, &rows, nullptr, nullptr, nullptr, nullptr, 0);
}

void MakeBitmapFromMemblock(int bitmap, int memblock) {
    // The bitmap number is checked before the block, so a bad bitmap number reports 1001 alone.
    if (!ValidNumber(bitmap, 0)) return Error(kBitmapNumberOutOfRange);
    PictureLayout picture;
    if (!ReadPicture(memblock, picture)) return;
    bitmap::MemoryToBitmap(picture.depth, bitmap, picture.width, picture.height, picture.body,
                           picture.bodyBytes);
}

void MakeMemblockFromImage(int memblock, int image) {
    if (!InRange(memblock)) return;
    if (!ValidNumber(image)) return Error(kImageNumberOutOfRange);
    int width = 0, height = 0, depth = 0;
    if (!image::PackedImageSize(image, &width, &height, &depth)) return Error(kNoSuchImage);
    // A size below 1 is reported as 507, not as 5104.
    if (width < 1 || height < 1) return Error(kImageNotLocked);
    // The rows go straight into the block.
    const int64_t bytes = int64_t{width} * height * depth / 8;
    uint8_t* block = Reserve(memblock, kPictureHeaderBytes + bytes);
    if (!block) return Error(kNoMemory);
    WritePictureHeader(block, width, height, depth);
    if (image::CopyPackedImage(image, block + kPictureHeaderBytes)) return;
    // A failed copy empties the slot, discarding even a block that Reserve reused, so no header is
    // left without its rows.
    Free(State().blocks[memblock]);
    Error(kImageNotLocked);
}

void MakeImageFromMemblock(int image, int memblock) {
    if (!ValidNumber(image)) return Error(kImageNumberOutOfRange);
    PictureLayout picture;
    if (!ReadPicture(memblock, picture)) return;
    image::MemoryToImage(image, picture.width, picture.height, picture.depth, picture.body);
}

}  // namespace nk
