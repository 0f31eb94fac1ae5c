// Sound: numbered sound effects loaded from WAV files, plain or placed in 3D
// around one listener. Sound numbers run from 1 to 22000000.
#pragma once

namespace nk {

// Loading. A name ending in ".ogg" is refused; compressed WAV data becomes PCM.
void LoadSound(const char* fileName, int sound);
void Load3DSound(const char* fileName, int sound);  // the file must be mono
void CloneSound(int newSound, int sourceSound);     // shares the source's data; stops the source
void DeleteSound(int sound);

// Playback. Positions and loop windows are byte offsets into the sound's data.
void PlaySound(int sound);
void PlaySound(int sound, int position);
void LoopSound(int sound);
void LoopSound(int sound, int loopStart);
void LoopSound(int sound, int loopStart, int loopEnd);
void LoopSound(int sound, int loopStart, int loopEnd, int initialPosition);
void StopSound(int sound);
void PauseSound(int sound);
void ResumeSound(int sound);

// Settings: pan −10000..10000 (hundredths of a decibel, negative left),
// speed 100..100000 Hz, volume 0..100 percent.
void SetSoundPan(int sound, int pan);
void SetSoundSpeed(int sound, int frequency);
void SetSoundVolume(int sound, int volume);

// 3D: positions in user units (100 to one unit of the mixer), angles in degrees.
void PositionSound(int sound, float x, float y, float z);
void PositionListener(float x, float y, float z);
void RotateListener(float x, float y, float z);
void ScaleListener(float scale);

// Queries.
int SoundExist(int sound);
int SoundType(int sound);  // 1 for a 3D sound
int SoundPlaying(int sound);
int SoundLooping(int sound);
int SoundPaused(int sound);
int SoundPan(int sound);
int SoundSpeed(int sound);
int SoundVolume(int sound);
float SoundPositionX(int sound);
float SoundPositionY(int sound);
float SoundPositionZ(int sound);
float GetSoundPositionX(int sound);  // in mixer units
float GetSoundPositionY(int sound);
float GetSoundPositionZ(int sound);
float ListenerPositionX();
float ListenerPositionY();
float ListenerPositionZ();
float ListenerAngleX();
float ListenerAngleY();
float ListenerAngleZ();

// A command kept for old programs: it only reports error 116.
void RetiredSoundCommand();

}  // namespace nk
