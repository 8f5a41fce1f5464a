// The window toolkit over Qt: controls by name, the control kinds that Qt has
// no exact match for, pages, the Enter binding, pending messages, the held
// close, repaint pacing, message boxes and pickers.

#include "platform/window/qt_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <functional>
#include <limits>
#include <string>

#include "platform/clock/clock.h"
#include "platform/window/qt_controls.h"
#include "platform/window/qt_dialogs.h"
#include "platform/window/qt_pacing.h"

namespace {

using window::Align;
using window::QtWindow;

// The int64 extremes check that the percentage stays within 0..100 at the ends of the range.
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

// Worked cases: 2 of 3 is 66.7, rounded down to 66. 5 of 4 is clamped to 100. A range of 0 gives
// 0. -5 of 4 is held at 0. -5 of -4 is 1.25, clamped to 100.
TEST(MeterPercent, WholePercentRoundedDownAndHeldWithin0To100) {
    const struct {
        std::int64_t value, range;
        int percent;
    } cases[] = {
        {0, 0, 0},      {7, 0, 0},       {5, 4, 100},     {4, 4, 100},   {0, 100, 0},
        {1, 3, 33},     {2, 3, 66},      {999, 1000, 99}, {1, 1000, 0},  {-5, 4, 0},
        {5, -4, 0},     {-5, -4, 100},   {kMax, 1, 100},  {kMin, 1, 0},  {1, kMax, 0},
        {kMax, kMax, 100},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(window::MeterPercent(c.value, c.range), c.percent)
            << c.value << " of " << c.range;
    }
}

// A small window with one control of each kind; "Pie" and "Enlace" sit on
// the window, "Estado" and "Medidor" on page 1, "Otro" on page 2.
class QtWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Labels defined with only a caption are sized to that caption. Controls defined between
        // OpenPage and ClosePage belong to that page of "Hojas" and are placed relative to the
        // tab.
        w_ = new QtWindow("Prueba", "Título", 300, 200);
        w_->DefineLabel("L_Caja", 10, 12, "Caja:");
        w_->DefineTextBox("Caja", 60, 10, 100, 19, "  inicio  ");
        w_->DefineNumericBox("Numero", 170, 10, 60, 19, 0, 7);
        w_->DefineButton("Boton", 240, 10, 50, 25, "Botón", [this] { ++clicks_; },
                         window::Visibility::Shown);
        w_->DefineTab("Hojas", 10, 40, 280, 120);
        w_->OpenPage("Una");
        w_->DefineLabel("Estado", 10, 30, 200, 19, "", Align::Right);
        w_->DefineProgressMeter("Medidor", 10, 60, 200, 19);
        w_->ClosePage();
        w_->OpenPage("Dos");
        w_->DefineLabel("Otro", 20, 30, "otra página");
        w_->ClosePage();
        w_->DefineLabel("Pie", 10, 170, 100, 19, "pie", Align::Left);
        w_->DefineHyperlink("Enlace", 150, 170, "escríbanos", "mailto:soporte@example.org");
        w_->show();
    }
    // w_ is already null when a test has destroyed the window, and deleting a null pointer does
    // nothing.
    void TearDown() override { delete w_.data(); }

    template <class W>
    W* Get(const char* name) const {
        // qobject_cast gives nullptr when the control is not of widget type W.
        return qobject_cast<W*>(w_->Control(name));
    }

    // QPointer turns null when the window is destroyed, which the close tests check with isNull.
    QPointer<QtWindow> w_;
    int clicks_ = 0;
};

TEST_F(QtWindowTest, ControlsAreFoundByNameInAnyCase) {
    EXPECT_EQ(w_->Control("caja"), w_->Control("CAJA"));
    EXPECT_EQ(w_->Control("Caja")->objectName(), "Caja");
    w_->SetText("ESTADO", "listo");
    EXPECT_EQ(w_->Text("estado"), "listo");
    // An unknown name raises out_of_range, and asking a label for a value raises invalid_argument.
    EXPECT_THROW(w_->Control("Falta"), std::out_of_range);
    EXPECT_THROW(w_->SetValue("Estado", 1), std::invalid_argument);
}

TEST_F(QtWindowTest, StatusLabelTakesTextAtOnceAndEmptyClearsIt) {
    w_->SetText("Estado", "Proceso terminado.");
    EXPECT_EQ(Get<QLabel>("Estado")->text(), "Proceso terminado.");
    w_->SetText("Estado", "");
    EXPECT_EQ(Get<QLabel>("Estado")->text(), "");
    // Table text is never read as markup.
    w_->SetText("Estado", "<b>ÑANDÚ</b>");
    EXPECT_EQ(Get<QLabel>("Estado")->textFormat(), Qt::PlainText);
    EXPECT_EQ(w_->Text("Estado"), "<b>ÑANDÚ</b>");
    // SetUp defined "Estado" with Align::Right.
    EXPECT_EQ(Get<QLabel>("Estado")->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
}

TEST_F(QtWindowTest, ProgressMeterShowsThePercentageOfItsRange) {
    auto* bar = Get<QProgressBar>("Medidor");
    EXPECT_EQ(w_->Range("Medidor"), 100);
    EXPECT_EQ(bar->text(), "0%");
    const struct {
        std::int64_t value, range;
        const char* text;
    } steps[] = {{0, 0, "0%"}, {5, 4, "100%"}, {1, 3, "33%"}, {1234, 1234, "100%"}, {0, 7, "0%"}};
    for (const auto& s : steps) {
        w_->SetValue("Medidor", s.value);
        w_->SetRange("Medidor", s.range);
        EXPECT_EQ(bar->text(), s.text) << s.value << " of " << s.range;
        EXPECT_EQ(w_->Range("Medidor"), s.range);
    }
    EXPECT_EQ(bar->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
}

TEST_F(QtWindowTest, TextBoxReadsExactlyWhatIsTyped) {
    EXPECT_EQ(w_->Text("Caja"), "  inicio") << "a start value drops its trailing blanks";
    auto* box = Get<QLineEdit>("Caja");
    box->clear();
    // Typed text keeps its leading and trailing blanks, unlike the start value.
    QTest::keyClicks(box, "  C:\\Dornavi  ");
    EXPECT_EQ(w_->Text("Caja"), "  C:\\Dornavi  ");
}

TEST_F(QtWindowTest, NumericBoxTakesDigitsOnlyAtMostSeven) {
    auto* box = Get<QLineEdit>("Numero");
    EXPECT_EQ(box->text(), "0");
    EXPECT_EQ(w_->Number("Numero"), 0);
    EXPECT_EQ(box->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    // The box is cleared before each case. "1a2-3 b" keeps 123. A paste keeps its first seven
    // digits. Typing "x34" at cursor 2 of "1256" drops the x and inserts the digits, giving
    // 123456.
    const struct {
        const char* what;
        std::function<void(QLineEdit*)> act;
        const char* text;
        std::int64_t number;
    } cases[] = {
        {"typed digits", [](QLineEdit* b) { QTest::keyClicks(b, "0001234"); }, "0001234", 1234},
        {"letters refused", [](QLineEdit* b) { QTest::keyClicks(b, "1a2-3 b"); }, "123", 123},
        {"eighth digit refused", [](QLineEdit* b) { QTest::keyClicks(b, "12345678"); }, "1234567",
         1234567},
        {"pasted text keeps its digits",
         [](QLineEdit* b) {
             QGuiApplication::clipboard()->setText("1a2-3b4");
             b->paste();
         },
         "1234", 1234},
        {"a long paste is cut short",
         [](QLineEdit* b) {
             QGuiApplication::clipboard()->setText("ab12cd34ef56gh78ij90");
             b->paste();
         },
         "1234567", 1234567},
        {"a digit typed amid seven is refused",
         [](QLineEdit* b) {
             QTest::keyClicks(b, "1234567");
             b->setCursorPosition(3);
             // The box already holds seven digits, so the 9 is refused wherever it is typed.
             QTest::keyClicks(b, "9");
         },
         "1234567", 1234567},
        {"a letter typed amid digits",
         [](QLineEdit* b) {
             QTest::keyClicks(b, "1256");
             b->setCursorPosition(2);
             QTest::keyClicks(b, "x34");
         },
         "123456", 123456},
        {"emptied", [](QLineEdit* b) { QTest::keyClicks(b, "12"); b->clear(); }, "", 0},
    };
    for (const auto& c : cases) {
        box->clear();
        c.act(box);
        EXPECT_EQ(box->text().toStdString(), c.text) << c.what;
        // Number finds the box by its lower-case name, and an empty box reads as 0.
        EXPECT_EQ(w_->Number("numero"), c.number) << c.what;
    }
}

TEST_F(QtWindowTest, EnterBindingAnswersPlainEnterOnlyAndConsumesIt) {
    int runs = 0;
    w_->BindEnter("Caja", [&runs] { ++runs; });
    auto* box = Get<QLineEdit>("Caja");
    int returnsSeen = 0;
    // Counts the returns that reach the line edit, to show whether the binding let the key
    // through.
    QObject::connect(box, &QLineEdit::returnPressed, [&returnsSeen] { ++returnsSeen; });
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int runs;
    } cases[] = {
        {Qt::Key_Return, Qt::NoModifier, 1},
        {Qt::Key_Enter, Qt::KeypadModifier, 1},
        {Qt::Key_Return, Qt::ShiftModifier, 0},
        {Qt::Key_Return, Qt::ControlModifier, 0},
        {Qt::Key_Return, Qt::AltModifier, 0},
        {Qt::Key_Enter, Qt::KeypadModifier | Qt::ShiftModifier, 0},
    };
    for (const auto& c : cases) {
        runs = 0;
        returnsSeen = 0;
        QTest::keyClick(box, c.key, c.modifiers);
        EXPECT_EQ(runs, c.runs) << c.key << " with " << c.modifiers;
        // A run of 1 expects 0 returns, and a run of 0 expects 1, because a bound Enter is
        // consumed.
        EXPECT_EQ(returnsSeen, 1 - c.runs) << "a bound Enter goes no further";
    }
    runs = 0;
    // "Numero" has no binding, so its Enter runs nothing.
    QTest::keyClick(Get<QLineEdit>("Numero"), Qt::Key_Return);
    EXPECT_EQ(runs, 0) << "Enter in a control without the binding";
}

TEST_F(QtWindowTest, ShowAndHideHandlePendingMessages) {
    for (bool show : {false, true}) {
        bool handled = false;
        // The queued call is posted before Show or Hide, so handled is true only if that call ran
        // the pending events.
        QMetaObject::invokeMethod(qApp, [&handled] { handled = true; }, Qt::QueuedConnection);
        show ? w_->Show("Boton") : w_->Hide("Boton");
        EXPECT_TRUE(handled);
        EXPECT_EQ(w_->Control("Boton")->isVisible(), show);
    }
    bool handled = false;
    QMetaObject::invokeMethod(qApp, [&handled] { handled = true; }, Qt::QueuedConnection);
    w_->PROCESSMESSAGES();
    EXPECT_TRUE(handled);
}

TEST_F(QtWindowTest, PageControlsStandRelativeToTheTabAndShowWithTheirPage) {
    // Geometry is relative to the window: the tab at (10, 40) plus (10, 30) gives (20, 70). Place
    // returns the position as defined, relative to the tab.
    EXPECT_EQ(w_->Control("Estado")->geometry(), QRect(20, 70, 200, 19));
    EXPECT_EQ(w_->Place("Estado"), (window::Rect{10, 30, 200, 19}));
    EXPECT_EQ(w_->Control("Otro")->pos(), QPoint(30, 70));
    EXPECT_TRUE(w_->Control("Estado")->isVisible());
    EXPECT_FALSE(w_->Control("Otro")->isVisible());

    // Pages are numbered from 1, so 2 shows "Dos".
    w_->SetPage("Hojas", 2);
    EXPECT_FALSE(w_->Control("Estado")->isVisible());
    EXPECT_FALSE(w_->Control("Medidor")->isVisible());
    EXPECT_TRUE(w_->Control("Otro")->isVisible());
    EXPECT_TRUE(w_->Control("Pie")->isVisible()) << "window controls stay";

    w_->SetText("Estado", "sigue");  // a label of a page behind keeps taking texts
    w_->Hide("Medidor");
    // Pages 0 and 3 are passed on the way back to page 1. Afterwards the label's text and
    // visibility hold, and the meter hidden on request stays hidden although its page shows.
    for (int page : {0, 3, 1}) w_->SetPage("Hojas", page);
    EXPECT_EQ(w_->Text("Estado"), "sigue");
    EXPECT_TRUE(w_->Control("Estado")->isVisible());
    EXPECT_FALSE(w_->Control("Medidor")->isVisible()) << "hidden on request stays hidden";
}

TEST_F(QtWindowTest, FittedControlsTakeTheSizeOfTheirCaption) {
    const QFontMetrics metrics(w_->Control("L_Caja")->font());
    // A fitted label is as wide as its caption's advance and as tall as the font's height.
    EXPECT_EQ(w_->Control("L_Caja")->size(),
              QSize(metrics.horizontalAdvance("Caja:"), metrics.height()));
    QWidget* link = w_->Control("Enlace");
    EXPECT_TRUE(link->font().underline());
    EXPECT_EQ(link->width(), QFontMetrics(link->font()).horizontalAdvance("escríbanos"));
    // The link is moved so that its right edge, x + width, falls at 290. QRect::right() is one
    // less, hence the + 1.
    w_->SetCol("Enlace", 290 - w_->Place("Enlace").width);
    EXPECT_EQ(link->geometry().right() + 1, 290);
    w_->SetCursor("Enlace", window::CURSORHAND());
    EXPECT_EQ(link->cursor().shape(), Qt::PointingHandCursor);
}

// Receives what the desktop's shell is asked to open.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    // URLs received by open, in the order the handler was called.
    QList<QUrl> opened;
public slots:
    void open(const QUrl& url) { opened << url; }
};

TEST_F(QtWindowTest, HyperlinkClickOpensItsAddress) {
    UrlCatcher catcher;
    // mailto addresses go to the catcher's open slot instead of the desktop. The handler is unset
    // right after the click so other tests are not affected.
    QDesktopServices::setUrlHandler("mailto", &catcher, "open");
    QTest::mouseClick(w_->Control("Enlace"), Qt::LeftButton);
    QDesktopServices::unsetUrlHandler("mailto");
    ASSERT_EQ(catcher.opened.size(), 1);
    EXPECT_EQ(catcher.opened.front(), QUrl("mailto:soporte@example.org"));
}

TEST_F(QtWindowTest, AClickOnAButtonWhoseActionRunsIsIgnored) {
    // A raw pointer is captured because the action only needs the window while it is alive.
    QtWindow* w = w_;
    w_->DefineButton("Otra", 0, 0, 10, 10, "o", [this, w] {
        ++clicks_;
        // The second click comes while the action runs and is ignored, so clicks_ rises once.
        w->Click("Otra");
    }, window::Visibility::Shown);
    w_->Click("Otra");
    EXPECT_EQ(clicks_, 1);
    w_->Disable("Boton");
    EXPECT_FALSE(w_->Enabled("boton"));
    w_->Click("Boton");
    EXPECT_EQ(clicks_, 1) << "a disabled button does nothing";
    w_->Enable("Boton");
    w_->Click("Boton");
    EXPECT_EQ(clicks_, 2);
}

TEST_F(QtWindowTest, IdleCloseDestroysTheWindowAtOnce) {
    int held = 0;
    w_->OnHeldClose([&held] { ++held; });
    w_->Release();
    // Runs the deferred deletion posted by Release. With no action running the window goes at
    // once, and the held-close callback is not called.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w_.isNull());
    EXPECT_EQ(held, 0);
}

TEST_F(QtWindowTest, CloseDuringALongActionWaitsForIt) {
    int held = 0;
    w_->OnHeldClose([&held] { ++held; });
    EXPECT_FALSE(w_->Closing());
    // Inside the run neither the close box nor Release destroys the window. Closing() turns true
    // and the callback fires once, and the deletion takes place only after the run returns.
    w_->RunHoldingClose([this, &held] {
        w_->close();  // the close box
        w_->Release();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_FALSE(w_.isNull());
        EXPECT_TRUE(w_->isVisible());
        EXPECT_TRUE(w_->Closing());
        EXPECT_EQ(held, 1) << "told once, at the first close";
        w_->SetText("Estado", "the run still reaches its controls");
    });
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w_.isNull());
}

// Runs check on the modal dialog that opens next, once it is up.
void OnNextModal(std::function<void(QWidget*)> check) {
    // A zero-time timer fires inside the modal dialog's own event loop, after the dialog is up.
    // The dialog is closed if check left it open, so the blocking call can return.
    QTimer::singleShot(0, [check = std::move(check)] {
        QWidget* modal = QApplication::activeModalWidget();
        ASSERT_NE(modal, nullptr);
        check(modal);
        if (modal->isVisible()) modal->close();
    });
}

// A button's text as the user reads it, without its mnemonic mark.
QString Shown(const QAbstractButton* button) { return button->text().remove(u'&'); }

TEST(QtMessageBoxes, YesNoDefaultsToNoAndAnswersInSpanish) {
    window::QtDialogs dialogs;
    const struct {
        const char* what;
        std::function<void(QMessageBox*)> answer;
        bool result;
    } cases[] = {
        {"Enter takes the default", [](QMessageBox* b) { QTest::keyClick(b, Qt::Key_Return); }, false},
        {"Yes", [](QMessageBox* b) { b->button(QMessageBox::Yes)->click(); }, true},
        {"No", [](QMessageBox* b) { b->button(QMessageBox::No)->click(); }, false},
    };
    for (const auto& c : cases) {
        // The check is queued before MSGYESNO because that call blocks in its modal loop until the
        // check answers.
        OnNextModal([&c](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->icon(), QMessageBox::Question);
            EXPECT_EQ(box->standardButtons(), QMessageBox::Yes | QMessageBox::No);
            EXPECT_EQ(Shown(box->button(QMessageBox::Yes)), "Sí");
            EXPECT_EQ(Shown(box->button(QMessageBox::No)), "No");
            EXPECT_EQ(box->defaultButton(), box->button(QMessageBox::No));
            EXPECT_EQ(box->windowModality(), Qt::ApplicationModal);
            EXPECT_EQ(box->windowTitle(), "Generador");
            // The text keeps its \r\n line break as passed.
            EXPECT_EQ(box->text(), "¡¡¡ El archivo x ya existe !!!\r\n¿Desea reemplazarlo?");
            c.answer(box);
        });
        EXPECT_EQ(window::MSGYESNO("¡¡¡ El archivo x ya existe !!!\r\n¿Desea reemplazarlo?",
                                   "Generador"),
                  c.result)
            << c.what;
    }
}

// The information box and the run-time error box: OK only, in Spanish, each
// with its own icon.
TEST(QtMessageBoxes, OneButtonBoxesShowTheirIcon) {
    window::QtDialogs dialogs;
    const struct {
        const char* title;
        std::function<void()> show;
        QMessageBox::Icon icon;
    } cases[] = {
        {"", [] { window::MSGINFO("Proceso terminado."); }, QMessageBox::Information},
        {"Program Error",
         [] { window::messageBoxes().Stop("Proceso terminado.", "Program Error"); },
         QMessageBox::Critical},
    };
    for (const auto& c : cases) {
        OnNextModal([&c](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->icon(), c.icon) << c.title;
            EXPECT_EQ(box->standardButtons(), QMessageBox::Ok);
            EXPECT_EQ(Shown(box->button(QMessageBox::Ok)), "Aceptar");
            EXPECT_EQ(box->windowTitle(), c.title);
            EXPECT_EQ(box->text(), "Proceso terminado.");
            box->button(QMessageBox::Ok)->click();
        });
        c.show();
    }
}

// Counts the paint events of a widget and keeps what it showed at the last.
class PaintWatch : public QObject {
public:
    PaintWatch(QWidget* widget, std::function<QString()> state) : state_(std::move(state)) {
        // The filter sees the widget's events before the widget handles them.
        widget->installEventFilter(this);
    }
    bool eventFilter(QObject* /*watched*/, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            ++paints;
            // The state is read at paint time, so painted holds what this paint showed.
            painted = state_().toStdString();
        }
        // Returning false lets the paint go on to the widget.
        return false;
    }
    int paints = 0;
    std::string painted;

private:
    std::function<QString()> state_;
};

// What the screen holds of the window (the platform's copy of its backing
// store) and the window as it renders now, to compare.
QImage OnScreen(QWidget& w) {
    // grabWindow reads the platform's copy of the window, while grab renders the widget now. A
    // difference means the screen is behind the widget's state.
    return w.screen()->grabWindow(w.winId()).toImage().convertToFormat(QImage::Format_RGB32);
}
QImage Rendered(QWidget& w) { return w.grab().toImage().convertToFormat(QImage::Format_RGB32); }

constexpr int kIntervalMs = int(window::kRepaintInterval.count());

// The window's repaint passes, paced by the process's clock, which the test
// moves by hand: what is painted depends on that clock alone.
class PacingTest : public QtWindowTest {
protected:
    void SetUp() override {
        // The fake clock is installed before the window is built and removed after it is
        // destroyed, so the window never paces by the real clock.
        platform::setClock(&clock_);
        QtWindowTest::SetUp();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w_));
        // Waiting for exposure and then catching up leaves nothing owed, so each test starts with
        // no pending paint.
        CatchUp();
    }
    void TearDown() override {
        QtWindowTest::TearDown();
        platform::setClock(nullptr);
    }

    // The clock counts seconds, so milliseconds are divided by 1000.
    void Advance(int ms) { clock_.seconds += ms / 1000.0; }
    // One interval later, whatever the window owed is painted.
    void CatchUp() {
        Advance(kIntervalMs);
        w_->PROCESSMESSAGES();
    }

    platform::FakeClock clock_;
};

TEST_F(PacingTest, MeterPaintsAtTheNextPassOnlyWhenItsPercentageChanges) {
    auto* bar = Get<QProgressBar>("Medidor");
    PaintWatch meter(bar, [bar] { return bar->text(); });
    w_->SetRange("Medidor", 1000);
    // 10 of 1000 is 1%. Values 11 to 19 are still 1% (19 of 1000 is 1.9), so they paint nothing.
    // 500 gives 50%.
    w_->SetValue("Medidor", 10);
    CatchUp();
    ASSERT_EQ(meter.painted, "1%");
    const int shown = meter.paints;
    for (int value = 11; value < 20; ++value) w_->SetValue("Medidor", value);
    CatchUp();
    EXPECT_EQ(meter.paints, shown) << "the same percentage paints nothing";
    w_->SetValue("Medidor", 500);
    EXPECT_EQ(bar->text(), "50%") << "the state changes at once";
    EXPECT_EQ(meter.paints, shown) << "the paint waits for the event loop";
    // No clock advance is needed: the previous CatchUp painted nothing, so this change is the
    // first after a quiet interval.
    w_->PROCESSMESSAGES();
    EXPECT_EQ(meter.painted, "50%");
    EXPECT_EQ(meter.paints, shown + 1);
}

TEST_F(PacingTest, AChangeSoonAfterAPassIsPaintedWhenTheIntervalIsOver) {
    auto* label = Get<QLabel>("Estado");
    PaintWatch texts(label, [label] { return label->text(); });
    w_->SetText("Estado", "uno");
    w_->PROCESSMESSAGES();
    ASSERT_EQ(texts.painted, "uno") << "the first change after a quiet interval paints at once";
    w_->SetText("Estado", "dos");
    // One millisecond short of the interval the new text is held. The next millisecond lets it
    // paint.
    Advance(kIntervalMs - 1);
    w_->PROCESSMESSAGES();
    EXPECT_EQ(texts.painted, "uno") << "held inside the interval";
    Advance(1);
    w_->PROCESSMESSAGES();
    EXPECT_EQ(texts.painted, "dos");
}

// A run changes its status text and meter once per employee, far more often
// than anyone can see. The window paints them once per repaint interval while
// the run goes, paints the last state one interval after the last change
// (also while a modal box is open, as when the run ends with its message),
// and input still takes effect at the next employee.
TEST_F(PacingTest, RunRepaintsAreCoalescedYetTheLastStateIsPainted) {
    window::QtDialogs dialogs;
    auto* label = Get<QLabel>("Estado");
    auto* bar = Get<QProgressBar>("Medidor");
    QWidget* button = w_->Control("Boton");
    constexpr int kEmployees = 3000;  // one a millisecond
    // kPasses is the number of repaint intervals the run spans at one employee per millisecond.
    constexpr int kPasses = kEmployees / kIntervalMs;
    const auto finalStatePainted = [](const PaintWatch& texts, const PaintWatch& meter) {
        return texts.painted == "Proceso terminado." && meter.painted == "100%";
    };
    const struct {
        const char* when;
        bool modal;
    } cases[] = {{"back in the event loop", false}, {"while a modal box is open", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.when);
        CatchUp();
        PaintWatch texts(label, [label] { return label->text(); });
        PaintWatch meter(bar, [bar] { return bar->text(); });
        clicks_ = 0;
        w_->SetRange("Medidor", kEmployees);
        for (int n = 1; n <= kEmployees; ++n) {
            // Each employee moves the clock by 1 ms.
            Advance(1);
            w_->SetText("Estado", std::to_string(n) + " empleados procesados");
            w_->SetValue("Medidor", n);
            // Every 500th employee posts a key press and release. PROCESSMESSAGES delivers them,
            // so clicks_ is n / 500 at once, for instance 1 at employee 500 and 2 at 1499.
            if (n % 500 == 0) {  // Space pressed and let go on the button: a click
                for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
                    QCoreApplication::postEvent(button, new QKeyEvent(type, Qt::Key_Space, Qt::NoModifier));
                }
            }
            w_->PROCESSMESSAGES();
            ASSERT_EQ(clicks_, n / 500) << "employee " << n;
        }
        for (const PaintWatch* watch : {&texts, &meter}) {
            // The bounds allow one pass more or less at either end of the run.
            EXPECT_GE(watch->paints, kPasses - 1) << "progress shows while the run goes";
            EXPECT_LE(watch->paints, kPasses + 1) << "at most one pass per interval";
        }

        w_->SetText("Estado", "Proceso terminado.");
        // The meter already stands at 3000 of 3000, which is 100%. One interval later the final
        // text is owed a paint.
        Advance(kIntervalMs);
        if (c.modal) {
            bool painted = false;
            OnNextModal([&](QWidget*) {
                // qWaitFor spins the event loop inside the open box until both watches show the
                // final state or it times out.
                painted = QTest::qWaitFor([&] { return finalStatePainted(texts, meter); });
            });
            window::MSGINFO("Proceso terminado.");
            EXPECT_TRUE(painted);
        } else {
            w_->PROCESSMESSAGES();
            EXPECT_TRUE(finalStatePainted(texts, meter));
        }
        EXPECT_TRUE(OnScreen(*w_) == Rendered(*w_)) << "the screen shows the window as it is";
    }
}

// The chosen name has no .txt, and the result must come back without a suffix, in native
// separators, with the current folder unchanged.
TEST(QtPickers, SaveFileTakesTheNameAsChosen) {
    window::QtDialogs dialogs;
    QTemporaryDir folder;
    const QString cwd = QDir::currentPath();
    const QString chosen = folder.path() + "/altas";
    OnNextModal([&chosen](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), "Seleccione el archivo");
        EXPECT_EQ(dialog->nameFilters(), QStringList({"Archivos de texto (*.txt)", "Todos (*.*)"}));
        EXPECT_EQ(dialog->selectedNameFilter(), "Archivos de texto (*.txt)");
        EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
        EXPECT_TRUE(dialog->testOption(QFileDialog::DontConfirmOverwrite));
        EXPECT_TRUE(dialog->defaultSuffix().isEmpty());
        auto* buttons = dialog->findChild<QDialogButtonBox*>();
        ASSERT_NE(buttons, nullptr);
        EXPECT_EQ(Shown(buttons->button(QDialogButtonBox::Cancel)), "Cancelar");
        dialog->selectFile(chosen);
        static_cast<QDialog*>(dialog)->accept();
    });
    const std::vector<window::FileFilter> filters = {{"Archivos de texto", "*.txt"},
                                                     {"Todos", "*.*"}};
    EXPECT_EQ(window::PUTFILE(filters, "Seleccione el archivo", "", true),
              QDir::toNativeSeparators(chosen).toStdString());
    EXPECT_EQ(QDir::currentPath(), cwd);

    OnNextModal([](QWidget* modal) { qobject_cast<QDialog*>(modal)->reject(); });
    // Cancelling the dialog gives an empty path.
    EXPECT_EQ(window::PUTFILE(filters, "Seleccione el archivo", "", true), "");
}

TEST(QtPickers, FolderStartsAtTheGivenFolder) {
    window::QtDialogs dialogs;
    QTemporaryDir folder;
    // Paths are compared in canonical form, so different spellings of the same folder match.
    const QString start = QDir(folder.path()).canonicalPath();
    OnNextModal([&start](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), "Carpeta");
        EXPECT_EQ(dialog->fileMode(), QFileDialog::Directory);
        EXPECT_EQ(QDir(dialog->directory()).canonicalPath(), start);
        static_cast<QDialog*>(dialog)->accept();
    });
    EXPECT_EQ(QDir(QString::fromStdString(window::GETFOLDER("Carpeta", start.toStdString())))
                  .canonicalPath(),
              start);

    OnNextModal([](QWidget* modal) { qobject_cast<QDialog*>(modal)->reject(); });
    // Rejecting the folder dialog gives an empty string.
    EXPECT_EQ(window::GETFOLDER("Carpeta", start.toStdString()), "");
}

}  // namespace

#include "qt_window_test.moc"
