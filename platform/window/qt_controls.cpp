#include "platform/window/qt_controls.h"

#include <QDesktopServices>
#include <QMouseEvent>
#include <QUrl>
#include <algorithm>

namespace window {

QValidator::State DigitsValidator::validate(QString& input, int& pos) const {
    QString digits;
    int newPos = 0;
    for (int i = 0; i < input.size(); ++i) {
        if (input[i] < u'0' || input[i] > u'9') continue;
        digits += input[i];
        if (i < pos) ++newPos;
    }
    const int excess = int(digits.size()) - maxDigits_;
    if (excess > 0) {
        const int from = std::max(0, newPos - excess);
        digits.remove(from, excess);
        newPos = from;
    }
    input = digits;
    pos = newPos;
    return Acceptable;
}

// The length limit is the validator's: QLineEdit's own would cut pasted text
// before its non-digits are removed, losing digits.
NumericBox::NumericBox(QWidget* parent, int maxDigits) : QLineEdit(parent) {
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setValidator(new DigitsValidator(maxDigits, this));
}

std::int64_t NumericBox::Number() const {
    std::int64_t n = 0;
    for (QChar c : text()) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) n = n * 10 + (c.unicode() - '0');
    }
    return n;
}

Hyperlink::Hyperlink(const QString& caption, const QString& address, QWidget* parent)
    : QLabel(caption, parent), address_(address) {
    QFont underlined = font();
    underlined.setUnderline(true);
    setFont(underlined);
    setForegroundRole(QPalette::Link);
}

void Hyperlink::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        QDesktopServices::openUrl(QUrl(address_));
    }
    QLabel::mouseReleaseEvent(event);
}

// The bar itself always spans 0..100 and shows the percentage: a QProgressBar
// with a range of 0 would animate, and one given a value out of its range
// would ignore it.
ProgressMeter::ProgressMeter(QWidget* parent) : QProgressBar(parent) {
    setRange(0, 100);
    setAlignment(Qt::AlignCenter);
    setTextVisible(true);
    setFormat(QStringLiteral("%p%"));
    Redraw();
}

void ProgressMeter::SetMeterValue(std::int64_t value) {
    value_ = value;
    Redraw();
}

void ProgressMeter::SetMeterRange(std::int64_t range) {
    range_ = range;
    Redraw();
}

// QProgressBar::setValue repaints at once, a whole repaint pass of the window,
// whenever the text changes; with updates held off during the call, the new
// percentage is painted with the window's next pass instead.
void ProgressMeter::Redraw() {
    const int percent = MeterPercent(value_, range_);
    if (percent == value()) return;
    setUpdatesEnabled(false);
    setValue(percent);
    setUpdatesEnabled(true);
}

}  // namespace window
