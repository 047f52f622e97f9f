/*
 * Starts a child process, polls it and ends it. Start records the pid, and Running is the one
 * place that reaps the child and stores its wait status; WaitForExit and Kill go through it.
 * Status therefore stays -1 until one of these has seen the end.
 */
#include "platform/Process.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace plat {

namespace {

#if !(defined(__GLIBC__) && __GLIBC_PREREQ(2, 34))
// Without a close-from action, every descriptor above 2 is marked
// close-on-exec before the start.
void MarkDescriptorsCloseOnExec()
{
    DIR* dir = ::opendir("/proc/self/fd");
    if (!dir)
        return;
    // The listing's own descriptor is left out, since closedir closes it before the start.
    const int own = ::dirfd(dir);
    while (const dirent* entry = ::readdir(dir)) {
        const int fd = std::atoi(entry->d_name);
        if (fd > 2 && fd != own) {
            const int flags = ::fcntl(fd, F_GETFD);
            if (flags >= 0)
                ::fcntl(fd, F_SETFD, flags | FD_CLOEXEC);
        }
    }
    ::closedir(dir);
}
#endif

}  // namespace

bool TProcess::Start(const std::string& program, const std::vector<std::string>& argv)
{
    // A new start drops the record of an earlier child without waiting for it.
    pid_ = 0;
    ended_ = false;
    status_ = -1;
    error_.clear();
    if (program.empty()) {
        error_ = "Cannot start a program without a name";
        return false;
    }
    // The pointers borrow from argv's strings, which must outlive the spawn call; the vector needs
    // a closing null.
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    if (::posix_spawn_file_actions_init(&actions) != 0) {
        error_ = "Cannot start \"" + program + "\": " + std::strerror(ENOMEM);
        return false;
    }
#if defined(__GLIBC__) && __GLIBC_PREREQ(2, 34)
    ::posix_spawn_file_actions_addclosefrom_np(&actions, 3);
#else
    MarkDescriptorsCloseOnExec();
#endif
    pid_t pid = 0;
    // glibc's posix_spawn reports a failed exec as its result.
    const int rc = ::posix_spawn(&pid, program.c_str(), &actions, nullptr, args.data(), environ);
    ::posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        error_ = "Cannot start \"" + program + "\": " + std::strerror(rc);
        return false;
    }
    pid_ = pid;
    return true;
}

bool TProcess::Running()
{
    // Once reaped, a pid may be given to another process, so ended_ stops further waits on it.
    if (pid_ <= 0 || ended_)
        return false;
    int status = 0;
    pid_t r;
    do
        r = ::waitpid(pid_, &status, WNOHANG);
    while (r < 0 && errno == EINTR);
    // With WNOHANG, 0 means that the child exists but has not ended.
    if (r == 0)
        return true;
    // Ended, or no longer ours to wait for (ECHILD): either way it is gone.
    ended_ = true;
    status_ = r == pid_ ? status : -1;
    return false;
}

void TProcess::WaitForExit(int pollMs)
{
    if (pid_ <= 0)
        return;
    do {
        // The sleep comes after the check and before the break, so even an ended child costs one
        // poll.
        const bool running = Running();
        ::usleep(static_cast<useconds_t>(pollMs) * 1000u);
        if (!running)
            break;
    } while (true);
}

void TProcess::Kill()
{
    // Running comes first so that no signal goes to a pid already reaped; a child that ends in
    // between keeps its pid until it is waited for.
    if (Running()) {
        ::kill(pid_, SIGKILL);
        WaitForExit();
    }
}

void TProcess::Release()
{
    // With the pid forgotten, this object can no longer reap or kill the child.
    pid_ = 0;
    ended_ = false;
    status_ = -1;
}

std::string CommandInterpreter()
{
    const char* value = std::getenv("ComSpec");
    if (value && *value)
        return value;
    return "/bin/sh";
}

}  // namespace plat
