// Shared set-up of the text tests: a wired core whose text module holds the
// record and an error cell.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/core.h"

namespace nk::testing {

inline void TestTextService(char** text, uint32_t size) {
    if (size > 0) {
        *text = static_cast<char*>(std::malloc(size));
    } else {
        std::free(*text);
    }
}

class TextModuleTest : public ::testing::Test {
protected:
    void SetUp() override {
        WireModules();
        CoreData* core = GetCoreData();
        if (!core->CreateDeleteString) core->CreateDeleteString = TestTextService;
        SetErrorCell(&errorCell);
        ModuleEntries& m = Entries().module[kModuleText];
        m.SetErrorHandler(&errorCell);
        m.PassCoreData(core);
    }
    void TearDown() override { SetErrorCell(nullptr); }

    // Hands a result back to the text service.
    void Free(char* text) { GetCoreData()->CreateDeleteString(&text, 0); }

    int errorCell = 0;
};

}  // namespace nk::testing
