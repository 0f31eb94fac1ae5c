// Memory blocks: numbered blocks of zeroed bytes (1 to 257) read and written by
// byte, word, dword and float, copied, and converted to and from bitmaps, images,
// sounds, meshes and arrays. The conversions' layouts are what files and network
// messages carry (engine/memblock/services.h).
//
// Errors: 5101 number outside 1..257, 5102 block exists, 5103 no such block, 5104 no
// memory, 5105 position, range or header outside the block, 5106 size below 1, 5107
// byte value outside 0..255, 5108 word value outside 0..65535. Conversions also raise
// the other bank's codes: 1001, 1002 bitmaps; 501, 502, 507 images; 3001, 3004 sounds;
// 7001, 7003 meshes; 109 no array, 53 no elements, 54 text array.
#pragma once
#include "engine/runtime/runtime.h"

namespace nk {

void MakeMemblock(int memblock, int size);  // size zero bytes; 5101, 5102, 5106, 5104
void DeleteMemblock(int memblock);          // frees it; 5101, 5103
int MemblockExist(int memblock);            // 1 when it exists; 5101 (result 0)
// The address of the first byte (a full pointer: 64-bit addresses do not fit 32 bits).
void* GetMemblockPtr(int memblock);  // 5101, 5103 (null)
int GetMemblockSize(int memblock);   // in bytes; 5101, 5103 (result 0)
// Copies bytes between blocks 1..255 (or within one, overlapping). 5101, 5103, 5105.
void CopyMemblock(int from, int to, int fromPosition, int toPosition, int bytes);

// Access by position (0 .. size - the value's width). 5101, 5103, 5105.
void WriteMemblockByte(int memblock, int position, int value);   // also 5107
void WriteMemblockWord(int memblock, int position, int value);   // also 5108
void WriteMemblockDword(int memblock, int position, int value);  // its four bytes
void WriteMemblockFloat(int memblock, int position, float value);
int ReadMemblockByte(int memblock, int position);   // 0..255
int ReadMemblockWord(int memblock, int position);   // 0..65535
int ReadMemblockDword(int memblock, int position);  // its four bytes
float ReadMemblockFloat(int memblock, int position);

// Conversions. A block made from something replaces any block of that number; a
// header that does not fit its block (or names a depth, format or layout that does
// not exist) raises 5105 and leaves the bitmap, image, sound or mesh as it was.
// Bitmaps and images: width, height, depth (16 or 32), then the rows, top first.
void MakeMemblockFromBitmap(int memblock, int bitmap);  // bitmap 0 is the screen; 5104
void MakeBitmapFromMemblock(int bitmap, int memblock);  // bitmap 0 too; 5103, 5105
void MakeMemblockFromImage(int memblock, int image);    // 501, 502, 507, 5104
void MakeImageFromMemblock(int image, int memblock);    // 501, 5103, 5105
// Sounds: tag, channels, rate, byte rate, block align, bits, extra size; the samples.
void MakeMemblockFromSound(int memblock, int sound);  // 3001, 3004, 5104
void MakeSoundFromMemblock(int sound, int memblock);  // PCM 8/16-bit, mono or stereo; 5105
// Meshes: vertex format, vertex size, vertex count; an unindexed triangle list.
void MakeMemblockFromMesh(int memblock, int mesh);    // 7001, 7003, 5104
void MakeMeshFromMemblock(int mesh, int memblock);    // 7001, 5103, 5105
void ChangeMeshFromMemblock(int mesh, int memblock);  // as MakeMeshFromMemblock
// Arrays: the elements' bytes in index order.
void MakeMemblockFromArray(int memblock, ArrayBlock array);  // 109, 53, 5104
// Copies as many bytes as both hold; an absent block changes nothing. 109, 53, 54.
void MakeArrayFromMemblock(ArrayBlock array, int memblock);

}  // namespace nk
