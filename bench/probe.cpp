/*
 * Measures one piece of work and carries the result across a process boundary. TimeWork samples
 * VmHWM and VmRSS from /proc/self/status and CPU time from getrusage around the work. InChild
 * forks, runs the given function in the child, and sends the Measurement back through a pipe as
 * the text Encode makes and Decode reads. A child that leaves no text is reported from its wait
 * status instead.
 */
#include "bench/probe.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <exception>
#include <fstream>
#include <sstream>
#include <string>

namespace bench {
namespace {

// A line "Name:  1234 kB" of /proc/self/status, in kB.
std::int64_t StatusKb(const std::string& name) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        // The colon-terminated prefix at position 0 keeps one field from matching a longer name
        // that starts the same way. stoll skips the blanks and stops before "kB". A missing field
        // gives -1.
        if (line.rfind(name + ":", 0) == 0) return std::stoll(line.substr(name.size() + 1));
    }
    return -1;
}

double Seconds(const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; }

rusage Usage() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage;
}

// Writing 5 to clear_refs restarts VmHWM at the current resident size.
void RestartPeak() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

// The measurement as text: ok, the times, startKb idleKb peakKb, then the note
// and the remark, each ended by a NUL.
std::string Encode(const Measurement& m) {
    std::ostringstream out;
    out.precision(9);
    // Nine significant digits are kept for the times, and the NULs let the note and the remark
    // hold blanks and newlines.
    out << m.ok << ' ' << m.seconds << ' ' << m.userSeconds << ' ' << m.systemSeconds << ' ' << m.startKb << ' ' << m.idleKb << ' ' << m.peakKb << ' '
        << m.note << '\0' << m.remark << '\0';
    return out.str();
}

Measurement Decode(const std::string& text) {
    Measurement m;
    std::istringstream in(text);
    in >> m.ok >> m.seconds >> m.userSeconds >> m.systemSeconds >> m.startKb >> m.idleKb >> m.peakKb;
    in.get();  // the blank before the note
    std::getline(in, m.note, '\0');
    std::getline(in, m.remark, '\0');
    return m;
}

void WriteAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        // An error or a zero-byte write ends the attempt, and the parent decodes whatever arrived.
        if (n <= 0) return;
        done += static_cast<std::size_t>(n);
    }
}

std::string ReadAll(int fd) {
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(n));
    return text;
}

std::string HowItEnded(int status) {
    if (WIFSIGNALED(status)) return std::string("child killed by signal ") + strsignal(WTERMSIG(status));
    return "child exited with status " + std::to_string(WEXITSTATUS(status)) + " without a result";
}

}  // namespace

Measurement TimeWork(const std::function<std::string()>& work) {
    Measurement m;
    m.startKb = StatusKb("VmHWM");
    // startKb is read before this because the restart drops the peak reached while setting up.
    RestartPeak();
    m.idleKb = StatusKb("VmRSS");
    const rusage before = Usage();
    const auto start = std::chrono::steady_clock::now();
    m.note = work();
    m.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const rusage after = Usage();
    m.userSeconds = Seconds(after.ru_utime) - Seconds(before.ru_utime);
    m.systemSeconds = Seconds(after.ru_stime) - Seconds(before.ru_stime);
    m.peakKb = StatusKb("VmHWM");
    m.ok = m.note.empty();
    return m;
}

Measurement InChild(const std::function<Measurement()>& child) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return {false, 0, 0, 0, 0, 0, 0, "pipe failed", {}};
    // Flushing stdio before the fork keeps buffered output from being written twice, once by each
    // process.
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid < 0) return {false, 0, 0, 0, 0, 0, 0, "fork failed", {}};
    if (pid == 0) {
        close(pipeFds[0]);
        Measurement m;
        try {
            m = child();
        } catch (const std::exception& e) {
            m.ok = false;
            m.note = e.what();
        }
        WriteAll(pipeFds[1], Encode(m));
        std::fflush(nullptr);
        // _exit ends the child without running exit handlers or the destructors of the state
        // copied from the parent.
        _exit(0);
    }
    // Once its own write end is closed, the parent's read sees end of file when the child exits.
    // Reading before waitpid keeps a large result from filling the pipe while nobody drains it.
    close(pipeFds[1]);
    const std::string text = ReadAll(pipeFds[0]);
    close(pipeFds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (text.empty()) return {false, 0, 0, 0, 0, 0, 0, HowItEnded(status), {}};
    return Decode(text);
}

}  // namespace bench
