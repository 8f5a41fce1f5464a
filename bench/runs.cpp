/*
 * Builds the bodies of the measured runs and their helpers. HeadlessRun and IoFloor prepare
 * everything outside TimeWork and put only the work inside the timed lambda. RunBoxes, installed
 * through InstalledRunBoxes, answers the run's questions and keeps its last information box, so
 * that Outcome can tell a finished run from one that stopped.
 */
#include "bench/runs.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <stdexcept>
#include <vector>

#include "Quendral/TBrisel.h"
#include "Quendral/ajustes.h"
#include "platform/window/null_display.h"

namespace bench {
namespace {

// 1 MiB, the size of every read and write here.
constexpr std::size_t kChunk = std::size_t{1} << 20;

bool TableFile(const std::filesystem::path& file) {
    std::string extension = file.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // The extension is lowered first, so "T.DBF" and "t.Cdx" count too.
    return extension == ".dbf" || extension == ".cdx" || extension == ".fpt";
}

std::vector<std::filesystem::path> FilesOf(const std::string& folder, bool tablesOnly) {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.is_regular_file() && (!tablesOnly || TableFile(entry.path()))) files.push_back(entry.path());
    }
    // The files are sorted so that each run visits them in the same order.
    std::sort(files.begin(), files.end());
    return files;
}

// Reads the file to its end; gives the bytes read.
std::uint64_t ReadThrough(const std::filesystem::path& file, std::vector<char>& buffer) {
    const int fd = open(file.c_str(), O_RDONLY);
    if (fd < 0) throw std::runtime_error("cannot open " + file.string());
    std::uint64_t total = 0;
    // A read error ends the loop like end of file; only a failure to open throws.
    for (ssize_t n; (n = read(fd, buffer.data(), buffer.size())) > 0;) total += static_cast<std::uint64_t>(n);
    close(fd);
    return total;
}

std::string WriteBytes(const std::string& output, std::uint64_t bytes, const std::vector<char>& buffer) {
    const int fd = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return "cannot create " + output;
    std::string failure;
    for (std::uint64_t left = bytes; left > 0 && failure.empty();) {
        // Whole chunks go out first, then the rest: 2.5 MiB is written as 1 MiB, 1 MiB and 0.5 MiB
        // of the buffer's bytes.
        const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(left, buffer.size()));
        if (write(fd, buffer.data(), n) != static_cast<ssize_t>(n)) failure = "write failed on " + output;
        left -= n;
    }
    // A close error is reported only when no write failed before it.
    if (close(fd) != 0 && failure.empty()) failure = "close failed on " + output;
    return failure;
}

}  // namespace

void RunBoxes::Info(const std::string& text, const std::string& title) { last_ = title + " | " + text; }

bool RunBoxes::YesNo(const std::string&, const std::string&) { return true; }

std::string RunBoxes::Outcome() const {
    // Info stores the title, then the text, so a finished run shows this text with an empty title.
    return last_ == " | Proceso terminado." ? std::string() : "the run ended with: " + last_;
}

Measurement HeadlessRun(const std::string& folder, const std::string& output) {
    quendral::AjustesDelProceso();
    const InstalledRunBoxes boxes;
    window::NullDisplay display;
    quendral::TBrisel brisel;
    brisel.oWnd = &display;
    return TimeWork([&] {
        brisel.Procesa2(folder, output, kKey);
        return boxes.Outcome();
    });
}

Measurement IoFloor(const std::string& folder, const std::string& output, std::uint64_t outputBytes) {
    std::vector<char> buffer(kChunk, ' ');
    // The file list is made before TimeWork, so listing the folder is not timed, and the buffer's
    // spaces are the bytes written.
    const std::vector<std::filesystem::path> files = FilesOf(folder, true);
    return TimeWork([&] {
        for (const auto& file : files) ReadThrough(file, buffer);
        return WriteBytes(output, outputBytes, buffer);
    });
}

std::uint64_t TableBytes(const std::string& folder) {
    std::uint64_t total = 0;
    for (const auto& file : FilesOf(folder, true)) total += std::filesystem::file_size(file);
    return total;
}

void WarmCache(const std::string& folder) {
    std::vector<char> buffer(kChunk);
    for (const auto& file : FilesOf(folder, false)) ReadThrough(file, buffer);
}

}  // namespace bench
