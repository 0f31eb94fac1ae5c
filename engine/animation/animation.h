// Video animations: numbered animations 1 to 32. This build has no video decoder, so no
// file or disc ever loads (LoadAnimation reports 2002) and the other commands check their
// arguments and report that the number holds no animation.
//
// Errors: 2001 number outside 1..32, 2002 file not loaded, 2004 no such animation,
// 501 image number outside 1..22000000.
#pragma once

namespace nk {

// Loads the file into the number; 2001, 2002.
void LoadAnimation(const char* fileName, int animation);
void LoadDVDAnimation(int animation);  // loads from a disc; 2001
void DeleteAnimation(int animation);   // deletes it; 2001, 2004

void PlayAnimation(int animation);                // plays it; 2001, 2004
void PlayAnimation(int animation, int x, int y);  // at (x, y); 2001, 2004
// Plays it; 2001, 2004.
void PlayAnimation(int animation, int left, int top, int right, int bottom);
// Into an image instead of the screen. Raises 2001, 2004, 501.
void PlayAnimationToImage(int animation, int image, int left, int top, int right, int bottom);
void LoopAnimation(int animation);  // plays it over and over; 2001, 2004
// Plays it over and over; 2001, 2004.
void LoopAnimation(int animation, int left, int top, int right, int bottom);
void StopAnimation(int animation);    // stops it; 2001, 2004
void PauseAnimation(int animation);   // pauses it; 2001, 2004
void ResumeAnimation(int animation);  // resumes it; 2001, 2004
// Moves its rectangle; 2001, 2004.
void PlaceAnimation(int animation, int left, int top, int right, int bottom);
void SetAnimationVolume(int animation, int volume);  // sets its volume; 2001, 2004
void SetAnimationSpeed(int animation, int speed);    // sets its speed; 2001, 2004
// Plays a chapter of a disc; 2001, 2004.
void PlayDVDChapter(int animation, int title, int chapter);

// Queries: 0 after an error.
int TotalDVDChapters(int animation, int title);  // -1 for an empty number; 2001
int AnimationExist(int animation);               // 1 when it exists; 2001
int AnimationPlaying(int animation);             // 1 while playing; 2001, 2004
int AnimationPaused(int animation);              // 1 while paused; 2001, 2004
int AnimationLooping(int animation);             // 1 while looping; 2001, 2004
int AnimationPositionX(int animation);           // its position x; 2001, 2004
int AnimationPositionY(int animation);           // its position y; 2001, 2004
int AnimationWidth(int animation);               // its width; 2001, 2004
int AnimationHeight(int animation);              // its height; 2001, 2004
int AnimationVolume(int animation);              // its volume; 2001, 2004
int AnimationSpeed(int animation);               // its speed; 2001, 2004

}  // namespace nk
