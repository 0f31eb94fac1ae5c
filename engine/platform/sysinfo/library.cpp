#include <dlfcn.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "engine/platform/sysinfo/sysinfo.h"

namespace nk::sysinfo {

Library* OpenLibrary(const char* path) {
    if (!path || !*path) return nullptr;
    // The loader searches only its system paths for a bare name; programs expect a library
    // beside them in the working folder to be found first.
    std::string name = path;
    if (name.find('/') == std::string::npos && access(name.c_str(), F_OK) == 0) name = "./" + name;
    return static_cast<Library*>(dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL));
}

void* FindSymbol(Library* library, const char* name) {
    if (!library || !name) return nullptr;
    return dlsym(library, name);
}

void CloseLibrary(Library* library) {
    if (library) dlclose(library);
}

}  // namespace nk::sysinfo
