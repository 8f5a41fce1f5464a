// Every window test runs inside the program's application over Qt, made
// before the first test and on the offscreen platform unless the caller chose
// another. An exception that leaves an action of a control fails the test.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QtGlobal>
#include <memory>

#include "platform/window/toolkit.h"

namespace {

class QtEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        app_ = window::NewApplication(1, argv_, [](const std::exception& e) {
            ADD_FAILURE() << "an action threw: " << e.what();
        });
    }
    void TearDown() override { app_.reset(); }

private:
    char name_[12] = "window_test";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<window::Application> app_;
};

[[maybe_unused]] const auto* const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new QtEnvironment);

}  // namespace
