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
    uint8_t* block = Replace(number, kPictureHeaderBytes + bytes);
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
    bitmap::BitmapToMemory(bitmap, &rows, nullptr, nullptr, nullptr, nullptr, 0);
}

void MakeBitmapFromMemblock(int bitmap, int memblock) {
    if (!ValidNumber(bitmap, 0)) return Error(kBitmapNumberOutOfRange);
    PictureLayout picture;
    if (!ReadPicture(memblock, picture)) return;
    bitmap::MemoryToBitmap(picture.depth, bitmap, picture.width, picture.height, picture.body,
                           picture.bodyBytes);
}

void MakeMemblockFromImage(int memblock, int image) {
    if (!InRange(memblock)) return;
    if (!ValidNumber(image)) return Error(kImageNumberOutOfRange);
    if (!image::ImageExistQuiet(image)) return Error(kNoSuchImage);
    int width = 0, height = 0, depth = 0;
    uint8_t* rows = nullptr;
    uint32_t bytes = 0;
    image::ImageToMemory(image, &width, &height, &depth, &rows, &bytes, 1);
    if (!rows) return Error(kImageNotLocked);
    Store(memblock, width, height, depth, rows, bytes);
    image::ImageToMemory(image, nullptr, nullptr, nullptr, &rows, nullptr, 0);
}

void MakeImageFromMemblock(int image, int memblock) {
    if (!ValidNumber(image)) return Error(kImageNumberOutOfRange);
    PictureLayout picture;
    if (!ReadPicture(memblock, picture)) return;
    image::MemoryToImage(image, picture.width, picture.height, picture.depth, picture.body);
}

}  // namespace nk
