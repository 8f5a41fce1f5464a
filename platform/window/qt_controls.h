#pragma once
// The control kinds of the window toolkit that Qt has no exact match for:
// the numeric text box, the hyperlink label, and the progress meter's rule.

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QValidator>
#include <cstdint>

#include "platform/window/meter.h"

namespace window {

// Keeps only the digits of whatever reaches the box: a typed non-digit leaves
// the text as it was, pasted text keeps its digits in their order. Digits
// beyond maxDigits are cut from what was just put in (the part before the
// cursor), so a typed extra digit is refused and a long paste is cut short.
class DigitsValidator : public QValidator {
public:
    DigitsValidator(int maxDigits, QObject* parent) : QValidator(parent), maxDigits_(maxDigits) {}
    State validate(QString& input, int& pos) const override;

private:
    int maxDigits_;
};

// A text box that takes digits only, right-aligned, at most maxDigits
// characters (at most 18, so that the number fits); its number is what its
// digits spell, 0 when it is empty.
class NumericBox : public QLineEdit {
    Q_OBJECT
public:
    NumericBox(QWidget* parent, int maxDigits);
    std::int64_t Number() const;
};

// A label that opens its address through the desktop's shell when clicked:
// a web address in the browser, a mailto: address as a new message.
class Hyperlink : public QLabel {
    Q_OBJECT
public:
    Hyperlink(const QString& caption, const QString& address, QWidget* parent);
    QString Address() const { return address_; }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QString address_;
};

// The progress meter: a value and a range kept as given, shown as
// MeterPercent(value, range) followed by "%", centred in the bar. Its text
// changes at once; it is painted again only when the percentage changes, and
// then with the window's next repaint pass, never on the spot.
class ProgressMeter : public QProgressBar {
    Q_OBJECT
public:
    explicit ProgressMeter(QWidget* parent);
    void SetMeterValue(std::int64_t value);
    void SetMeterRange(std::int64_t range);
    std::int64_t MeterValue() const { return value_; }
    std::int64_t MeterRange() const { return range_; }

private:
    void Redraw();

    std::int64_t value_ = 0;
    std::int64_t range_ = 100;
};

}  // namespace window
