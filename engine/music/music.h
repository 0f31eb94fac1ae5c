// Music: numbered music tracks, either media files (MP3, WAV, FLAC, Ogg
// Vorbis, Opus) streamed while they play, or tracks of an audio CD. Music
// numbers run from 1 to 22000000.
#pragma once

namespace nk {

void LoadMusic(const char* fileName, int music);
void LoadCDMusic(int track, int music);
void DeleteMusic(int music);

// Playing does not rewind: a stopped track starts where StopMusic left it (0).
void PlayMusic(int music);
void LoopMusic(int music);
void StopMusic(int music);
void PauseMusic(int music);
void ResumeMusic(int music);
// Volume in percent: 100 is full level, each step below is a quarter decibel.
void SetMusicVolume(int music, int volume);
// Speed in percent (50 plays at half rate); setting it also starts the track.
void SetMusicSpeed(int music, int speed);

int MusicExist(int music);
int MusicPlaying(int music);
int MusicLooping(int music);
int MusicPaused(int music);
int MusicVolume(int music);
int MusicSpeed(int music);
// Tracks on the audio CD (0 when there is none).
int CDTrackCount();

}  // namespace nk
