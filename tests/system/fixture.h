// The system module wired to a fresh record and error cell for each test.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/host.h"
#include "engine/nerik.h"
#include "tests/support/module_fixture.h"

namespace nk::test {

class SystemTest : public testing::ModuleTest {
  protected:
    SystemTest() : ModuleTest(kModuleSystem) {}
};

}  // namespace nk::test
