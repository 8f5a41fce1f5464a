// quendral-bench FOLDER WORKDIR [--reps N] [--no-window]: times the export of
// FOLDER (a Dornavi folder) side by side with the window, headless, and
// against the I/O floor of the same disk, each measurement in a child process
// of its own; WORKDIR receives the payroll files (removed after each run).

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "bench/probe.h"
#include "bench/runs.h"
#ifdef QUENDRAL_BENCH_WINDOW
#include "bench/window_run.h"
#endif

namespace {

// Command-line settings: reps is how many times each series is measured, and window false skips
// the window series.
struct Options {
    std::string folder;
    std::string workdir;
    int reps = 3;
    bool window = true;
};

// Fills o from argv and returns false on any bad input, which main turns into the usage text and
// exit code 2. Any word that is not a recognised flag counts as positional, so an unknown flag
// breaks the count of two. A trailing "--reps" with nothing after it is also taken as positional.
bool ParseOptions(int argc, char** argv, Options& o) {
    std::vector<std::string> words(argv + 1, argv + argc);
    std::vector<std::string> positional;
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (words[i] == "--no-window") {
            o.window = false;
        } else if (words[i] == "--reps" && i + 1 < words.size()) {
            const std::string& n = words[++i];
            // The whole word must be a number of at least 1, so "3x" and "0" both fail.
            const auto [end, error] = std::from_chars(n.data(), n.data() + n.size(), o.reps);
            if (error != std::errc() || end != n.data() + n.size() || o.reps < 1) return false;
        } else {
            positional.push_back(words[i]);
        }
    }
    if (positional.size() != 2) return false;
    o.folder = positional[0];
    o.workdir = positional[1];
    return true;
}

// All measurements of one kind. Median, Min and the maxima assume runs is non-empty, which
// PrintRow and PrintRatio check before calling them.
struct Series {
    std::string name;
    std::vector<bench::Measurement> runs;

    // Copies one double field of every run, chosen through a member pointer, and sorts the copy.
    std::vector<double> Sorted(double bench::Measurement::*field) const {
        std::vector<double> s;
        for (const auto& m : runs) s.push_back(m.*field);
        std::sort(s.begin(), s.end());
        return s;
    }
    // Middle value of the sorted field. With an even count it is the mean of the two middles, so
    // 1, 2, 4, 9 gives 3.
    double Median(double bench::Measurement::*field = &bench::Measurement::seconds) const {
        const std::vector<double> s = Sorted(field);
        return s.size() % 2 ? s[s.size() / 2] : (s[s.size() / 2 - 1] + s[s.size() / 2]) / 2;
    }
    double Min() const { return Sorted(&bench::Measurement::seconds).front(); }
    // Largest value of a memory field over all runs. Because it starts from 0, a series of only
    // negative values reports 0.
    std::int64_t Max(std::int64_t bench::Measurement::*field) const {
        std::int64_t most = 0;
        for (const auto& m : runs) most = std::max(most, m.*field);
        return most;
    }
    // Growth is taken within each run before the maximum, so peak and idle always come from the
    // same run.
    std::int64_t MaxAboveIdle() const {
        std::int64_t most = 0;
        for (const auto& m : runs) most = std::max(most, m.peakKb - m.idleKb);
        return most;
    }
};

// False when either path cannot be stat'ed, which the report then prints as different disks.
bool SameDevice(const std::string& a, const std::string& b) {
    struct stat sa {}, sb {};
    return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev;
}

double Mb(std::int64_t kb) { return static_cast<double>(kb) / 1024.0; }

// Gives 0 for a missing or unreadable file, which Measure treats as a failed run.
std::uint64_t SizeOf(const std::string& file) {
    std::error_code error;
    const auto size = std::filesystem::file_size(file, error);
    return error ? 0 : size;
}

// Every measurement starts alike: no output file, nothing dirty waiting to be
// written, and the folder in the page cache.
void Prepare(const Options& o, const std::string& output) {
    std::filesystem::remove(output);
    // Flushes earlier writes so the timed child does not pay for them.
    sync();
    bench::WarmCache(o.folder);
}

// Runs one measurement. expectedBytes: the size the output must have, 0 when
// not known yet (then it becomes the size written).
bool Measure(const Options& o, Series& series, const std::string& output,
             const std::function<bench::Measurement()>& body, std::uint64_t& expectedBytes) {
    Prepare(o, output);
    // body runs in a child process of its own, and its result comes back as a Measurement.
    bench::Measurement m = bench::InChild(body);
    // The size is read before the file is removed. Removal happens for failed runs too, so the
    // next measurement never finds the file.
    const std::uint64_t written = SizeOf(output);
    std::filesystem::remove(output);
    if (!m.ok) {
        std::cerr << series.name << ": " << m.note << '\n';
        return false;
    }
    // The first successful measurement fixes the size every later one must match. In main this is
    // the first headless run, so window and I/O-floor runs must write the same number of bytes.
    if (expectedBytes == 0) expectedBytes = written;
    if (written == 0 || written != expectedBytes) {
        std::cerr << series.name << ": wrote " << written << " bytes, " << expectedBytes << " expected\n";
        return false;
    }
    // A series' remark is printed once, from its first accepted run.
    if (!m.remark.empty() && series.runs.empty()) {
        std::cout << m.remark << '\n';
    }
    series.runs.push_back(m);
    return true;
}

void PrintRow(const Series& s) {
    if (s.runs.empty()) return;
    // Columns follow the header printed in main: median and minimum wall seconds, median user and
    // system seconds, then the largest startKb, peakKb and growth, in MB.
    std::printf("%-22s %8.3f %8.3f %8.3f %8.3f %9.1f %9.1f %9.1f\n", s.name.c_str(), s.Median(), s.Min(),
                s.Median(&bench::Measurement::userSeconds), s.Median(&bench::Measurement::systemSeconds),
                Mb(s.Max(&bench::Measurement::startKb)), Mb(s.Max(&bench::Measurement::peakKb)),
                Mb(s.MaxAboveIdle()));
}

void PrintRatio(const char* what, const Series& top, const Series& bottom, double target) {
    if (top.runs.empty() || bottom.runs.empty()) return;
    // Ratio of medians: with a target of 2.0, medians 3.0 and 1.6 give 1.88, which is reported as
    // met.
    const double ratio = top.Median() / bottom.Median();
    std::printf("ratio %s: %.2f (target <= %.2f: %s)\n", what, ratio, target, ratio <= target ? "met" : "MISSED");
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!ParseOptions(argc, argv, o)) {
        std::cerr << "usage: quendral-bench FOLDER WORKDIR [--reps N] [--no-window]\n";
        return 2;
    }
    std::filesystem::create_directories(o.workdir);
    // The payroll file's fixed name inside WORKDIR, made absolute so it does not depend on the
    // current directory.
    const std::string output = (std::filesystem::absolute(o.workdir) / "NOMINA.TXT").string();
    const std::string folder = std::filesystem::absolute(o.folder).string();
    // Replaced with the absolute path so Prepare warms the same path the runs read.
    o.folder = folder;

    Series withWindow{"(a) run with window", {}}, headless{"(b) headless run", {}}, ioFloor{"(c) I/O floor", {}};
    std::uint64_t payrollBytes = 0;  // what the first headless run writes
    bool sound = true;
    // Each repetition measures headless, then window, then I/O floor. The first failure ends the
    // loop, and the && chain skips the rest of that repetition.
    for (int rep = 0; rep < o.reps && sound; ++rep) {
        // Headless runs first so its output fixes payrollBytes, which the I/O floor is then told
        // to write.
        sound = Measure(o, headless, output, [&] { return bench::HeadlessRun(folder, output); }, payrollBytes);
#ifdef QUENDRAL_BENCH_WINDOW
        // When built without QUENDRAL_BENCH_WINDOW or run with --no-window, withWindow stays
        // empty, so its row and both ratios are left out.
        sound = sound && (!o.window || Measure(o, withWindow, output,
                                               [&] { return bench::WindowRun(folder, output); }, payrollBytes));
#endif
        sound = sound && Measure(o, ioFloor, output,
                                 [&] { return bench::IoFloor(folder, output, payrollBytes); }, payrollBytes);
    }

    // payrollBytes is still 0 here when the first headless run failed.
    std::printf("folder %s: tables and indexes %.1f MB; payroll file %llu bytes (%.1f MB)\n", folder.c_str(),
                static_cast<double>(bench::TableBytes(folder)) / 1e6, static_cast<unsigned long long>(payrollBytes),
                static_cast<double>(payrollBytes) / 1e6);
    std::printf("%d repetition(s); each measurement in a child process; page cache warm: every file of the folder\n"
                "is read once before each measurement (the cache cannot be dropped here); the output is removed\n"
                "and sync() called before each. Output and folder are %s.\n",
                o.reps, SameDevice(folder, o.workdir) ? "on the same disk" : "ON DIFFERENT DISKS");
    std::printf("%-22s %8s %8s %8s %8s %9s %9s %9s\n", "", "median s", "min s", "user s", "sys s", "idle MB",
                "peak MB", "above MB");
    PrintRow(withWindow);
    PrintRow(headless);
    PrintRow(ioFloor);
    std::printf("user s, sys s: CPU time of the timed part (medians). idle MB: peak resident size of the\n"
                "child once set up (headless: process settings; window: the program with its window shown);\n"
                "peak MB: during the timed part; above MB: peak minus the resident size when it began.\n");
    PrintRatio("run-with-window / I/O floor", withWindow, ioFloor, 2.0);
    PrintRatio("run-with-window / headless", withWindow, headless, 1.25);
    // Returns 1 when any measurement failed, even though the rows collected so far were printed.
    return sound ? 0 : 1;
}
