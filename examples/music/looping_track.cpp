// A looping music track with its volume.
// LoadMusic opens a music file (OGG, MP3, WAV, FLAC) that streams while it plays; LoopMusic
// plays it over and over. SetMusicVolume sets its level in percent. Here the volume swells
// and fades with a slow wave, and the bar shows it.
#include <nerik/nerik.h>

#include <cstdio>

static void Example() {
    nk::SyncOn();
    nk::SyncRate(60);
    nk::LoadMusic("tune.ogg", 1);
    const bool haveMusic = nk::MusicExist(1);
    if (haveMusic) nk::LoopMusic(1);

    int frame = 0;
    while (nk::LoopTest()) {
        int volume = 60 + int(40 * nk::Sin(float(frame)));  // 20..100 percent
        if (haveMusic) nk::SetMusicVolume(1, volume);

        nk::Cls(nk::Rgb(28, 20, 40));
        nk::Ink(nk::Rgb(255, 255, 255), 0);
        if (!haveMusic) {
            nk::Text(20, 20, "No music: tune.ogg could not be played here (no audio device?).");
        } else {
            char line[96];
            std::snprintf(line, sizeof line, "volume %d%%   looping %s", nk::MusicVolume(1),
                          nk::MusicLooping(1) ? "yes" : "no");
            nk::Text(20, 20, line);
        }
        nk::Ink(nk::Rgb(70, 60, 90), 0);
        nk::Box(40, 220, 600, 260);
        nk::Ink(nk::Rgb(200, 120, 250), 0);
        nk::Box(40, 220, 40 + volume * 560 / 100, 260);
        ++frame;
        nk::Sync();
    }
}

int main() { return nk::RunProgram(Example); }
