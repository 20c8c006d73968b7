/*
 * A child is forked into a process group of its own, writes its output to two files in a temporary
 * folder, and is polled until it ends or its time is up; the result is then read back from the
 * files. Files instead of pipes mean that a child with much to say cannot block on a full pipe,
 * and that its output can be read while it runs. A positive pid_ means a child that still has to
 * be reaped; -1 means there is none.
 */
#include "support/process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <thread>

#include "support/headless_game.h"
#include "support/script_run.h"

namespace hh::test {

// The timeout is asked first because a child killed for it normally carries signal 9 as well.
std::string ProcessResult::how() const {
    if (timedOut) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "still running after %g s: killed", limit);
        return buf;
    }
    if (signal) return "killed by signal " + std::to_string(signal);
    return "exit " + std::to_string(code);
}

ChildProcess::ChildProcess(const std::vector<std::string>& argv) : dir_(makeTempDir("hh-proc")) {
    // The pointers borrow the strings of argv, and execv finds the end of the list by the null
    // entry.
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    const std::string out = dir_ + "/out", err = dir_ + "/err";
    pid_ = ::fork();
    if (pid_ == 0) {
        ::setpgid(0, 0);  // its own group, so that a kill reaches whatever it started too
        int in = ::open("/dev/null", O_RDONLY);
        int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // Exit status 126 tells a failed redirection from 127, a failed exec. _exit skips the exit
        // handlers and stream buffers copied from the test program.
        if (in < 0 || o < 0 || e < 0 || ::dup2(in, 0) < 0 || ::dup2(o, 1) < 0 || ::dup2(e, 2) < 0) ::_exit(126);
        ::execv(args[0], args.data());
        ::_exit(127);
    }
    // Parent and child both set the group, so it exists whichever of them runs first.
    if (pid_ > 0) ::setpgid(pid_, pid_);
}

ChildProcess::~ChildProcess() {
    if (pid_ > 0) {
        ::kill(-pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
}

void ChildProcess::signal(int sig) {
    // The guard matters: kill with -1 would signal every process it may reach. Unlike the timeout,
    // this reaches the child alone, not its group.
    if (pid_ > 0) ::kill(pid_, sig);
}

std::string ChildProcess::outSoFar() const { return readFile(dir_ + "/out"); }

ProcessResult ChildProcess::wait(double limitSeconds) {
    ProcessResult r;
    r.limit = limitSeconds;
    if (pid_ <= 0) {
        r.err = "cannot start the program";
        return r;
    }
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::duration<double>(limitSeconds);
    int status = 0;
    for (;;) {
        pid_t done = ::waitpid(pid_, &status, WNOHANG);
        if (done == pid_) break;
        if (done < 0 && errno != EINTR) break;
        if (std::chrono::steady_clock::now() >= giveUp) {
            ::kill(-pid_, SIGKILL);
            ::waitpid(pid_, &status, 0);
            r.timedOut = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Once reaped, the number may be given to another process, so the destructor and signal() must
    // no longer use it.
    pid_ = -1;
    if (!r.timedOut && WIFEXITED(status)) r.code = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) r.signal = WTERMSIG(status);
    r.out = readFile(dir_ + "/out");
    r.err = readFile(dir_ + "/err");
    return r;
}

ProcessResult runProcess(const std::vector<std::string>& argv, double limitSeconds) {
    ChildProcess p(argv);
    return p.wait(limitSeconds);
}

}  // namespace hh::test
