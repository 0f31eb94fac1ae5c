// Pixel formats: sizes, and conversion of rows to and from 32-bit ARGB words
// (0xAARRGGBB). Formats without alpha read as alpha 255; A8 reads as black with its
// alpha; L8 reads as grey. Used by the device for sampling, copies and present, and
// by the picture layer for loading and saving.
#pragma once
#include <cstdint>

#include "engine/platform/render/codes.h"

namespace nk::render {

uint32_t BytesPerPixel(
    Format format);  // 0 for DXT, depth-only and unknown formats count as their size
uint32_t BlockBytes(Format format);  // bytes of one 4x4 block of a DXT format, else 0
bool IsCompressed(Format format);
bool IsDepthFormat(Format format);
bool HasStencil(Format format);
// Colour formats the device can read and write (render targets, textures, copies).
bool IsColorFormat(Format format);
// Bytes of one row of `width` pixels (of blocks of 4 rows for DXT).
uint32_t RowBytes(Format format, uint32_t width);
// Number of rows of storage (height for plain formats, blocks for DXT).
uint32_t StorageRows(Format format, uint32_t height);

// Reads `count` pixels of a colour format into ARGB words. False for formats it
// cannot read (DXT: use DecodeBlock).
bool ReadRowArgb(Format format, const uint8_t* src, uint32_t* dst, uint32_t count);
// Writes `count` ARGB words as pixels of a colour format (channels truncated to the
// format's bits). False for formats it cannot write.
bool WriteRowArgb(Format format, const uint32_t* src, uint8_t* dst, uint32_t count);
// Decodes one 4x4 block of DXT1..DXT5 into 16 ARGB words, row by row. DXT2 and DXT4
// hold premultiplied colour; it is returned as stored.
void DecodeBlock(Format format, const uint8_t* block, uint32_t out[16]);
// Decodes a whole DXT surface (pitch = bytes per block row) into width x height ARGB.
void DecodeCompressed(Format format, const uint8_t* src, int32_t pitch, uint32_t width,
                      uint32_t height, uint32_t* dst, uint32_t dstPitchWords);

}  // namespace nk::render
