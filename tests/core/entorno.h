#pragma once
// What every core test that opens tables shares: the settings that MAIN makes
// before anything else runs, and the sample Dornavi folder (read-only in the
// source tree: tests work on copies). The engine is clean after each test as
// every process-wide default is (tests/support/process_defaults.h).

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
    }
};

}  // namespace core_test
