// The 3D scene of the bench, spinning in a real 640 x 480 window through the os layer
// and our device: lit, textured, fogged, depth tested. Runs until the window is closed,
// or for the number of seconds given as its argument. The title shows frames per second.
//   demo3d [seconds]
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/scene3d.h"
#include "engine/platform/os/os.h"
#include "engine/platform/render/testing.h"

namespace {

bool destroyed = false;  // the close box destroyed the window

intptr_t DemoProc(nk::os::Window* window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    if (message == nk::os::kWmDestroy) {
        destroyed = true;
        nk::os::PostQuitMessage(0);
    }
    return nk::os::DefaultWindowProc(window, message, wParam, lParam);
}

}  // namespace

int main(int argc, char** argv) {
    double seconds = argc > 1 ? std::atof(argv[1]) : 0.0;
    if (!nk::os::StartVideo()) {
        std::fprintf(stderr, "demo3d: no video\n");
        return 1;
    }
    nk::os::WindowDesc desc;
    desc.title = "Nerik 3D";
    desc.width = scene3d::kW;
    desc.height = scene3d::kH;
    desc.style = nk::os::WindowStyle::Plain;
    desc.proc = DemoProc;
    nk::os::Window* window = nk::os::CreateWindow(desc);
    nk::render::System* system = nk::render::CreateSystem(nk::render::kSdkVersion);
    nk::render::Device* device = window ? scene3d::OpenDevice(system, window) : nullptr;
    if (!device) {
        std::fprintf(stderr, "demo3d: no window or device\n");
        system->Release();
        return 1;
    }
    nk::os::ShowWindow(window, nk::os::kShow);
    nk::render::testing::SetWorkerThreads(device, 2);
    int result = 0;
    {
        scene3d::DeviceScene scene(device);
        uint32_t start = nk::os::Milliseconds(), shown = start;
        int frames = 0;
        for (bool running = true; running;) {
            nk::os::Message m;
            while (nk::os::PeekMessage(m)) {
                if (m.message == nk::os::kWmQuit)
                    running = false;
                else
                    nk::os::DispatchMessage(m);
            }
            if (!running) break;
            uint32_t now = nk::os::Milliseconds();
            if (seconds > 0 && now - start >= uint32_t(seconds * 1000.0)) break;
            scene.Draw(float(now - start) * 0.0012f);
            if (device->Present(nullptr, nullptr, nullptr, nullptr) != nk::render::kOk) {
                result = 1;
                break;
            }
            ++frames;
            if (now - shown >= 1000) {
                std::string title =
                    "Nerik 3D - " + std::to_string(frames * 1000 / int(now - shown)) + " frames/s";
                nk::os::SetWindowText(window, title.c_str());
                std::printf("%s\n", title.c_str());
                std::fflush(stdout);
                frames = 0;
                shown = now;
            }
        }
    }
    device->Release();
    system->Release();
    if (!destroyed) nk::os::DestroyWindow(window);
    return result;
}
