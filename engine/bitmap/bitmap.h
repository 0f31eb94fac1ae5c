// Bitmaps: numbered off-screen surfaces (1..22,000,000) and the screen (0), one
// of which is current: 2D drawing, text and copies go to it.
//
// Errors: 1001 number out of range, 1002 no such bitmap, 1003 picture not loaded,
// 116 retired command.
#pragma once

namespace nk {

void CreateBitmap(int bitmap, int width, int height);  // current and black; 1001
// Into an existing one (its top-left part), made current. Raises 1001, 1003.
void LoadBitmap(const char* fileName, int bitmap);
void LoadBitmap(const char* fileName);  // into the screen; 1003
void DeleteBitmap(int bitmap);          // the screen becomes current; 1001, 1002
// The top-left part both have in common, unscaled. Raises 1001, 1002.
void CopyBitmap(int from, int to);
// A rectangle onto a rectangle (right and bottom exclusive), scaled by nearest
// sampling when the widths differ. Raises 1001, 1002.
void CopyBitmap(int from, int left, int top, int right, int bottom, int to, int toLeft, int toTop,
                int toRight, int toBottom);
void MirrorBitmap(int bitmap);             // left to right; 1001, 1002
void FlipBitmap(int bitmap);               // top to bottom; 1001, 1002
void FadeBitmap(int bitmap, int percent);  // 0..100 of each colour channel; 1001, 1002
void BlurBitmap(int bitmap, int size);     // box blur, 0..9; 1001, 1002
void SetCurrentBitmap(int bitmap);         // where drawing goes; 1001, 1002
int CurrentBitmap();                       // the current one; no errors
int BitmapExist(int bitmap);               // 1 when it exists; 1001
// Queries of one bitmap: 0 after an error. Raise 1001, 1002.
int BitmapWidth(int bitmap);     // its width; 1001, 1002
int BitmapHeight(int bitmap);    // its height; 1001, 1002
int BitmapDepth(int bitmap);     // bits per pixel; 1001, 1002
int BitmapMirrored(int bitmap);  // 1 when mirrored; 1001, 1002
int BitmapFlipped(int bitmap);   // 1 when flipped; 1001, 1002
// The same of the current bitmap. No errors.
int BitmapWidth();     // its width
int BitmapHeight();    // its height
int BitmapDepth();     // its bits per pixel
int BitmapMirrored();  // 1 when mirrored
int BitmapFlipped();   // 1 when flipped
// Surface format of new bitmaps; -1: the screen's. No errors.
void SetBitmapFormat(int format);
// A command kept for old programs: it only reports error 116.
void RetiredBitmapCommand();

}  // namespace nk
