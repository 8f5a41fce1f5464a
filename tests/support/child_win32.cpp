/*
 * Starts other processes for tests on Windows and waits for them. RunProgram launches a given
 * program with a quoted command line, reads its standard output through an anonymous pipe until no
 * writer is left, then waits for it and collects its exit code. ChildTest starts this same test
 * executable again with a gtest filter naming one test, handing it settings through environment
 * variables that are set only around the launch, and its destructor waits for the child to end.
 * NamedEvent wraps a manual-reset event whose generated name the parent passes to the child, which
 * opens it by that name so that either side can signal and wait.
 */
#include "tests/support/child_win32.h"

#include <stdexcept>

#include "tests/support/child_process.h"

#include "platform/files/wide.h"

namespace testing_support {
namespace {

// Milliseconds, the unit WaitForSingleObject takes: the limit NamedEvent::Wait puts on one wait.
constexpr DWORD kMinute = 60 * 1000;

// GetModuleFileNameW returns the buffer size when it had to truncate, so a result that fills the
// buffer doubles the buffer and tries again; a shorter result is the whole path, cut to its
// length.
std::wstring ThisProgram() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (n < path.size()) return path.substr(0, n);
        path.resize(path.size() * 2);
    }
}

// One word of a command line, as CommandLineToArgvW and the C runtime read
// it back: quoted, with the backslashes before a quote (or before the
// closing one) doubled.
std::wstring Quoted(std::wstring_view word) {
    std::wstring out = L"\"";
    std::size_t backslashes = 0;
    for (const wchar_t c : word) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        // A run of backslashes is literal unless a quote follows it: then each backslash is
        // doubled and one more escapes the quote, so the word a\"b comes out as a\\\"b.
        out.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
        backslashes = 0;
        out += c;
    }
    out.append(2 * backslashes, L'\\');
    return out + L"\"";
}

// Everything written into the pipe until its last writer closes it.
std::string ReadToEnd(HANDLE pipe) {
    // ReadFile fails once every writing handle of the pipe is closed, and that failure ends the
    // loop.
    std::string bytes;
    char block[4096];
    DWORD n = 0;
    while (ReadFile(pipe, block, sizeof block, &n, nullptr) && n > 0) bytes.append(block, n);
    return bytes;
}

}  // namespace

// The child's standard output is the writing end of a pipe, the only handle
// it inherits; its standard error stays the test program's.
ChildResult RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                       const std::string& folder) {
    SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
    HANDLE reader = nullptr;
    HANDLE writer = nullptr;
    if (!CreatePipe(&reader, &writer, &inheritable, 0)) throw std::runtime_error("no pipe");
    // Only the writing end stays inheritable; the parent keeps the reader for itself.
    SetHandleInformation(reader, HANDLE_FLAG_INHERIT, 0);
    // The program is also the first word of the command line, quoted like every argument.
    std::wstring line = Quoted(files::Wide(program));
    for (const std::string& a : arguments) line += L" " + Quoted(files::Wide(a));
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = writer;
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION process{};
    const BOOL started = CreateProcessW(files::Wide(program).c_str(), line.data(), nullptr, nullptr, TRUE, 0,
                                        nullptr, files::Wide(folder).c_str(), &startup, &process);
    // The parent's copy of the writer must go before reading, because ReadToEnd sees the end only
    // when no writing handle remains; it is closed even when the start failed.
    CloseHandle(writer);
    ChildResult result;
    if (started) {
        // Draining the output before waiting keeps a child that fills the pipe from blocking while
        // the parent waits for it to exit.
        result.output = ReadToEnd(reader);
        WaitForSingleObject(process.hProcess, INFINITE);
        DWORD code = 0;
        // exitStatus stays -1 when the start or the exit-code query fails.
        if (GetExitCodeProcess(process.hProcess, &code)) result.exitStatus = static_cast<int>(code);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
    CloseHandle(reader);
    return result;
}

// With no buffer GetEnvironmentVariableW gives the size needed, including the terminating NUL, or
// 0 when the variable is unset, which returns empty. The second call gives the characters copied
// without the NUL, so the resize drops it.
std::string Environment(const char* name) {
    const std::wstring wide = files::Wide(name);
    std::wstring value(GetEnvironmentVariableW(wide.c_str(), nullptr, 0), L'\0');
    if (value.empty()) return {};
    value.resize(GetEnvironmentVariableW(wide.c_str(), value.data(), static_cast<DWORD>(value.size())));
    return files::Utf8(value);
}

// Manual reset and initially unset: once Set, the event stays set for every waiter. The name joins
// this process's id with a count of events made so far, so two events of one run, or of two test
// programs, get different names.
NamedEvent::NamedEvent() {
    static unsigned counter = 0;
    name_ = "Local\\quendral-test-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++counter);
    event_ = CreateEventW(nullptr, TRUE, FALSE, files::Wide(name_).c_str());
    if (event_ == nullptr) throw std::runtime_error("cannot create the event " + name_);
}

// Opens an event another process made, with just the rights Set and Wait need; it throws when no
// event has that name.
NamedEvent::NamedEvent(const std::string& name) : name_(name) {
    event_ = OpenEventW(EVENT_MODIFY_STATE | SYNCHRONIZE, FALSE, files::Wide(name).c_str());
    if (event_ == nullptr) throw std::runtime_error("cannot open the event " + name);
}

NamedEvent::~NamedEvent() { CloseHandle(event_); }

void NamedEvent::Set() const { SetEvent(event_); }

bool NamedEvent::Wait() const { return WaitForSingleObject(event_, kMinute) == WAIT_OBJECT_0; }

// The variables go to the child through this process's environment, which
// CreateProcessW hands down; they are cleared again at once.
ChildTest::ChildTest(const std::string& test, const Variables& variables) {
    for (const auto& [name, value] : variables) {
        SetEnvironmentVariableW(files::Wide(name).c_str(), files::Wide(value).c_str());
    }
    const std::wstring program = ThisProgram();
    // The child's test is disabled, so this flag is needed for the filter to run it.
    std::wstring line = Quoted(program) + L" --gtest_also_run_disabled_tests --gtest_filter=" + files::Wide(test);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    // No handles are inherited; the null environment block makes the child take this process's
    // environment, including the variables just set.
    const BOOL started = CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                        nullptr, &startup, &process_);
    // They are removed before the start is checked, so a failed start also leaves none of them set
    // here.
    for (const auto& variable : variables) SetEnvironmentVariableW(files::Wide(variable.first).c_str(), nullptr);
    if (!started) throw std::runtime_error("cannot start " + files::Utf8(program));
}

// Destruction blocks until the child has ended; a Wait already done does no harm, since waiting on
// an ended process returns at once.
ChildTest::~ChildTest() {
    Wait();
    CloseHandle(process_.hThread);
    CloseHandle(process_.hProcess);
}

int ChildTest::Wait() {
    WaitForSingleObject(process_.hProcess, INFINITE);
    // 1 is what is returned should the exit code not be readable.
    DWORD code = 1;
    GetExitCodeProcess(process_.hProcess, &code);
    return static_cast<int>(code);
}

}  // namespace testing_support
