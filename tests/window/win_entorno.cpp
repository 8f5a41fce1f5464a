/*
 * A gtest global environment builds one Win32Application before the first test and destroys it
 * after the last. Its error hook appends the what() text of each exception to the shared
 * Reportados list.
 */
#include "tests/window/win_entorno.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/window/win_application.h"

namespace window_test {

std::vector<std::string>& Reportados() {
    // This is a function-local static, so the hook and the tests share one list.
    static std::vector<std::string> reportados;
    return reportados;
}

}  // namespace window_test

namespace {

class Win32Environment : public ::testing::Environment {
public:
    void SetUp() override {
        application_ = std::make_unique<window::Win32Application>(
            [](const std::exception& e) { window_test::Reportados().push_back(e.what()); });
    }
    void TearDown() override { application_.reset(); }

private:
    std::unique_ptr<window::Win32Application> application_;
};

[[maybe_unused]] const auto* const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new Win32Environment);

}  // namespace
