// The message pump and the frame loop.
#include "engine/core/core.h"
#include "engine/core/run_control.h"
#include "engine/core/state.h"
#include "engine/platform/os/clock.h"
#include "engine/platform/os/messages.h"

namespace nk {

using core::State;

// Once quit has been seen, every call returns 1 without peeking, so every later wait ends at once.
// Otherwise the call drains all pending messages, then sleeps 1 ms when sleepWhenIdle is set
// (SyncOff) or runs IdleTick.
int ProcessMessages() {
    core::CoreState& s = State();
    if (s.quitSeen) return 1;
    os::Message m;
    while (os::PeekMessage(m)) {
        // Quit stops the draining; messages behind it stay queued.
        if (m.message == os::kWmQuit) {
            s.quitSeen = 1;
            return 1;
        }
        os::DispatchMessage(m);
    }
    if (s.sleepWhenIdle)
        os::Sleep(1);
    else
        core::IdleTick();
    return 0;
}

void FrameUpdate() {
    EntryTable& t = Entries();
    Call(t.update.Music);
    Call(t.update.Sound);
    Call(t.update.Animation);
}

void AutoSync() {
    if (State().autoSync) RenderFrame();
}

int PumpAndUpdate() {
    // The pump result is captured first. The updates and a frame still run, and the caller still
    // sees the quit.
    int result = ProcessMessages();
    FrameUpdate();
    if (State().displayStarted) AutoSync();
    return result;
}

namespace {

void PresentAndBegin() {
    core::CoreState& s = State();
    EntryTable& t = Entries();
    // The first call only opens a scene. Each later call ends the previous scene, reports the
    // frame complete and presents when allowed. It then opens the next scene and draws the
    // backdrop.
    if (s.sceneOpen) {
        Call(t.display.EndScene);
        core::FrameComplete();
        if (s.presentAllowed) Call(t.display.Present);
    }
    s.sceneOpen = 1;
    Call(t.display.BeginScene);
    Call(t.sprite.Backdrop);
}

void RenderPasses() {
    CoreData& c = *GetCoreData();
    auto& scene = Entries().scene;
    // passIndex lives in CoreData so the modules called here can read which pass is running.
    for (c.passIndex = 0; c.passIndex < c.passCount; ++c.passIndex) {
        Call(scene.StencilStart);
        Call(scene.BspDraw);
        Call(scene.CameraHook);
        Call(scene.PluginUpdate);
        Call(scene.MatrixMain);
        Call(scene.Objects);
        Call(scene.Particles);
        Call(scene.Transparency);
        Call(scene.StencilEnd);
        Call(scene.MatrixLate);
        Call(scene.LockedPass);
    }
}

void RenderCameras() {
    CoreData& c = *GetCoreData();
    core::CoreState& s = State();
    auto& camera = Entries().camera;
    // Without a camera module nothing would ever end the loop.
    if (!camera.NextCamera) return;
    c.polygonCounter = 0;
    c.secondCounter = 0;
    // noClear is 1 when mask bit 0 is clear.
    Call(camera.PrepareCamera0, (s.syncMask & 1) ? 0 : 1);
    bool done = false;
    while (!done) {
        int prepareNext = 1;
        // n is the current camera plus 1, or 0 with none. For camera 3, n = 4 and bit 3 decides
        // whether its passes render; bit 4 (the next camera's) sets prepareNext. Cameras at 32 and
        // above skip the mask checks and always render.
        int n = (camera.CurrentCamera ? camera.CurrentCamera() : -1) + 1;
        if (n <= 32) {
            int currentBit = n <= 1 ? 0 : n - 1;
            if (!(s.syncMask & (1u << currentBit))) n = 0;
            if (!(s.syncMask & (1u << (n % 32)))) prepareNext = 0;
        }
        if (n > 0) RenderPasses();
        done = camera.NextCamera(prepareNext) != 0;
    }
}

}  // namespace

void RenderFrame() {
    core::CoreState& s = State();
    EntryTable& t = Entries();

    // With a negative rate, a frame closer than skipInterval ms to the last one returns without
    // drawing. The unsigned subtraction handles a clock wrap.
    if (s.skipInterval > 0 && os::Milliseconds() - s.lastSyncTime < s.skipInterval) return;
    if (s.frameInterval > 0) {
        // With a positive rate, the loop pumps messages until the interval has passed. A quit
        // abandons the frame.
        while (os::Milliseconds() - s.lastSyncTime < s.frameInterval)
            if (ProcessMessages() == 1) return;
    } else {
        // Only when the frame is not paced does RenderFrame run the per-frame updates itself.
        FrameUpdate();
    }
    Call(t.input.FrameHook);
    // The time is stamped before the engineStarted check, so frames drawn during start-up count
    // for pacing too.
    s.lastSyncTime = os::Milliseconds();
    if (!s.engineStarted) return;

    // Bit 0 gates every 2D step, PresentAndBegin included. With it clear, nothing is presented.
    bool twoD = s.syncMask & 1;
    if (twoD) {
        Call(t.scene.BspCollisionResolve);
        Call(t.scene.ObjectCollisionEnd);
        Call(t.sprite.PreFrame);
        if (!s.spritesFirst) Call(t.sprite.Pass);
        if (s.presentFirst) PresentAndBegin();
        if (s.spritesFirst) Call(t.sprite.Pass);
    }
    RenderCameras();
    if (twoD) {
        if (!s.presentFirst) PresentAndBegin();
        Call(t.scene.BspCollisionStart);
        Call(t.scene.ObjectCollisionStart);
    }
}

bool LoopTest() {
    // Posting the quit makes the pump return 1 from then on.
    if (State().quitRequested) {
        os::PostQuitMessage(0);
        return false;
    }
    return true;
}

void Sync() {
    RenderFrame();
    ProcessMessages();
    FrameUpdate();
    // This is set after the frame, so the first Sync after SyncOn does not present. Each later
    // Sync presents the scene the previous one finished.
    State().presentAllowed = 1;
}

void FastSync() {
    RenderFrame();
    State().presentAllowed = 1;
}

void SyncOn() {
    core::CoreState& s = State();
    // SyncOn also stops the 1 ms idle sleep, so the pump runs IdleTick instead.
    s.autoSync = s.sleepWhenIdle = s.presentAllowed = 0;
}

void SyncOff() {
    core::CoreState& s = State();
    s.autoSync = s.sleepWhenIdle = s.presentAllowed = 1;
}

void SyncRate(int rate) {
    core::CoreState& s = State();
    if (rate > 0) {
        // 60 gives 15 ms. A rate above 900 gives 0, which turns pacing off.
        s.frameInterval = static_cast<uint32_t>(900 / rate);
        s.skipInterval = 0;
    } else if (rate < 0) {
        s.frameInterval = 0;
        // Negating INT32_MIN would overflow int, so that case gets 0x80000000 directly.
        s.skipInterval = rate == INT32_MIN ? 0x80000000u : static_cast<uint32_t>(-rate);
    } else {
        s.frameInterval = s.skipInterval = 0;
    }
}

void SyncMask(uint32_t mask) { State().syncMask = mask; }
void DrawSpritesFirst() { State().spritesFirst = 1; }
void DrawSpritesLast() { State().spritesFirst = 0; }
void PresentFirstOn() { State().presentFirst = 1; }
void PresentFirstOff() { State().presentFirst = 0; }

}  // namespace nk
