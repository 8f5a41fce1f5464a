#pragma once
// A second process for tests on Windows, which has no fork: the test program
// itself started again to run one of its disabled tests (named DISABLED_...,
// so that it runs only when asked for), with environment variables that tell
// the child test what to do. Events named by the parent let the two wait for
// each other.

#include <windows.h>

#include <string>
#include <utility>
#include <vector>

namespace testing_support {

// The value of an environment variable, empty when it is not set.
std::string Environment(const char* name);

// An event other processes open by its name; signalled by Set.
class NamedEvent {
public:
    NamedEvent();  // a new event with a name of its own
    explicit NamedEvent(const std::string& name);  // an existing one, opened
    ~NamedEvent();
    NamedEvent(const NamedEvent&) = delete;
    NamedEvent& operator=(const NamedEvent&) = delete;

    const std::string& Name() const { return name_; }
    void Set() const;
    // Waits until set; false when it was not set within a minute (a child
    // that died before setting it).
    bool Wait() const;

private:
    std::string name_;
    HANDLE event_;
};

class ChildTest {
public:
    using Variables = std::vector<std::pair<std::string, std::string>>;
    // Starts this program with the one test suite.name run, the variables set.
    ChildTest(const std::string& test, const Variables& variables);
    ~ChildTest();
    ChildTest(const ChildTest&) = delete;
    ChildTest& operator=(const ChildTest&) = delete;

    // Waits for the child to end: its exit code, 0 when its test passed.
    int Wait();

private:
    PROCESS_INFORMATION process_{};
};

}  // namespace testing_support
