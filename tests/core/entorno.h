#pragma once
// What every core test that opens tables shares: the settings that MAIN makes
// before anything else runs, a clean engine after each test, and the sample
// Dornavi folder (read-only in the source tree: tests work on copies).

#include <gtest/gtest.h>

#include <string>

#include "platform/tables/tables.h"

namespace core_test {

inline const std::string kMuestra = std::string(QUENDRAL_TEST_DATA) + "/dornavi-sample";

class ConTablas : public ::testing::Test {
protected:
    void SetUp() override {
        tables::engine().RDDSETDEFAULT("DBFCDX");
        tables::engine().SetDeleted(true);
        tables::engine().CloseAll();
    }
    void TearDown() override { tables::engine().CloseAll(); }
};

}  // namespace core_test
