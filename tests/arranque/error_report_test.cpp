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

#include <cstring>
#include <fstream>
#include <string>

#include "Quendral/arranque.h"
#include "Quendral/errores.h"
#include "tests/core/dbf_patch.h"
#include "tests/support/muestra_esperada.h"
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

// Closes whatever box is open, as a user pressing OK would.
void CierraCajas() {
    if (QWidget* caja = QApplication::activeModalWidget()) caja->close();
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

// Offset of a tag's header in a .cdx: its key expression starts the
// expression pool, 512 bytes into the header.
std::uint64_t CabeceraDeEtiqueta(const std::string& cdx, const std::string& expresion) {
    const std::size_t pool = cdx.find(expresion + '\0');
    EXPECT_NE(pool, std::string::npos);
    return pool - 512;
}

std::uint32_t U32(const std::string& bytes, std::uint64_t offset) {
    std::uint32_t valor = 0;
    std::memcpy(&valor, bytes.data() + offset, 4);
    return valor;
}

TEST(ErrorReport, ADamagedIndexMetByTheEmployeeLoopEndsTheProgramThroughTheReport) {
    tablewriter::TempDir carpeta = tablewriter::copyFolder(kMuestra);
    tablewriter::TempDir trabajo;
    // Z2HISING, made two levels deep, is first searched by the employee
    // loop's scope: every pointer of its root but the first (which leads to
    // leaves of another organisation) now points into the index header. The
    // folder check's pass over the keys goes down the first pointer only,
    // then along the leaves.
    const std::string clave = "CCCVEORG+CCANOPRO+CCRFCEMP+CCCVEING";
    dbfpatch::thickenHistory(carpeta.path(), "QVHISING", {{"Z1HISING", "CCCVEING"}, {"Z2HISING", clave}}, 300);
    const auto indice = carpeta.path() / "QVHISING.cdx";
    const std::string cdx = tablewriter::readFile(indice);
    const std::uint32_t raiz = U32(cdx, CabeceraDeEtiqueta(cdx, clave));
    ASSERT_EQ(cdx[raiz] & 0x02, 0) << "the root is a leaf";
    const int entradas = static_cast<unsigned char>(cdx[raiz + 2]);
    ASSERT_GT(entradas, 1);
    for (int i = 1; i < entradas; ++i) {
        tablewriter::patchBytes(indice, raiz + 12 + i * (28 + 8) + 28 + 4, std::string(4, '\0'));
    }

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

    // The payroll file keeps what was written before the error: the header
    // and the first employee's record.
    const std::string salida = tablewriter::readFile(trabajo.path() / "NominaInicial.txt");
    ASSERT_EQ(salida.size(), 2u * 702u);
    EXPECT_EQ(salida.substr(0, 15), "010101170000000");
    EXPECT_EQ(salida.substr(702), muestra::Registro02(muestra::Empleados()[0]));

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
