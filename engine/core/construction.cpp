// Construction and destruction of the modules, in their fixed orders.
#include <initializer_list>

#include "engine/core/host.h"
#include "engine/core/state.h"

namespace nk {

namespace {

// Constructs one module through its slots: flag, Constructor, then the error
// cell and the record (the sprite module takes the record first).
void Construct(ModuleId id, bool recordFirst = false) {
    CoreData& c = *GetCoreData();
    ModuleEntries& m = Entries().module[id];
    if (!m.Constructor) return;  // not linked
    c.constructed[id] = 1;
    m.Constructor();
    if (recordFirst) Call(m.PassCoreData, &c);
    Call(m.SetErrorHandler, c.errorCell);
    if (!recordFirst) Call(m.PassCoreData, &c);
}

// Destroys a module that was constructed.
void Destroy(ModuleId id) {
    CoreData& c = *GetCoreData();
    if (!c.constructed[id]) return;
    Call(Entries().module[id].Destructor);
    c.constructed[id] = 0;
}

}  // namespace

void ConstructBasicModules() {
    CoreData& c = *GetCoreData();
    Call(Entries().display.PassCoreDataPhase, &c, 1);
    Construct(kModuleDrawing);
    if (!c.constructed[kModuleText]) Construct(kModuleText);
    Construct(kModuleImage);
    if (c.constructed[kModuleImage]) Call(Entries().image.SetColorKey, 0, 0, 0);
    Construct(kModuleSprite, true);
}

void ConstructModules(void* instance) {
    for (ModuleId id : {kModuleInput, kModuleSystem, kModuleSound, kModuleMusic, kModuleFile,
                        kModuleFtp, kModuleMemblock, kModuleAnimation, kModuleBitmap,
                        kModuleMultiplayer, kModuleCamera, kModuleLight, kModuleMatrix,
                        kModuleObjects, kModuleBsp, kModuleVectors, kModuleParticles, kModuleCsg})
        Construct(id);
}

void ReconstructModules() {
    ConstructBasicModules();
    ConstructModules(GetCoreData()->instance);
}

void DestroyModules() {
    for (ModuleId id : {kModuleVectors, kModuleCamera, kModuleLight, kModuleMatrix, kModuleObjects,
                        kModuleBsp, kModuleParticles, kModuleMultiplayer, kModuleBitmap,
                        kModuleAnimation, kModuleMemblock, kModuleFtp, kModuleFile, kModuleSystem,
                        kModuleInput, kModuleSound, kModuleMusic, kModuleCsg})
        Destroy(id);
    bool display = core::State().displayStarted;
    if (display) {
        // Sprites and images hold device objects: they go before the text and the display.
        Destroy(kModuleSprite);
        Destroy(kModuleImage);
        Destroy(kModuleText);
        Destroy(kModuleDrawing);
    }
    Call(Entries().text.Shutdown);
    if (display) Destroy(kModuleDisplay);
}

}  // namespace nk
