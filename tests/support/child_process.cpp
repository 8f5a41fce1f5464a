/*
 * Runs code in a forked child and gathers what it writes to standard output, together with its
 * exit status. The child's output goes into a pipe. The parent reads that pipe to its end and only
 * then waits for the child, so a child that fills the pipe cannot block forever. RunProgram uses
 * this to start a program from a given folder.
 */
#include "tests/support/child_process.h"

#include <stdexcept>

#include <sys/wait.h>
#include <unistd.h>

namespace testing_support {

ChildResult RunInChild(const std::function<void()>& body) {
    int pipe[2];
    if (::pipe(pipe) != 0) throw std::runtime_error("no pipe");
    const pid_t child = ::fork();
    if (child < 0) throw std::runtime_error("no fork");
    if (child == 0) {
        ::dup2(pipe[1], 1);
        ::close(pipe[0]);
        ::close(pipe[1]);
        body();
        ::_exit(0);
    }
    ::close(pipe[1]);
    ChildResult result;
    char block[4096];
    // The parent closes its write end first; otherwise read would never see the end of the data.
    for (ssize_t n; (n = ::read(pipe[0], block, sizeof block)) > 0;) result.output.append(block, n);
    ::close(pipe[0]);
    int status = 0;
    // exitStatus is set only when the child exited normally.
    if (::waitpid(child, &status, 0) == child && WIFEXITED(status)) result.exitStatus = WEXITSTATUS(status);
    return result;
}

// Exit status 3: the folder could not be entered; 4: the program could not
// be started.
ChildResult RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                       const std::string& folder) {
    return RunInChild([&] {
        if (::chdir(folder.c_str()) != 0) ::_exit(3);
        // argv[0] is the program path itself; the list ends with a null pointer, as execv
        // requires.
        std::vector<char*> words{const_cast<char*>(program.c_str())};
        for (const std::string& a : arguments) words.push_back(const_cast<char*>(a.c_str()));
        words.push_back(nullptr);
        ::execv(program.c_str(), words.data());
        ::_exit(4);
    });
}

}  // namespace testing_support
