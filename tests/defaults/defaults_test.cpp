// The process-wide defaults come back after every test, whatever the test
// left behind: the first test changes each one and resets none, the second
// (run after it in the same process) finds each at its default.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "Quendral/reloj.h"
#include "platform/clock/clock.h"
#include "platform/files/files.h"
#include "platform/tables/tables.h"
#include "platform/window/display.h"
#include "platform/window/pickers.h"
#include "platform/window/toolkit.h"
#include "tests/support/temp_dir.h"

namespace {

std::string Fixture(const char* name) {
    return std::string(QUENDRAL_TEST_DATA) + "/engine/" + name;
}

platform::FakeClock ClockAt(platform::Date date, double seconds) {
    platform::FakeClock clock;
    clock.date = date;
    clock.seconds = seconds;
    return clock;
}

class AnswersYes : public window::MessageBoxes {
public:
    void Info(const std::string&, const std::string&) override {}
    bool YesNo(const std::string&, const std::string&) override { return true; }
};

class ChoosesAFolder : public window::Pickers {
public:
    std::string Folder(const std::string&, const std::string&) override { return "/elegida"; }
    std::string SaveFile(const std::vector<window::FileFilter>&, const std::string&,
                         const std::string&, bool) override {
        return "/elegida/archivo.txt";
    }
};

class NoWindows : public window::Toolkit {
public:
    void SetDefaultFont(const std::string&, int) override {}
    std::unique_ptr<window::Window> NewWindow(const std::string&, const std::string&, int,
                                              int) override {
        return nullptr;
    }
    void ActivateAndWait(std::unique_ptr<window::Window>) override {}
    window::Cursor HandCursor() const override { return 0; }
};

// Static: what the first test installs outlives it.
platform::FakeClock leftClock = ClockAt({1990, 1, 1}, 86000);
AnswersYes leftBoxes;
ChoosesAFolder leftPickers;
NoWindows leftToolkit;

// Writes a byte to a new file in folder and removes the file; whether each
// step worked.
bool WriteAndClose(const testing_support::TempDir& folder) {
    const int handle = files::FCREATE(folder.file("prueba.txt"));
    return handle >= 1 && files::FWRITE(handle, "x") && files::FCLOSE(handle);
}

bool ToolkitSet() {
    try {
        window::toolkit();
        return true;
    } catch (const std::logic_error&) {
        return false;
    }
}

// The run clock read at 100 seconds after midnight: 100 when it starts as at
// process start, a day more after a reading later in the day.
std::int64_t RunClockAt100() {
    platform::Clock& found = platform::clock();
    platform::FakeClock at100 = ClockAt({2010, 1, 5}, 100);
    platform::setClock(&at100);
    const std::int64_t value = quendral::XSECONDS();
    platform::setClock(&found);
    return value;
}

// An open without a new area goes to area 1.
bool OpensInAreaOne() {
    tables::Engine& db = tables::engine();
    db.DBUSEAREA(false, Fixture("HIGHKEYS"), true);
    db.DBSELECTAREA("1");
    const bool inAreaOne = db.ALIAS() == "HIGHKEYS";
    db.DBSELECTAREA("HIGHKEYS");
    db.DBCLOSEAREA();
    return inAreaOne;
}

struct Default {
    const char* name;
    std::function<void()> change;
    std::function<bool()> holds;
};

// In this order: a check may itself open a table, which the files met and
// the open areas checks before it would see.
const std::vector<Default>& Defaults() {
    static const std::vector<Default> defaults = {
        {"clock", [] { platform::setClock(&leftClock); },
         [] { return platform::clock().today() != leftClock.date; }},
        {"message boxes", [] { window::setMessageBoxes(&leftBoxes); },
         [] { return !window::MSGYESNO("¿Sí?"); }},
        {"pickers", [] { window::setPickers(&leftPickers); },
         [] { return window::GETFOLDER("Carpeta", "").empty(); }},
        {"toolkit", [] { window::setToolkit(&leftToolkit); }, [] { return !ToolkitSet(); }},
        {"failing writes", [] { files::FailWritesAfter(0); },
         [] { return WriteAndClose(testing_support::TempDir()); }},
        {"failing removals", [] { files::FailRemovals(true); },
         [] {
             const testing_support::TempDir folder;
             return WriteAndClose(folder) && files::FERASE(folder.file("prueba.txt"));
         }},
        {"SET DELETED", [] { tables::engine().SetDeleted(true); },
         [] { return !tables::engine().DeletedHidden(); }},
        {"files met",
         [] {
             tables::engine().DBUSEAREA(true, Fixture("MEMOTAB"), true);
             tables::engine().DBCLOSEAREA();
         },
         [] { return tables::FilesMet().empty(); }},
        {"open areas", [] { tables::engine().DBUSEAREA(true, Fixture("FLOATTAB"), true); },
         [] { return tables::engine().OpenAliases().empty(); }},
        {"current area", [] { tables::engine().DBSELECTAREA("7"); }, OpensInAreaOne},
        {"run clock",
         [] {
             platform::setClock(&leftClock);
             quendral::XSECONDS();
         },
         [] { return RunClockAt100() == 100; }},
    };
    return defaults;
}

TEST(ForgottenResets, ATestChangesEveryDefaultAndResetsNone) {
    for (const Default& d : Defaults()) {
        SCOPED_TRACE(d.name);
        d.change();
        EXPECT_FALSE(d.holds()) << "the change did not take";
    }
}

TEST(ForgottenResets, TheNextTestFindsEveryDefault) {
    for (const Default& d : Defaults()) {
        SCOPED_TRACE(d.name);
        EXPECT_TRUE(d.holds());
    }
}

}  // namespace
