// One module on a freshly wired core record, without the engine started: the error cell
// registered, the core's text service in place, and the module's constructor, error handler
// and core record run before each test and its destructor after it, as the core does.
#pragma once
#include <gtest/gtest.h>

#include "engine/core/host.h"

namespace nk::testing {

class ModuleTest : public ::testing::Test {
  protected:
    // module: the slot started and ended around each test; kNoModule for the core alone.
    static constexpr int kNoModule = -1;
    explicit ModuleTest(int module) : module_(module) {}

    void SetUp() override {
        ASSERT_TRUE(WireModules());
        SetErrorCell(&cell);
        core = GetCoreData();
        Prepare();
        if (HasFatalFailure() || module_ == kNoModule) return;
        const ModuleEntries& m = Entries().module[module_];
        ASSERT_NE(m.Constructor, nullptr) << "module not linked";
        ASSERT_TRUE(m.Constructor());
        m.SetErrorHandler(&cell);
        m.PassCoreData(core);
        started_ = true;
    }
    void TearDown() override {
        if (started_) Entries().module[module_].Destructor();
        started_ = false;
        SetErrorCell(nullptr);
    }

    // What a fixture sets up on the wired record before the module starts.
    virtual void Prepare() {}

    // Takes the cell's code and clears it for the next step.
    int TakeError() {
        const int code = cell;
        cell = 0;
        return code;
    }
    // Hands a text result back to the core's text service.
    void Free(char* text) {
        if (text) core->CreateDeleteString(&text, 0);
    }

    int cell = 0;
    CoreData* core = nullptr;

  private:
    int module_;
    bool started_ = false;
};

}  // namespace nk::testing
