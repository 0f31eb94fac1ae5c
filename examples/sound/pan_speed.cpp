// A sound played with pan and speed.
// LoadSound reads a WAV file into a numbered sound. SetSoundPan moves it between the
// speakers (-10000 left .. 10000 right), SetSoundSpeed plays it at another sample rate
// (higher is faster and higher pitched). Every half second the blip plays again, a step
// further right and a little faster.
#include <nerik/nerik.h>

#include <cstdio>

static void Example() {
    nk::SyncOn();
    nk::SyncRate(60);
    nk::LoadSound("blip.wav", 1);  // 22050 samples a second, mono
    const bool haveSound = nk::SoundExist(1);

    int step = 0, pan = 0, speed = 22050;
    unsigned next = nk::Timer();
    while (nk::LoopTest()) {
        if (haveSound && nk::Timer() >= next) {
            pan = -10000 + (step % 9) * 2500;
            speed = 11025 + (step % 9) * 2756;  // from half to double speed
            nk::SetSoundPan(1, pan);
            nk::SetSoundSpeed(1, speed);
            nk::PlaySound(1);
            ++step;
            next += 500;
        }

        nk::Cls(nk::Rgb(20, 26, 34));
        nk::Ink(nk::Rgb(255, 255, 255), 0);
        if (!haveSound) {
            nk::Text(20, 20, "No sound: blip.wav could not be played here (no audio device?).");
        } else {
            char line[96];
            std::snprintf(line, sizeof line, "pan %d   speed %d Hz   (played %d times)",
                          nk::SoundPan(1), nk::SoundSpeed(1), step);
            nk::Text(20, 20, line);
        }
        // Two speakers and the sound between them.
        nk::Ink(nk::Rgb(120, 120, 140), 0);
        nk::Box(40, 200, 80, 280);
        nk::Box(560, 200, 600, 280);
        int x = 320 + pan * 220 / 10000;
        nk::Ink(nk::Rgb(250, 180, 60), 0);
        nk::Circle(x, 240, 10 + (speed - 11025) / 1500);
        nk::Text(40, 290, "left");
        nk::Text(560, 290, "right");
        nk::Sync();
    }
}

int main() { return nk::RunProgram(Example); }
