#pragma once
// A test of the main window in a folder of its own: the current folder during
// the test (where the default output path points) and an empty
// Windows-compatibility prefix in it, so that no App Paths value is found
// unless the test writes one. The process settings are those of MAIN.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "Quendral/ajustes.h"
#include "platform/tables/tables.h"
#include "tests/support/tablewriter.h"

namespace window_test {

class CarpetaDePrueba : public ::testing::Test {
protected:
    void SetUp() override {
        anterior_ = std::filesystem::current_path();
        std::filesystem::current_path(carpeta_.path());
        std::filesystem::create_directory(prefijo());
        ::setenv("WINEPREFIX", prefijo().c_str(), 1);
        quendral::AjustesDelProceso();
    }

    void TearDown() override {
        tables::engine().CloseAll();
        ::unsetenv("WINEPREFIX");
        std::filesystem::current_path(anterior_);
    }

    std::filesystem::path carpeta() const { return std::filesystem::canonical(carpeta_.path()); }
    std::filesystem::path prefijo() const { return carpeta() / "prefijo"; }

private:
    tablewriter::TempDir carpeta_;
    std::filesystem::path anterior_;
};

}  // namespace window_test
