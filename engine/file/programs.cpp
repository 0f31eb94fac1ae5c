// Starting, watching and closing other programs.
#include <chrono>
#include <thread>

#include "engine/file/file.h"
#include "engine/file/state.h"
#include "engine/platform/os/processes.h"

namespace nk {

using file::State;

namespace {

std::string Folder(const char* folder) {
    return folder && *folder ? os::ResolvePath(folder) : std::string();
}

// The program the file names, resolved; "" when it names no program.
std::string ProgramOf(const char* file) {
    const std::string path = os::ResolvePath(file);
    return os::FindProgram(path);
}

std::vector<std::string> Arguments(const std::string& program, const char* parameters) {
    std::vector<std::string> argv = {program};
    for (std::string& p : os::SplitParameters(parameters ? parameters : ""))
        argv.push_back(std::move(p));
    return argv;
}

int Execute(const char* file, const char* parameters, const char* folder) {
    State().waitedProcess = 0;
    if (!file || !*file) return 0;
    const std::string program = ProgramOf(file);
    const std::string where = Folder(folder);
    if (!program.empty()) return os::StartProcess(Arguments(program, parameters), where);
    // Anything else (a document, a URL) goes to the desktop's opener.
    const std::string path = os::ResolvePath(file);
    return os::OpenDocument(os::CanReadFile(file) ? path : std::string(file), where);
}

}  // namespace

void ExecuteFile(const char* file, const char* parameters, const char* folder) {
    Execute(file, parameters, folder);
}

void ExecuteFile(const char* file, const char* parameters, const char* folder, int wait) {
    const int pid = Execute(file, parameters, folder);
    State().waitedProcess = pid;
    if (wait != 1 || pid == 0) return;
    CoreData* core = State().link.core;
    while (State().waitedProcess && os::ProcessRunning(State().waitedProcess)) {
        // The window keeps being served while the program waits.
        if (core && core->ProcessMessages && core->ProcessMessages() == 1) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    State().waitedProcess = 0;
}

int ExecuteExecutable(const char* file, const char* parameters, const char* folder) {
    if (!file || !*file) return 0;
    const std::string program = ProgramOf(file);
    const std::string where = Folder(folder);
    if (!program.empty()) return os::StartProcess(Arguments(program, parameters), where);
    // Not a file by itself: the program and its first parameters are in the text.
    std::string line = std::string(file) + " " + (parameters ? parameters : "");
    std::vector<std::string> argv = os::SplitParameters(line);
    if (argv.empty()) return 0;
    const std::string found = ProgramOf(argv[0].c_str());
    if (found.empty()) return 0;
    argv[0] = found;
    return os::StartProcess(argv, where);
}

int ExecuteExecutable(const char* file, const char* parameters, const char* folder,
                      int /*priority*/) {
    // Raising a program above others needs privileges a game should not hold: every
    // program starts at normal priority.
    return ExecuteExecutable(file, parameters, folder);
}

void StopExecutable(int id) { os::RequestClose(id); }

int ExecutableRunning(int id) { return os::ProcessRunning(id) ? 1 : 0; }

}  // namespace nk
