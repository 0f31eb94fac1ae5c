// The system module wired to a fresh record and error cell for each test.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/host.h"
#include "engine/nerik.h"

namespace nk::test {

class SystemTest : public ::testing::Test {
  protected:
    void SetUp() override {
        WireModules();
        SetErrorCell(&cell);
        core = GetCoreData();
        if (!core->CreateDeleteString) core->CreateDeleteString = TextService;
        ModuleEntries& m = Entries().module[kModuleSystem];
        m.Constructor();
        m.SetErrorHandler(&cell);
        m.PassCoreData(core);
    }
    void TearDown() override {
        Entries().module[kModuleSystem].Destructor();
        SetErrorCell(nullptr);
    }
    // Takes the cell's code and clears it for the next step.
    int TakeError() {
        int code = cell;
        cell = 0;
        return code;
    }

    static void TextService(char** text, uint32_t size) {
        if (size)
            *text = static_cast<char*>(std::calloc(size, 1));
        else
            std::free(*text);
    }

    int cell = 0;
    CoreData* core = nullptr;
};

}  // namespace nk::test
