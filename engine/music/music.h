// Music: numbered music tracks, either media files (MP3, WAV, FLAC, Ogg
// Vorbis, Opus) streamed while they play, or tracks of an audio CD. Music
// numbers run from 1 to 22000000.
//
// Errors: 3501 number outside 1..22000000, 3504 no such music (marked "3501, 3504"
// below); 3502 file not loaded, 3503 number taken, 3506 negative speed, 3508 track
// outside 1..22000000.
#pragma once

namespace nk {

// Loads the file into the number; 3501, 3502, 3503.
void LoadMusic(const char* fileName, int music);
void LoadCDMusic(int track, int music);  // a CD track; 3501, 3503, 3508
void DeleteMusic(int music);             // deletes it; 3501, 3504

// Playing does not rewind: a stopped track starts where StopMusic left it (0).
void PlayMusic(int music);    // once; 3501, 3504
void LoopMusic(int music);    // over and over; 3501, 3504
void StopMusic(int music);    // stops it; 3501, 3504
void PauseMusic(int music);   // pauses it; 3501, 3504
void ResumeMusic(int music);  // resumes it; 3501, 3504
// Volume in percent: 100 is full level, each step below is a quarter decibel.
void SetMusicVolume(int music, int volume);  // sets its volume; 3501, 3504
// Speed in percent (50 plays at half rate); setting it also starts the track.
void SetMusicSpeed(int music, int speed);  // sets its speed; 3501, 3504, 3506

// Queries: 0 after an error.
int MusicExist(int music);    // 1 when it exists; 3501
int MusicPlaying(int music);  // 1 while playing; 3501, 3504
int MusicLooping(int music);  // 1 while looping; 3501, 3504
int MusicPaused(int music);   // 1 while paused; 3501, 3504
int MusicVolume(int music);   // its volume; 3501, 3504
int MusicSpeed(int music);    // its speed; 3501, 3504
// Tracks on the audio CD (0 when there is none). No errors.
int CDTrackCount();

}  // namespace nk
