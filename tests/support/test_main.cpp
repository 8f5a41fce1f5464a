// The main of every test program: GoogleTest's, plus the restore of the
// process-wide defaults after each test (process_defaults.h). The defaults
// are taken once the global test environments are set up.

#include <gtest/gtest.h>

#include <optional>

#include "tests/support/process_defaults.h"

namespace {

class RestoreDefaultsAfterEachTest : public ::testing::EmptyTestEventListener {
public:
    void OnEnvironmentsSetUpEnd(const ::testing::UnitTest&) override { defaults_.emplace(); }
    void OnTestEnd(const ::testing::TestInfo&) override { defaults_->Restore(); }

private:
    std::optional<testing_support::ProcessDefaults> defaults_;
};

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new RestoreDefaultsAfterEachTest);
    return RUN_ALL_TESTS();
}
