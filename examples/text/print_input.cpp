// The print layer: Print, scrolling and Input.
// Print writes at the print position and moves it down a line; once a line would pass the
// bottom of the window, the screen scrolls up. Input reads a typed line, echoing it, until
// Return. The test run types "Ada" and Return through its input script.
#include <nerik/nerik.h>

static void Example() {
    nk::SyncOff();  // printing and Input draw frames by themselves

    nk::Ink(nk::Rgb(180, 255, 180), 0);
    for (int i = 1; i <= 30; ++i) {  // more lines than fit: the first ones scroll away
        nk::Print("Line ");
        nk::PrintLine(i);
    }
    nk::Ink(nk::Rgb(255, 255, 255), 0);
    nk::Print("What is your name? ");
    char* name = nk::Input(nullptr);  // waits for Return

    nk::Print("Hello, ");
    nk::Print(name);
    nk::PrintLine("! Escape ends the program.");
    nk::Ink(nk::Rgb(120, 200, 255), 0);
    nk::Print("Your name has ");
    nk::Print(nk::Len(name));
    nk::PrintLine(" letters.");

    while (nk::LoopTest()) nk::Sync();
}

int main() { return nk::RunProgram(Example); }
