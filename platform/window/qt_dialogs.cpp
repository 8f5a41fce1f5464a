/*
 * Provides the toolkit's message boxes and pickers over Qt dialogs. Every box goes through Ask,
 * which builds a plain-text QMessageBox owned by the active window, makes it application-modal and
 * returns the button pressed. The pickers turn UTF-8 texts into QStrings with Qs and give paths
 * back in native notation; a cancelled dialog yields an empty QString, so the empty text.
 * QtDialogs installs its own boxes and pickers on construction and restores the defaults on
 * destruction.
 */
#include "platform/window/qt_dialogs.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>

#include "platform/window/qt_text.h"

namespace window {
namespace {

// Paths go back in the host's own notation ("\" on Windows).
std::string HostPath(const QString& path) { return QDir::toNativeSeparators(path).toStdString(); }

// Qt has no system-modal box; application-modal is the nearest: no window of
// the process takes input until the box is closed.
QMessageBox::StandardButton Ask(QMessageBox::Icon icon, const std::string& text,
                                const std::string& title, QMessageBox::StandardButtons buttons,
                                QMessageBox::StandardButton byDefault) {
    QMessageBox box(icon, Qs(title), Qs(text), buttons, QApplication::activeWindow());
    // Plain text, so a message containing "<" or tag-like text is shown as written rather than
    // read as rich text.
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(byDefault);
    box.setWindowModality(Qt::ApplicationModal);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

QString FilterList(const std::vector<FileFilter>& filters) {
    QStringList list;
    for (const FileFilter& f : filters) list << Qs(f.name) + " (" + Qs(f.pattern) + ")";
    return list.join(QStringLiteral(";;"));
}

}  // namespace

void QtMessageBoxes::Info(const std::string& text, const std::string& title) {
    Ask(QMessageBox::Information, text, title, QMessageBox::Ok, QMessageBox::Ok);
}

void QtMessageBoxes::Stop(const std::string& text, const std::string& title) {
    Ask(QMessageBox::Critical, text, title, QMessageBox::Ok, QMessageBox::Ok);
}

bool QtMessageBoxes::YesNo(const std::string& text, const std::string& title) {
    return Ask(QMessageBox::Question, text, title, QMessageBox::Yes | QMessageBox::No,
               QMessageBox::No) == QMessageBox::Yes;
}

std::string QtPickers::Folder(const std::string& title, const std::string& initialFolder) {
    return HostPath(QFileDialog::getExistingDirectory(QApplication::activeWindow(), Qs(title),
                                                      Qs(initialFolder)));
}

// QFileDialog never changes the process's current folder, so keepCurrentFolder
// holds whatever its value.
std::string QtPickers::SaveFile(const std::vector<FileFilter>& filters, const std::string& title,
                                const std::string& initialFolder, bool /*keepCurrentFolder*/) {
    const QString list = FilterList(filters);
    // The first entry of the list, so the first filter starts selected; with no filters both are
    // empty.
    QString selected = list.section(QStringLiteral(";;"), 0, 0);
    return HostPath(QFileDialog::getSaveFileName(QApplication::activeWindow(), Qs(title),
                                                 Qs(initialFolder), list, &selected,
                                                 QFileDialog::DontConfirmOverwrite));
}

QtDialogs::QtDialogs() {
    // The installed objects are members, so they stay reachable through messageBoxes() and
    // pickers() only while this object lives, which is why the destructor puts the defaults back.
    setMessageBoxes(&boxes_);
    setPickers(&pickers_);
}

QtDialogs::~QtDialogs() {
    setMessageBoxes(nullptr);
    setPickers(nullptr);
}

}  // namespace window
