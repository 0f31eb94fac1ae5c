// A started engine with recording stand-ins for the display, sprite, camera
// and update entries, on the test clock.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/host.h"
#include "engine/platform/os/os.h"
#include "engine/platform/os/testing.h"

namespace nk::test {

inline std::vector<std::string>& Log() {
    static std::vector<std::string> log;
    return log;
}
inline void Record(const std::string& what) { Log().push_back(what); }

class EngineTest : public ::testing::Test {
  protected:
    // Stand-ins fill these slots; tests may change them before Start().
    void SetUp() override {
        os::SetTestClock(true, 1000, 1);
        WireModules();
        SetErrorCell(&errorCell);
        EntryTable& t = Entries();
        t.module[kModuleDisplay].Constructor = [] {
            Record("display");
            return true;
        };
        t.display.SetDisplayModeEx = nullptr;  // no device behind the stand-ins
        t.display.BeginScene = [] { Record("begin"); };
        t.display.EndScene = [] { Record("end"); };
        t.display.Present = [] { Record("present"); };
        t.sprite.Backdrop = [] { Record("backdrop"); };
        t.sprite.Pass = [] { Record("sprites"); };
        t.update.Music = [] { Record("music"); };
        Log().clear();
    }
    void TearDown() override {
        ShutdownEngine();
        os::SetTestClock(false);
        SetErrorCell(nullptr);
    }
    int Start(int mode = 1) { return StartEngine(mode, 640, 480, 32, nullptr, ""); }
    // The log without the per-frame updates, which every pump adds.
    static std::vector<std::string> Drawn() {
        std::vector<std::string> out;
        for (auto& e : Log())
            if (e != "music") out.push_back(e);
        return out;
    }
    static int Count(const std::string& what) {
        return static_cast<int>(std::count(Log().begin(), Log().end(), what));
    }
    int errorCell = 0;
};

using Steps = std::vector<std::string>;

}  // namespace nk::test
