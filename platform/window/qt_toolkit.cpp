#include "platform/window/qt_toolkit.h"

#include <QApplication>
#include <QEventLoop>
#include <QFontDatabase>
#include <QPointer>
#include <stdexcept>

#include "platform/window/qt_text.h"
#include "platform/window/qt_window.h"

namespace window {
namespace {

// Faces of fonts-liberation: Narrow keeps the captions within the room that
// the layout gives them in the classic dialog font; the plain face is the
// stand-in should Narrow be missing.
const QStringList kHostFaces = {QStringLiteral("Liberation Sans Narrow"),
                                QStringLiteral("Liberation Sans")};

QWidget* FirstTabStop(QWidget* window) {
    for (QWidget* w = window->nextInFocusChain(); w != window; w = w->nextInFocusChain()) {
        if ((w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(window) && w->isEnabled()) {
            return w;
        }
    }
    return nullptr;
}

}  // namespace

void QtToolkit::SetDefaultFont(const std::string& family, int points) {
    const QString face = Qs(family);
    QFont font;
    if (QFontDatabase::hasFamily(face)) {
        font = QFont(face, points);
    } else {
        font.setFamilies(kHostFaces);
        font.setStyleHint(QFont::SansSerif);
        font.setPixelSize(qRound(points * 96.0 / 72.0));
    }
    QApplication::setFont(font);
}

std::unique_ptr<Window> QtToolkit::NewWindow(const std::string& name, const std::string& title,
                                             int width, int height) {
    return std::make_unique<QtWindow>(name, title, width, height);
}

// The window deletes itself when it closes; whatever is left of it when the
// loop ends is deleted here.
void QtToolkit::ActivateAndWait(std::unique_ptr<Window> window) {
    auto* shown = dynamic_cast<QtWindow*>(window.get());
    if (!shown) throw std::invalid_argument("la ventana no es de este juego de ventanas");
    window.release();
    const QPointer<QtWindow> alive(shown);
    QEventLoop loop;
    QObject::connect(shown, &QObject::destroyed, &loop, &QEventLoop::quit);
    shown->show();
    shown->raise();
    shown->activateWindow();
    if (QWidget* first = FirstTabStop(shown)) first->setFocus(Qt::ActiveWindowFocusReason);
    loop.exec();
    delete alive.data();
}

Cursor QtToolkit::HandCursor() const { return static_cast<Cursor>(Qt::PointingHandCursor); }

}  // namespace window
