// Video animations: numbered animations 1 to 32. This build has no video decoder, so no
// file or disc ever loads (LoadAnimation reports 2002) and the other commands check their
// arguments and report that the number holds no animation.
#pragma once

namespace nk {

void LoadAnimation(const char* fileName, int animation);
void LoadDVDAnimation(int animation);
void DeleteAnimation(int animation);

void PlayAnimation(int animation);
void PlayAnimation(int animation, int x, int y);
void PlayAnimation(int animation, int left, int top, int right, int bottom);
void PlayAnimationToImage(int animation, int image, int left, int top, int right, int bottom);
void LoopAnimation(int animation);
void LoopAnimation(int animation, int left, int top, int right, int bottom);
void StopAnimation(int animation);
void PauseAnimation(int animation);
void ResumeAnimation(int animation);
void PlaceAnimation(int animation, int left, int top, int right, int bottom);
void SetAnimationVolume(int animation, int volume);
void SetAnimationSpeed(int animation, int speed);
void PlayDVDChapter(int animation, int title, int chapter);

// -1 for a number that holds no animation.
int TotalDVDChapters(int animation, int title);
int AnimationExist(int animation);
int AnimationPlaying(int animation);
int AnimationPaused(int animation);
int AnimationLooping(int animation);
int AnimationPositionX(int animation);
int AnimationPositionY(int animation);
int AnimationWidth(int animation);
int AnimationHeight(int animation);
int AnimationVolume(int animation);
int AnimationSpeed(int animation);

}  // namespace nk
