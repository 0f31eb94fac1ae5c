/*
 * Takes the core data before wiring the modules; exits with one when it is non-null.
 */
#include <nerik/nerik.h>

int main() {
    nk::CoreData* core = nk::GetCoreData();
    nk::WireModules();
    return core != nullptr;
}
