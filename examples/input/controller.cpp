// A game controller, with force feedback.
// PerformChecklistForControlDevices lists the controllers (ChecklistString names them,
// ChecklistValueA is 1 for those with force feedback); SetControlDevice picks one. JoystickX
// and JoystickY run -1000..1000, JoystickFireA.. are the buttons. Force commands push the
// stick, when the controller can. Without a controller the program says so and keeps going.
#include <nerik/nerik.h>

#include <cstdio>

static void Example() {
    nk::SyncOn();
    nk::SyncRate(60);

    nk::PerformChecklistForControlDevices();
    const bool found = nk::ChecklistQuantity() > 0;
    bool feedback = false;
    char* name = nullptr;
    if (found) {
        name = nk::ChecklistString(nullptr, 1);
        feedback = nk::ChecklistValueA(1) == 1;
        nk::SetControlDevice(name);
    }

    bool wasFiring = false;
    while (nk::LoopTest()) {
        nk::Cls(nk::Rgb(30, 24, 36));
        nk::Ink(nk::Rgb(255, 255, 255), 0);
        if (!found) {
            nk::Text(20, 20, "No game controller found: connect one and run again.");
            nk::Text(20, 44, "Until then the stick below stays centred.");
        } else {
            char line[160];
            std::snprintf(line, sizeof line, "Controller: %s (%s)", name,
                          feedback ? "force feedback: fire A rumbles" : "no force feedback");
            nk::Text(20, 20, line);
        }

        // The stick's position as a dot in a square, the buttons as lamps.
        int sx = nk::JoystickX(), sy = nk::JoystickY();
        nk::Ink(nk::Rgb(90, 90, 110), 0);
        nk::Box(220, 140, 420, 340);
        nk::Ink(nk::Rgb(250, 200, 60), 0);
        nk::Circle(320 + sx / 10, 240 + sy / 10, 10);
        int fire[4] = {nk::JoystickFireA(), nk::JoystickFireB(), nk::JoystickFireC(),
                       nk::JoystickFireD()};
        for (int b = 0; b < 4; ++b) {
            nk::Ink(fire[b] ? nk::Rgb(90, 250, 120) : nk::Rgb(60, 70, 60), 0);
            nk::Box(220 + b * 52, 370, 264 + b * 52, 400);
        }

        // A short periodic push while fire A goes down.
        if (feedback && fire[0] && !wasFiring) nk::ForcePeriodicFast(80, 300);
        wasFiring = fire[0];
        nk::Sync();
    }
}

int main() { return nk::RunProgram(Example); }
