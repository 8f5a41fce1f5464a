// One synthetic Dornavi folder exported twice: as quendral-export does it
// (Procesa2 with a window that has no screen) and as a user does it (the
// program started, its window filled in and "Generar" clicked, offscreen).

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "bench/generator.h"
#include "bench/runs.h"
#include "bench/window_run.h"
#include "tests/support/tablewriter.h"

namespace {

using tablewriter::snapshotFolder;

TEST(BenchEqual, WindowAndHeadlessRunsWriteTheSameFileAndLeaveTheFolderAlone) {
    const testing_support::TempDir work;
    const std::filesystem::path folder = work.path() / "dornavi";
    const bench::FolderFacts facts = bench::generateFolder(folder, {200, 6, 77});
    const tablewriter::FolderSnapshot before = snapshotFolder(folder);
    const std::string headlessFile = work.file("headless.txt");
    const std::string windowFile = work.file("window.txt");

    const bench::Measurement headless = bench::HeadlessRun(folder.string(), headlessFile);
    ASSERT_TRUE(headless.ok) << headless.note;
    const bench::Measurement withWindow = bench::WindowRun(folder.string(), windowFile);
    ASSERT_TRUE(withWindow.ok) << withWindow.note;

    const std::string written = tablewriter::readFile(headlessFile);
    EXPECT_EQ(written.size(), facts.payrollBytes);
    EXPECT_TRUE(written == tablewriter::readFile(windowFile)) << "the two payroll files differ";
    EXPECT_TRUE(snapshotFolder(folder) == before) << "the export changed the Dornavi folder";
}

}  // namespace
