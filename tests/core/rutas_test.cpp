// The default output path and the error log's path, from the current folder.

#include "Quendral/rutas.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/tablewriter.h"

namespace {

namespace fs = std::filesystem;

struct Caso {
    fs::path carpeta;         // the current folder
    std::string destino;      // the default output path there
    std::string registro;     // the error log's path there
};

class Rutas : public ::testing::Test {
protected:
    void TearDown() override { fs::current_path(antes_); }

    testing_support::TempDir temp_;
    fs::path carpeta_ = fs::canonical(temp_.path());
    fs::path antes_ = fs::current_path();
};

TEST_F(Rutas, FromTheCurrentFolder) {
    fs::create_directory(carpeta_ / "Datos");
    const std::string dentro = carpeta_.relative_path().string();
#ifdef _WIN32
    const std::string unidad = carpeta_.root_name().string();  // "C:"
    const Caso casos[] = {
        {carpeta_.root_path(), unidad + "\\\\NominaInicial.txt", "\\ErrorLog.Htm"},
        {carpeta_ / "Datos", unidad + "\\" + dentro + "\\Datos\\NominaInicial.txt",
         "\\" + dentro + "\\Datos\\ErrorLog.Htm"},
    };
#else
    const Caso casos[] = {
        {carpeta_ / "Datos", "/" + dentro + "/Datos/NominaInicial.txt", "/" + dentro + "/Datos/ErrorLog.Htm"},
    };
#endif
    for (const Caso& c : casos) {
        fs::current_path(c.carpeta);
        EXPECT_EQ(quendral::DestinoPredeterminado(), c.destino) << c.carpeta;
        EXPECT_EQ(quendral::RutaErrorLog(), c.registro) << c.carpeta;
    }
}

}  // namespace
