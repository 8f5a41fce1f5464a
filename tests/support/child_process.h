#pragma once
// Another process for a test: a program of its own (the export tool) and, on
// POSIX, a test body in a child process, for what ends the process (the
// run-time error report). Windows has no fork: there a test body runs in a
// child through child_win32.h.

#include <functional>
#include <string>
#include <vector>

namespace testing_support {

struct ChildResult {
    int exitStatus = -1;  // -1 when the child did not exit normally
    std::string output;   // everything it wrote to its standard output
};

// Runs program with the given arguments and folder as its current folder.
// Gives what it wrote and its exit status, once it has ended.
ChildResult RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                       const std::string& folder);

#ifndef _WIN32
// Forks; the child runs body with its standard output sent to the parent,
// then exits with status 0 should body return. Gives what the child wrote
// and its exit status, once it has ended.
ChildResult RunInChild(const std::function<void()>& body);
#endif

}  // namespace testing_support
