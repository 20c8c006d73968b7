// Starting a program from a test without a shell and without waiting for
// ever: a program still running at its limit is killed (its whole process
// group) and the result says so, so a run that never ends fails the test
// instead of hanging the suite.
#pragma once
#include <sys/types.h>

#include <string>
#include <vector>

namespace hh::test {

/// Seconds a test gives one run of the game's program unless it says otherwise:
/// far more than any run the tests start takes, even under the sanitizers.
constexpr double kProgramLimit = 120;

struct ProcessResult {
    int code = -1;          ///< exit status, or -1 when killed by a signal
    int signal = 0;         ///< the signal that ended it, if one did
    bool timedOut = false;  ///< killed for running past its limit
    double limit = 0;
    std::string out, err;
    /// "exit 2", "killed by signal 15", "still running after 120 s: killed".
    std::string how() const;
};

class ChildProcess {
public:
    /// Starts argv[0] (a path) with these arguments; standard input is empty.
    explicit ChildProcess(const std::vector<std::string>& argv);
    ~ChildProcess();  // a child still running is killed
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t pid() const { return pid_; }
    void signal(int sig);
    /// What it has written to standard output so far.
    std::string outSoFar() const;
    /// Waits at most `limitSeconds` for it to end; killed past that.
    ProcessResult wait(double limitSeconds = kProgramLimit);

private:
    pid_t pid_ = -1;
    std::string dir_;
};

/// Runs a program to its end, at most `limitSeconds`.
ProcessResult runProcess(const std::vector<std::string>& argv, double limitSeconds = kProgramLimit);

}  // namespace hh::test
