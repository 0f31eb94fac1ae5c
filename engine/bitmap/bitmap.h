// Bitmaps: numbered off-screen surfaces (1..22,000,000) and the screen (0), one
// of which is current: 2D drawing, text and copies go to it.
#pragma once

namespace nk {

void CreateBitmap(int bitmap, int width, int height);  // current and black
void LoadBitmap(const char* fileName, int bitmap);     // into an existing one: its top-left part
void LoadBitmap(const char* fileName);                 // into the screen
void DeleteBitmap(int bitmap);                         // the screen becomes current
// The top-left part both have in common, unscaled.
void CopyBitmap(int from, int to);
// A rectangle onto a rectangle (right and bottom exclusive), scaled by nearest
// sampling when the widths differ.
void CopyBitmap(int from, int left, int top, int right, int bottom, int to, int toLeft, int toTop,
                int toRight, int toBottom);
void MirrorBitmap(int bitmap);             // left to right
void FlipBitmap(int bitmap);               // top to bottom
void FadeBitmap(int bitmap, int percent);  // 0..100 of each colour channel
void BlurBitmap(int bitmap, int size);     // box blur, 0..9
void SetCurrentBitmap(int bitmap);
int CurrentBitmap();
int BitmapExist(int bitmap);
int BitmapWidth(int bitmap);
int BitmapHeight(int bitmap);
int BitmapDepth(int bitmap);  // bits per pixel
int BitmapMirrored(int bitmap);
int BitmapFlipped(int bitmap);
int BitmapWidth();  // of the current bitmap
int BitmapHeight();
int BitmapDepth();
int BitmapMirrored();
int BitmapFlipped();
// Surface format of new bitmaps; -1: the screen's.
void SetBitmapFormat(int format);
// A command kept for old programs: it only reports error 116.
void RetiredBitmapCommand();

}  // namespace nk
