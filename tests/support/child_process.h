#pragma once
// A test body run in a child process, for what ends the process (the
// run-time error report) or is a program of its own (the export tool).

#include <functional>
#include <string>

namespace testing_support {

struct ChildResult {
    int exitStatus = -1;  // -1 when the child did not exit normally
    std::string output;   // everything it wrote to its standard output
};

// Forks; the child runs body with its standard output sent to the parent,
// then exits with status 0 should body return. Gives what the child wrote
// and its exit status, once it has ended.
ChildResult RunInChild(const std::function<void()>& body);

}  // namespace testing_support
