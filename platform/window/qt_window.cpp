/*
 * Builds a top-level Qt window of named controls and carries out the toolkit's Window operations
 * on them. Each Define call creates a widget parented to the window and passes it to Add, which
 * places it, records it in controls_ with its page number and shown flag, and sets its visibility
 * through Apply. Tab pages are empty widgets: a page's controls sit on the window, offset by the
 * tab's position, and a page change re-applies visibility to every page control. Closing is
 * governed by holding_ and closing_, which RunHoldingClose and closeEvent share, and Enter
 * bindings run through the window's event filter.
 */
#include "platform/window/qt_window.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <stdexcept>

#include "platform/window/qt_controls.h"
#include "platform/window/qt_pacing.h"
#include "platform/window/qt_text.h"
#include "platform/window/raised.h"

namespace window {
namespace {

// A text box given a value drops its trailing blanks.
QString WithoutTrailingBlanks(const std::string& text) {
    // Only spaces count as blanks: "ab  " gives "ab", and "   " finds no other character (npos),
    // so it gives an empty text.
    const auto end = text.find_last_not_of(' ');
    return Qs(end == std::string::npos ? std::string() : text.substr(0, end + 1));
}

// The size is the caption's advance width and the font's line height, so a one-line caption fits
// exactly, with no margin.
QSize Fitted(const QWidget* widget, const QString& caption) {
    const QFontMetrics metrics(widget->font());
    return {metrics.horizontalAdvance(caption), metrics.height()};
}

// Every alignment keeps AlignTop, so a taller label starts its text at the top; Left, and any
// value outside the enum, ends up left-aligned.
Qt::Alignment ToQt(Align align) {
    switch (align) {
        case Align::Center: return Qt::AlignHCenter | Qt::AlignTop;
        case Align::Right: return Qt::AlignRight | Qt::AlignTop;
        case Align::Left: break;
    }
    return Qt::AlignLeft | Qt::AlignTop;
}

QLabel* NewLabel(QWidget* parent, const std::string& caption) {
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);  // table text must never turn into markup
    label->setText(Qs(caption));
    return label;
}

// A label keeps the size it was defined with, whatever text it takes. Held
// fixed, a new text spares the window a layout request, an event posted
// (and the event loop woken) at every change of a status text.
void FixSize(QLabel* label) { label->setFixedSize(label->size()); }

// Only Shift, Ctrl and Alt are masked, so keypad Enter, which carries the keypad modifier, still
// counts as plain.
bool IsPlainEnter(const QKeyEvent* key) {
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    const auto held = key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    return enter && held == Qt::NoModifier;
}

// Raises a counter for the life of a scope and lowers it again, also when the action throws, so
// nested holds add up and unwind.
class Counted {
public:
    explicit Counted(int& count) : count_(count) { ++count_; }
    ~Counted() { --count_; }
    Counted(const Counted&) = delete;
    Counted& operator=(const Counted&) = delete;

private:
    int& count_;
};

}  // namespace

// CustomizeWindowHint with the listed hints leaves out the maximize button, and the fixed size
// removes resizing; closing deletes the window.
QtWindow::QtWindow(const std::string& name, const std::string& title, int width, int height)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                           Qt::WindowCloseButtonHint) {
    setObjectName(Qs(name));
    setWindowTitle(Qs(title));
    setFixedSize(width, height);
    setAttribute(Qt::WA_DeleteOnClose);
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);
    pacer_ = new RepaintPacer(this, kRepaintInterval);
}

// An unknown name throws, as toolkit.h requires; the const overload reuses this lookup and changes
// nothing.
QtWindow::Entry& QtWindow::Find(std::string_view name) { return FindControl(controls_, name); }

const QtWindow::Entry& QtWindow::Find(std::string_view name) const {
    return const_cast<QtWindow*>(this)->Find(name);
}

template <class W>
W* QtWindow::FindAs(std::string_view name) const {
    // qobject_cast yields null when the widget is not a W, which turns an operation the control's
    // kind lacks into an exception.
    auto* widget = qobject_cast<W*>(Control(name));
    if (!widget) {
        throw std::invalid_argument("el control " + std::string(name) + " no admite esta operación");
    }
    return widget;
}

template <class W>
W* QtWindow::Add(std::string_view name, W* widget, int col, int row, int width, int height) {
    widget->setObjectName(Qs(std::string(name)));
    // Page controls are placed relative to the tab: with the tab at (10, 40), col 5 and row 8 land
    // at (15, 48) on the window.
    widget->setGeometry(QRect(Origin(openPage_) + QPoint(col, row), QSize(width, height)));
    // Keys come from ControlKey, so names that differ only in letter case collide and the second
    // definition throws.
    const auto [entry, added] = controls_.try_emplace(ControlKey(name), Entry{widget, openPage_, true});
    if (!added) throw std::invalid_argument("control repetido: " + std::string(name));
    // Sets the initial visibility: a control on a page that is not in front starts hidden.
    Apply(entry->second);
    return widget;
}

void QtWindow::DefineLabel(std::string_view name, int col, int row, const std::string& caption) {
    QLabel* label = NewLabel(this, caption);
    // Measured from the text the label holds, in the label's own font.
    const QSize size = Fitted(label, label->text());
    // FixSize must follow Add, which sets the geometry whose size it freezes.
    FixSize(Add(name, label, col, row, size.width(), size.height()));
}

void QtWindow::DefineLabel(std::string_view name, int col, int row, int width, int height,
                           const std::string& caption, Align align) {
    QLabel* label = Add(name, NewLabel(this, caption), col, row, width, height);
    label->setAlignment(ToQt(align));
    FixSize(label);
}

void QtWindow::DefineTextBox(std::string_view name, int col, int row, int width, int height,
                             const std::string& value) {
    Add(name, new QLineEdit(WithoutTrailingBlanks(value), this), col, row, width, height);
}

void QtWindow::DefineNumericBox(std::string_view name, int col, int row, int width, int height,
                                std::int64_t value, int maxDigits) {
    auto* box = Add(name, new NumericBox(this, maxDigits), col, row, width, height);
    box->setText(QString::number(value));
}

void QtWindow::DefineButton(std::string_view name, int col, int row, int width, int height,
                            const std::string& caption, Action action, Visibility visibility) {
    auto* button = Add(name, new QPushButton(Qs(caption), this), col, row, width, height);
    connect(button, &QPushButton::clicked, this,
            [running = false, action = std::move(action)]() mutable {
                if (running) return;
                const Raised guard(running);
                action();
            });
    if (visibility == Visibility::Hidden) {
        // Add has already applied shown = true, so the flag is changed and applied again.
        Entry& entry = Find(name);
        entry.shown = false;
        Apply(entry);
    }
}

void QtWindow::DefinePane(std::string_view name, int col, int row, int width, int height,
                          const std::string& text) {
    auto* pane = Add(name, new QPlainTextEdit(Qs(text), this), col, row, width, height);
    pane->setReadOnly(true);
    pane->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    pane->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    pane->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    pane->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    // Clicking still focuses the pane, but Tab passes it by.
    pane->setFocusPolicy(Qt::ClickFocus);
}

void QtWindow::DefineHyperlink(std::string_view name, int col, int row,
                               const std::string& caption, const std::string& address) {
    auto* link = new Hyperlink(Qs(caption), Qs(address), this);
    // Set before measuring, so the size fits the literal caption.
    link->setTextFormat(Qt::PlainText);
    const QSize size = Fitted(link, link->text());
    Add(name, link, col, row, size.width(), size.height());
}

void QtWindow::DefineProgressMeter(std::string_view name, int col, int row, int width,
                                   int height) {
    Add(name, new ProgressMeter(this), col, row, width, height);
}

void QtWindow::DefineTab(std::string_view name, int col, int row, int width, int height) {
    tab_ = Add(name, new QTabWidget(this), col, row, width, height);
    // Each page change re-applies visibility to the page controls, whether the user or SetPage
    // brings the page forward.
    connect(tab_, &QTabWidget::currentChanged, this, [this] { ShowPageControls(); });
}

void QtWindow::OpenPage(const std::string& caption) {
    // addTab counts from 0; adding 1 keeps 0 free to mean the window itself, so the first page is
    // 1.
    openPage_ = tab_->addTab(new QWidget, Qs(caption)) + 1;
}

// Controls defined from now on belong to the window.
void QtWindow::ClosePage() { openPage_ = 0; }

void QtWindow::BindEnter(std::string_view control, Action action) {
    QWidget* widget = Control(control);
    // Keyed by widget: binding the same control again replaces its action.
    enterActions_[widget] = std::move(action);
    widget->installEventFilter(this);
}

void QtWindow::SetCursor(std::string_view control, Cursor cursor) {
    // Cursor carries a Qt::CursorShape here, as HandCursor casts it.
    Control(control)->setCursor(QCursor(static_cast<Qt::CursorShape>(cursor)));
}

Rect QtWindow::Place(std::string_view control) const {
    const Entry& entry = Find(control);
    // Converts back to definition coordinates: (15, 48) on a page with the tab at (10, 40) reads
    // as (5, 8).
    const QRect at = entry.widget->geometry().translated(-Origin(entry.page));
    return {at.x(), at.y(), at.width(), at.height()};
}

void QtWindow::SetCol(std::string_view control, int col) {
    const Entry& entry = Find(control);
    // The row stays in window coordinates as it is; only the column gets the page offset.
    entry.widget->move(Origin(entry.page).x() + col, entry.widget->y());
}

void QtWindow::Click(std::string_view control) { FindAs<QAbstractButton>(control)->click(); }

bool QtWindow::Visible(std::string_view control) const {
    // isVisibleTo answers for the window even before it is shown.
    return Control(control)->isVisibleTo(this);
}

std::int64_t QtWindow::Value(std::string_view control) const {
    return FindAs<ProgressMeter>(control)->MeterValue();
}

int QtWindow::Page(std::string_view control) const {
    // Pages are numbered from 1 to match OpenPage.
    return FindAs<QTabWidget>(control)->currentIndex() + 1;
}

void QtWindow::Center() {
    // The frame size depends on the native window, so without it frameGeometry could hold only the
    // client area.
    create();  // the frame's size is known, where the platform can tell it, once the window exists
    QRect frame = frameGeometry();
    // Uses the full screen geometry, not the available area, and neither shows nor activates the
    // window.
    frame.moveCenter(screen()->geometry().center());
    move(frame.topLeft());
}

// Goes through closeEvent, so a close during RunHoldingClose is held like the close box.
void QtWindow::Release() { close(); }

void QtWindow::RunHoldingClose(const Action& action) {
    {
        const Counted holding(holding_);
        action();
    }
    // The count falls when the scope ends; only the outermost hold returning with a close pending
    // closes, and that close is now accepted.
    if (holding_ == 0 && closing_) close();
}

void QtWindow::OnHeldClose(Action hook) { onHeldClose_ = std::move(hook); }

QWidget* QtWindow::Control(std::string_view name) const { return Find(name).widget; }

std::string QtWindow::Text(std::string_view control) const {
    QWidget* widget = Control(control);
    QString text;
    // A widget of none of these kinds, such as a meter or the tab, yields an empty string;
    // toStdString gives UTF-8.
    if (auto* box = qobject_cast<QLineEdit*>(widget)) text = box->text();
    else if (auto* label = qobject_cast<QLabel*>(widget)) text = label->text();
    else if (auto* button = qobject_cast<QAbstractButton*>(widget)) text = button->text();
    else if (auto* pane = qobject_cast<QPlainTextEdit*>(widget)) text = pane->toPlainText();
    return text.toStdString();
}

std::int64_t QtWindow::Number(std::string_view control) const {
    return FindAs<NumericBox>(control)->Number();
}

void QtWindow::SetText(std::string_view control, const std::string& text) {
    QWidget* widget = Control(control);
    if (auto* box = qobject_cast<QLineEdit*>(widget)) box->setText(WithoutTrailingBlanks(text));
    else if (auto* label = qobject_cast<QLabel*>(widget)) label->setText(Qs(text));
    else if (auto* button = qobject_cast<QAbstractButton*>(widget)) button->setText(Qs(text));
    else if (auto* pane = qobject_cast<QPlainTextEdit*>(widget)) pane->setPlainText(Qs(text));
}

void QtWindow::SetValue(std::string_view control, std::int64_t value) {
    FindAs<ProgressMeter>(control)->SetMeterValue(value);
}

void QtWindow::SetRange(std::string_view control, std::int64_t range) {
    FindAs<ProgressMeter>(control)->SetMeterRange(range);
}

std::int64_t QtWindow::Range(std::string_view control) const {
    return FindAs<ProgressMeter>(control)->MeterRange();
}

void QtWindow::SetPage(std::string_view control, int page) {
    auto* tab = FindAs<QTabWidget>(control);
    // A page outside 1..count is ignored; a valid one emits currentChanged, which re-applies
    // visibility to the page controls.
    if (page >= 1 && page <= tab->count()) tab->setCurrentIndex(page - 1);
}

void QtWindow::Show(std::string_view control) {
    Find(control).shown = true;
    Apply(Find(control));
    PROCESSMESSAGES();
}

void QtWindow::Hide(std::string_view control) {
    Find(control).shown = false;
    Apply(Find(control));
    PROCESSMESSAGES();
}

void QtWindow::Enable(std::string_view control) { Control(control)->setEnabled(true); }

void QtWindow::Disable(std::string_view control) { Control(control)->setEnabled(false); }

bool QtWindow::Enabled(std::string_view control) const { return Control(control)->isEnabled(); }

void QtWindow::PROCESSMESSAGES() {
    // The pacer is asked first, so any repaint that is due is handled along with the other pending
    // events.
    pacer_->PassIfDue();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void QtWindow::closeEvent(QCloseEvent* event) {
    if (holding_ == 0) {
        event->accept();
        return;
    }
    // First close while held: mark it pending and tell the hook; further closes are ignored until
    // RunHoldingClose carries it out.
    event->ignore();
    if (closing_) return;
    closing_ = true;
    if (onHeldClose_) onHeldClose_();
}

bool QtWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && IsPlainEnter(static_cast<QKeyEvent*>(event))) {
        const auto bound = enterActions_.find(watched);
        if (bound != enterActions_.end()) {
            // A copy, so the action stays alive even if running it rebinds the control and
            // replaces the map's entry.
            const Action action = bound->second;
            action();
            // Returning true consumes the key before the widget or the window's dialog keys see
            // it.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// All pages share one origin, the tab's top-left corner in the window.
QPoint QtWindow::Origin(int page) const { return page == 0 ? QPoint(0, 0) : tab_->pos(); }

void QtWindow::Apply(const Entry& entry) const {
    // Window controls (page 0) depend only on their flag; a page control also needs its page in
    // front.
    const bool onFront = entry.page == 0 || entry.page == tab_->currentIndex() + 1;
    entry.widget->setVisible(entry.shown && onFront);
}

void QtWindow::ShowPageControls() {
    for (const auto& [key, entry] : controls_) {
        // Window controls do not change with the page, so they are skipped.
        if (entry.page != 0) Apply(entry);
    }
}

}  // namespace window
