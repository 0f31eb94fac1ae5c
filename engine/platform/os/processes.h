// Other programs: started from a list of arguments (never through a shell), watched,
// and asked to close. Only this program's own children are ever signalled, and each
// is reaped once it ends, so an id that has ended (and may be reused) is never signalled.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace nk::os {

// The program a name stands for: a name with a '/' as given, a bare name in the
// current folder, then in each folder of PATH. Only executable regular files count;
// "" when there is none.
std::string FindProgram(const std::string& name);

// Starts the program argv[0] (found by FindProgram) with the arguments argv, in folder
// ("" keeps the current one). The process id, or 0 when it could not start (no such
// program, no such folder, refused by the system).
int StartProcess(const std::vector<std::string>& argv, const std::string& folder);

// Opens a document or URL with the desktop's opener (xdg-open), as one argument, in
// folder. The opener's process id, or 0.
int OpenDocument(const std::string& target, const std::string& folder);

// True while the process runs: a child of this program until it has ended, any other
// process while it exists. False for ids of 0 or less.
bool ProcessRunning(int pid);

// Asks a running child of this program to close (SIGTERM, which a program of this
// engine takes as its close box). False, and nothing sent, for any other id.
bool RequestClose(int pid);

// Splits parameter text into arguments as programs written for Windows split their
// command line: spaces and tabs separate arguments outside double quotes; a quote
// opens or closes a quoted part and "" inside one is a literal quote; 2n backslashes
// before a quote give n backslashes, 2n+1 give n and a literal quote; backslashes
// elsewhere are kept. Nothing else is special: $, ;, * and the like are plain text.
std::vector<std::string> SplitParameters(std::string_view text);

}  // namespace nk::os
