// The entry table: one slot per module entry point, filled by WireModules.
// The core reaches modules only through these slots (and CoreData); every call
// through a slot is skipped when the slot is empty, so a module that is not
// linked simply leaves its slots null.
#pragma once
#include <type_traits>

#include "engine/core/coredata.h"

namespace nk {

// The entries every module offers.
struct ModuleEntries {
    bool (*Constructor)();  // false: the module could not start (only the display's result is read)
    void (*Destructor)();
    void (*SetErrorHandler)(int* errorCell);
    void (*PassCoreData)(CoreData* core);
    void (*RefreshD3D)(int mode);  // 0: drop device objects, 1: re-create them
};

struct EntryTable {
    ModuleEntries module[kModuleCount];

    struct {
        // The display takes the record through this entry (phase 0 at start, 1 at
        // construction), not through its module PassCoreData.
        void (*PassCoreDataPhase)(CoreData* core, int phase);
        void (*OverrideHWND)(os::Window* window);
        void (*BeginScene)();
        void (*EndScene)();
        void (*Present)();
        void (*ClearRgb)(int red, int green, int blue);
        int (*SetDisplayModeEx)(int width, int height, int depth, int windowed,
                                int vertexProcessing, int lockable);
        bool (*SaveBackBuffer)(const char* file);  // as PNG; false when it cannot
    } display;

    struct {
        int (*Start)(int windowMode);
        void (*PostStart)();
        void (*Shutdown)();
        void (*ClearScreen)();
        void (*PrintText)(const char* text);
        // The canvas drawn on before the display starts, copied to the window on repaint.
        bool (*HasCanvas)();
        void (*PaintCanvas)(os::Window* window);
    } text;

    struct {
        void (*SetColorKey)(int red, int green, int blue);  // set to black at construction
    } image;

    struct {
        void (*PreFrame)();
        void (*Pass)();
        void (*Backdrop)();
    } sprite;

    struct {
        void (*FrameHook)();
    } input;

    // FrameUpdate calls these in this order.
    struct {
        void (*Music)();
        void (*Sound)();
        void (*Animation)();
    } update;

    struct {
        void (*PrepareCamera0)(int noClear);
        int (*CurrentCamera)();              // -1 when none
        int (*NextCamera)(int prepareNext);  // non-zero when no camera is left
    } camera;

    // The 3D steps of a frame, in the order RenderFrame calls them.
    struct {
        void (*BspCollisionResolve)();
        void (*ObjectCollisionEnd)();
        void (*StencilStart)();
        void (*BspDraw)();
        void (*CameraHook)();
        void (*PluginUpdate)();
        void (*MatrixMain)();
        void (*Objects)();
        void (*Particles)();
        void (*Transparency)();
        void (*StencilEnd)();
        void (*MatrixLate)();
        void (*LockedPass)();
        void (*BspCollisionStart)();
        void (*ObjectCollisionStart)();
    } scene;
};

// The table of this program, filled by WireModules.
EntryTable& Entries();

// Calls a slot when it is filled: Call(Entries().sprite.Pass).
template <typename Fn, typename... Args>
inline auto Call(Fn* fn, Args... args) {
    if constexpr (std::is_void_v<decltype(fn(args...))>) {
        if (fn) fn(args...);
    } else {
        return fn ? fn(args...) : decltype(fn(args...)){};
    }
}

}  // namespace nk
