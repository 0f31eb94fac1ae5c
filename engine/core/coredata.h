// The one record every module shares. The core zeroes and fills it in WireModules;
// modules keep a pointer to it from PassCoreData and read and write their fields
// on the program thread (nothing here is locked).
#pragma once
#include <cstdint>

namespace nk {

namespace os {
struct Window;
}
namespace render {
class Surface;
}

// One item of an enumeration result (display modes, fonts, files, devices...).
struct ChecklistEntry {
    int stringCapacity;
    char* string;
    int valueA, valueB, valueC, valueD;
    float floatA, floatMiddle, floatB;
};

struct CoreData {
    // Services of the core.
    void (*CreateDeleteString)(char** text, uint32_t size);  // size>0 allocate, 0 free
    int (*ProcessMessages)();
    void (*PrintText)(const char* text);
    void (*ResolveMediaPath)(char* fileName);  // buffer of at least 780 bytes
    void (*UnscrambleMediaFile)(const char* fileName);
    void (*RescrambleMediaFile)(const char* fileName);
    void (*SetCursorByIndex)(unsigned index);

    void* globalBlock;
    int* errorCell;

    // Library handles of modules built as separate libraries: always null here.
    void* libraryHandles[13];
    uint8_t constructed[32];  // one flag per module, see ModuleId

    char mediaFolder[260];
    uint32_t scrambleKey;
    const char* programPath;
    int progressCode;

    os::Window* mainWindow;
    void* instance;
    char* entryBuffer;
    uint8_t activated;

    int windowWidth, windowHeight;
    int windowMode;  // 0 hidden, 1 windowed, 2 work-area pop-up, 3/4 full-screen pop-up
    int windowX, windowY;
    intptr_t parentWindow;

    uint8_t mouseVisible;
    int mouseX, mouseY;
    int mouseButtons;  // 1 left, 2 right

    int displayWidth, displayHeight, displayDepth;
    int videoExclusion[4];  // left, top, right, bottom
    int presentRectCount;
    int* presentRects;  // groups of four ints: left, top, right, bottom

    int currentBitmap;
    render::Surface* currentRenderTarget;
    render::Surface* backBuffer;
    render::Surface* depthSurface;

    int textCursorX, textCursorY;
    uint32_t inkColour;
    uint32_t paperColour;

    int currentCameraNumber;
    float mirrorCameraPosition[3];
    void* currentCameraRecord;
    const char* applicationText;
    uint32_t backdropColour;

    uint8_t checklistValid, checklistHasValues, checklistHasStrings;
    int checklistQuantity;
    int checklistCapacity;
    ChecklistEntry* checklist;

    int fogAvailable;
    int passIndex, passCount;
    int drawMode;  // 1 stencil shadows, 2 reflection
    int objectPrivate[2];
    int polygonCounter, secondCounter;

    uint8_t escapeEnabled;
    uint8_t systemKeysFlag;
    char* exitMessageText;
    char* exitMessageCaption;
    int softwareProcessingFallback;
    void* externalModuleTable;
};

// Module indexes for CoreData::constructed.
enum ModuleId : int {
    kModuleDisplay,
    kModuleDrawing,
    kModuleText,
    kModuleImage,
    kModuleSprite,
    kModuleInput,
    kModuleSystem,
    kModuleSound,
    kModuleMusic,
    kModuleFile,
    kModuleFtp,
    kModuleMemblock,
    kModuleAnimation,
    kModuleBitmap,
    kModuleMultiplayer,
    kModuleCamera,
    kModuleLight,
    kModuleMatrix,
    kModuleObjects,
    kModuleBsp,
    kModuleVectors,
    kModuleParticles,
    kModuleCsg,
    kModuleCount
};

}  // namespace nk
