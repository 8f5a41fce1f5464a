#include "tests/support/child_win32.h"

#include <stdexcept>

#include "platform/files/wide.h"

namespace testing_support {
namespace {

constexpr DWORD kMinute = 60 * 1000;

std::wstring ThisProgram() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (n < path.size()) return path.substr(0, n);
        path.resize(path.size() * 2);
    }
}

}  // namespace

std::string Environment(const char* name) {
    const std::wstring wide = files::Wide(name);
    std::wstring value(GetEnvironmentVariableW(wide.c_str(), nullptr, 0), L'\0');
    if (value.empty()) return {};
    value.resize(GetEnvironmentVariableW(wide.c_str(), value.data(), static_cast<DWORD>(value.size())));
    return files::Utf8(value);
}

NamedEvent::NamedEvent() {
    static unsigned counter = 0;
    name_ = "Local\\quendral-test-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++counter);
    event_ = CreateEventW(nullptr, TRUE, FALSE, files::Wide(name_).c_str());
    if (event_ == nullptr) throw std::runtime_error("cannot create the event " + name_);
}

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
    std::wstring line = L"\"" + program + L"\" --gtest_also_run_disabled_tests --gtest_filter=" + files::Wide(test);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    const BOOL started = CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                        nullptr, &startup, &process_);
    for (const auto& variable : variables) SetEnvironmentVariableW(files::Wide(variable.first).c_str(), nullptr);
    if (!started) throw std::runtime_error("cannot start " + files::Utf8(program));
}

ChildTest::~ChildTest() {
    Wait();
    CloseHandle(process_.hThread);
    CloseHandle(process_.hProcess);
}

int ChildTest::Wait() {
    WaitForSingleObject(process_.hProcess, INFINITE);
    DWORD code = 1;
    GetExitCodeProcess(process_.hProcess, &code);
    return static_cast<int>(code);
}

}  // namespace testing_support
