#pragma once
// Child processes started from an argument vector (never a command string,
// so no file name can change what is run). A child inherits the
// environment, the current folder and descriptors 0-2 only. A child that
// is not waited for outlives the program.
#include <string>
#include <sys/types.h>
#include <vector>

namespace plat {

class TProcess {
public:
    TProcess() = default;

    // Starts program (a path; no search of PATH) with argv as its argument
    // vector, argv[0] included. False, with Error() set, when the start
    // fails (a missing or non-executable program among others).
    bool Start(const std::string& program, const std::vector<std::string>& argv);
    const std::string& Error() const { return error_; }

    // True while a started child has not ended. Reaps it once it has.
    bool Running();
    // Returns when the child has ended: the exit state is polled every
    // pollMs milliseconds, so the wait lasts at least one poll. Does
    // nothing when no child was started.
    void WaitForExit(int pollMs = 50);
    // Ends a running child at once (SIGKILL: it gets no chance to save
    // anything), then waits for it.
    void Kill();
    // Forgets the child without waiting; it runs on by itself.
    void Release();

    bool Started() const { return pid_ > 0; }
    pid_t Pid() const { return pid_; }
    // Raw wait status once ended, -1 before.
    int Status() const { return status_; }

private:
    pid_t pid_ = 0;
    bool ended_ = false;
    int status_ = -1;
    std::string error_;
};

// The command interpreter: the value of the environment variable "ComSpec"
// when it is set and not empty, else /bin/sh.
std::string CommandInterpreter();

}  // namespace plat
