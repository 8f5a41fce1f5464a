// quendral-pages OUTPUT [FOLDER KEY]: pictures of the main window's four
// pages, pagina1.png to pagina4.png in OUTPUT, for looking at the window as
// the program builds it. With a Dornavi FOLDER and a KEY, a run on it comes
// first (its payroll file goes to OUTPUT/paginas-nomina.txt, replaced), so
// that the page "Proceso" shows a finished run. Message boxes are not shown.
// Runs without a screen on the offscreen platform. Exit status 0 when the
// four pictures were written, 1 otherwise, 2 on a wrong command line.

#include <QCoreApplication>
#include <QDir>
#include <QTimer>
#include <cstdio>
#include <filesystem>
#include <string>

#include "Quendral/TBrisel.h"
#include "Quendral/ajustes.h"
#include "platform/window/qt_window.h"
#include "platform/window/toolkit.h"

namespace {

// Sets the inputs and runs the export as "Generar" does.
void Correr(window::QtWindow& w, const std::string& carpeta, const std::string& destino,
            const std::string& clave) {
    std::filesystem::remove(destino);
    w.SetText("Directorio", carpeta);
    w.SetText("Destino", destino);
    w.SetText("Clave", clave);
    w.Click("Analizar");
}

bool Fotografiar(window::QtWindow& w, const QString& salida) {
    bool todas = true;
    for (int pagina = 1; pagina <= 4; ++pagina) {
        w.SetPage("Tab", pagina);
        const QString archivo = QDir(salida).filePath(QStringLiteral("pagina%1.png").arg(pagina));
        const bool escrita = w.grab().save(archivo);
        std::printf("%s %s\n", escrita ? "written" : "NOT written", qPrintable(archivo));
        todas = todas && escrita;
    }
    return todas;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 && argc != 4) {
        std::fprintf(stderr, "usage: %s OUTPUT [FOLDER KEY]\n", argv[0]);
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    bool escritas = false;
    const auto aplicacion = window::NewApplication(argc, argv, [](const std::exception& e) {
        std::fprintf(stderr, "error: %s\n", e.what());
        std::exit(1);
    });
    window::setMessageBoxes(nullptr);
    quendral::AjustesDelProceso();
    quendral::TBrisel oBrisel;
    const QString salida = QString::fromLocal8Bit(argv[1]);
    QTimer::singleShot(0, [&] {
        auto* w = dynamic_cast<window::QtWindow*>(oBrisel.oWnd);
        if (argc == 4) {
            Correr(*w, argv[2], QDir(salida).filePath("paginas-nomina.txt").toStdString(), argv[3]);
        }
        escritas = Fotografiar(*w, salida);
        w->Release();
    });
    oBrisel.New();
    return escritas ? 0 : 1;
}
