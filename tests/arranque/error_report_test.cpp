// The run-time error report: an error that no step catches ends the program
// through it. The program's start function runs in a child process, with the
// window offscreen and a user who fills the fields, presses "Generar" and
// closes every box that comes up.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "Quendral/arranque.h"
#include "Quendral/errores.h"
#include "tests/core/dbf_patch.h"
#include "tests/support/tablewriter.h"

namespace {

const std::string kMuestra = std::string(QUENDRAL_TEST_DATA) + "/dornavi-sample";

// What the user of the child process types; empty in the test process itself.
std::string carpetaDelUsuario;

QWidget* VentanaPrincipal() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() == "Main" && w->isVisible()) return w;
    }
    return nullptr;
}

// Closes whatever box is open, as a user pressing OK would. While the
// "Program Error" box shows, notes in the current folder whether the payroll
// file is still there.
void CierraCajas() {
    if (QWidget* caja = QApplication::activeModalWidget()) {
        if (caja->windowTitle() == "Program Error") {
            std::ofstream("caja.txt") << (std::filesystem::exists("NominaInicial.txt") ? "queda" : "eliminada");
        }
        caja->close();
    }
    QTimer::singleShot(50, CierraCajas);
}

void UsaLaVentana() {
    QWidget* ventana = VentanaPrincipal();
    if (!ventana) {
        QTimer::singleShot(20, UsaLaVentana);
        return;
    }
    ventana->findChild<QLineEdit*>("Directorio")->setText(QString::fromStdString(carpetaDelUsuario));
    QTimer::singleShot(50, CierraCajas);
    ventana->findChild<QPushButton*>("Analizar")->click();
}

void AlArrancar() {
    if (!carpetaDelUsuario.empty()) QTimer::singleShot(0, UsaLaVentana);
}
Q_COREAPP_STARTUP_FUNCTION(AlArrancar)

TEST(ErrorReport, ADamagedIndexMetByTheEmployeeLoopEndsTheProgramThroughTheReport) {
    testing_support::TempDir carpeta = tablewriter::copyFolder(kMuestra);
    testing_support::TempDir trabajo;
    dbfpatch::breakScopedSearchOfIncomes(carpeta.path());

    // An earlier report is already in the log.
    const std::string log = trabajo.file("ErrorLog.Htm");
    quendral::EscribirLog(log, {{2010, 1, 5}, 3600, "", "Error anterior", {}});

    const pid_t hijo = fork();
    ASSERT_GE(hijo, 0);
    if (hijo == 0) {
        if (chdir(trabajo.path().c_str()) != 0) _exit(3);
        carpetaDelUsuario = carpeta.path().string() + "/";
        char nombre[] = "quendral";
        char* argv[] = {nombre, nullptr};
        _exit(quendral::Arrancar(1, argv) == 0 ? 4 : 5);
    }
    int estado = 0;
    ASSERT_EQ(waitpid(hijo, &estado, 0), hijo);
    ASSERT_TRUE(WIFEXITED(estado));
    EXPECT_EQ(WEXITSTATUS(estado), 1);

    // The incomplete payroll file was removed before the box showed.
    EXPECT_EQ(tablewriter::readFile(trabajo.path() / "caja.txt"), "eliminada");
    EXPECT_FALSE(std::filesystem::exists(trabajo.path() / "NominaInicial.txt"));

    // The new entry stands above the earlier one, under the one heading.
    const std::string html = tablewriter::readFile(log);
    const std::size_t nueva = html.find("Alias in use: QVHISEMP");
    const std::size_t anterior = html.find("Error anterior");
    ASSERT_NE(nueva, std::string::npos) << html;
    ASSERT_NE(anterior, std::string::npos);
    EXPECT_LT(nueva, anterior);
    EXPECT_EQ(html.find("<h1>"), html.rfind("<h1>"));
    EXPECT_LT(html.find("<h1>"), nueva);
    EXPECT_NE(html.find("Error: Error DBFCDX/"), std::string::npos);
    EXPECT_LT(html.find("Called from TBRISEL:PROCESA2("), html.find("Called from MAIN("));
}

}  // namespace
