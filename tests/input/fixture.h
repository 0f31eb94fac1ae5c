// The input module wired to a fresh record, an error cell and a shown (headless) main window,
// so tests can inject keys and mouse events through the os layer.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/host.h"
#include "engine/nerik.h"
#include "engine/platform/os/os.h"
#include "engine/platform/os/testing.h"

namespace nk::test {

class InputTest : public ::testing::Test {
  protected:
    void SetUp() override {
        WireModules();
        SetErrorCell(&cell);
        core = GetCoreData();
        if (!core->CreateDeleteString) core->CreateDeleteString = TextService;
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
        ModuleEntries& m = Entries().module[kModuleInput];
        m.Constructor();
        m.SetErrorHandler(&cell);
        m.PassCoreData(core);
    }

    void TearDown() override {
        Entries().module[kModuleInput].Destructor();
        os::DestroyWindow(window);
        SetErrorCell(nullptr);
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
    // Takes the cell's code and clears it for the next step.
    int TakeError() {
        int code = cell;
        cell = 0;
        return code;
    }

    void Free(char* text) {
        if (text) core->CreateDeleteString(&text, 0);
    }

    static void TextService(char** text, uint32_t size) {
        if (size)
            *text = static_cast<char*>(std::calloc(size, 1));
        else
            std::free(*text);
    }

    int cell = 0;
    CoreData* core = nullptr;
    os::Window* window = nullptr;
};

}  // namespace nk::test
