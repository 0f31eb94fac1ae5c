// Sound: numbered sound effects loaded from WAV files, plain or placed in 3D
// around one listener. Sound numbers run from 1 to 22000000.
//
// Errors: 3001 number outside 1..22000000, 3004 no such sound (marked "3001, 3004"
// below); 3000 position above 22000000, 3002 file not loaded, 3003 number taken,
// 3005 volume, 3006 speed, 3007 pan out of range, 3008 not a recording, 3021 copy not made,
// 116 retired.
#pragma once

namespace nk {

// Loading. A name ending in ".ogg" is refused; compressed WAV data becomes PCM.
void LoadSound(const char* fileName, int sound);    // loads the file; 3001..3003
void Load3DSound(const char* fileName, int sound);  // the file must be mono; 3001..3003
// Shares the source's data; stops the source. Raises 3001, 3003, 3004, 3021.
void CloneSound(int newSound, int sourceSound);
void DeleteSound(int sound);  // deletes it; 3001, 3004

// Playback. Positions and loop windows are byte offsets into the sound's data.
void PlaySound(int sound);                              // once from the start; 3001, 3004
void PlaySound(int sound, int position);                // once from position; 3000, 3001, 3004
void LoopSound(int sound);                              // over and over; 3001, 3004
void LoopSound(int sound, int loopStart);               // plays it over and over; 3001, 3004
void LoopSound(int sound, int loopStart, int loopEnd);  // plays it over and over; 3001, 3004
// Starting at initialPosition, looping loopStart..loopEnd. Raises 3001, 3004.
void LoopSound(int sound, int loopStart, int loopEnd, int initialPosition);
void StopSound(int sound);    // stops it; 3001, 3004
void PauseSound(int sound);   // pauses it; 3001, 3004
void ResumeSound(int sound);  // resumes it; 3001, 3004

// Settings: pan −10000..10000 (hundredths of a decibel, negative left),
// speed 100..100000 Hz, volume 0..100 percent.
void SetSoundPan(int sound, int pan);          // sets its pan; 3001, 3004, 3007
void SetSoundSpeed(int sound, int frequency);  // sets its speed; 3001, 3004, 3006
void SetSoundVolume(int sound, int volume);    // sets its volume; 3001, 3004, 3005

// 3D: positions in user units (100 to one unit of the mixer), angles in degrees.
void PositionSound(int sound, float x, float y, float z);  // places it; 3001, 3004
void PositionListener(float x, float y, float z);          // places the listener; no errors
void RotateListener(float x, float y, float z);            // turns the listener; no errors
void ScaleListener(float scale);  // user units to one mixer unit; no errors

// Recording from the default input (22050 Hz, 16-bit mono) into a sound, which is deleted
// at the start; the recording is kept as a file in the module's temporary folder.
void RecordSound(int sound);                // for up to 5 seconds; 3001
void RecordSound(int sound, int duration);  // for up to duration ms; 3001
void StopRecordingSound();                  // the sound is what was heard; 3002 when nothing
// Copies a recording's file to the file name. 3001, 3004; 3008 not a recording (or its
// file is gone).
void SaveSound(const char* fileName, int sound);

// Queries.
int SoundExist(int sound);           // 1 when it exists; 3001 (result 0)
int SoundType(int sound);            // 1 for a 3D sound; 3001, 3004
int SoundPlaying(int sound);         // 1 while playing; 3001, 3004
int SoundLooping(int sound);         // 1 while looping; 3001, 3004
int SoundPaused(int sound);          // 1 while paused; 3001, 3004
int SoundPan(int sound);             // its pan; 3001, 3004
int SoundSpeed(int sound);           // in Hz; 3001, 3004
int SoundVolume(int sound);          // in percent; 3001, 3004
float SoundPositionX(int sound);     // in user units; 3001, 3004
float SoundPositionY(int sound);     // its position y; 3001, 3004
float SoundPositionZ(int sound);     // its position z; 3001, 3004
float GetSoundPositionX(int sound);  // in mixer units; no errors
float GetSoundPositionY(int sound);  // in mixer units; no errors
float GetSoundPositionZ(int sound);  // in mixer units; no errors
float ListenerPositionX();           // the listener's position x; no errors
float ListenerPositionY();           // the listener's position y; no errors
float ListenerPositionZ();           // the listener's position z; no errors
float ListenerAngleX();              // the listener's angle x; no errors
float ListenerAngleY();              // the listener's angle y; no errors
float ListenerAngleZ();              // the listener's angle z; no errors

// A command kept for old programs: it only reports error 116.
void RetiredSoundCommand();

}  // namespace nk
