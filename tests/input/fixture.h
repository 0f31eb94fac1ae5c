// The input module wired to a fresh record, an error cell and a shown (headless) main window,
// so tests can inject keys and mouse events through the os layer.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/host.h"
#include "engine/nerik.h"
#include "engine/platform/os/os.h"
#include "engine/platform/os/testing.h"
#include "tests/support/module_fixture.h"

namespace nk::test {

class InputTest : public testing::ModuleTest {
  protected:
    InputTest() : ModuleTest(kModuleInput) {}

    void Prepare() override {
        os::WindowDesc desc;
        window = os::CreateWindow(desc);
        ASSERT_NE(window, nullptr);
        os::ShowWindow(window, os::kShow);
        core->mainWindow = window;
        core->windowWidth = 640;
        core->windowHeight = 480;
        // Losing the focus lets go of keys and buttons an earlier test left held.
        os::InjectEvent(os::Event::Focus(false));
        os::InjectEvent(os::Event::Focus(true));
        Pump();
        int dx, dy, dwheel;
        os::TakeMouseMotion(dx, dy, dwheel);
    }

    void TearDown() override {
        ModuleTest::TearDown();
        os::DestroyWindow(window);
    }

  public:
    // Delivers what was injected, so the os layer's key and mouse state follow it.
    static void Pump() {
        os::Message m;
        while (os::PeekMessage(m)) os::DispatchMessage(m);
    }

    static void Key(int scancode, bool down) {
        os::InjectEvent(os::Event::Key(scancode, down));
        Pump();
    }

  protected:
    os::Window* window = nullptr;
};

}  // namespace nk::test
