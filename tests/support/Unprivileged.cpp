/*
 * Runs a callable in a forked child and carries its text back to the parent through a pipe. The
 * child may first give up root, turns exceptions into text, and leaves by _exit so that the
 * parent's exit handlers do not run twice. The parent reads to end of file, then reaps the child.
 */
#include "tests/support/Unprivileged.h"

#include <grp.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <exception>

namespace testsupport {

namespace {

bool DropToNobody()
{
    if (::geteuid() != 0)
        return true;
    const passwd* pw = ::getpwnam("nobody");
    const uid_t uid = pw ? pw->pw_uid : 65534;
    const gid_t gid = pw ? pw->pw_gid : 65534;
    // The user id goes last, because changing groups needs the root rights that setuid gives away.
    return ::setgroups(0, nullptr) == 0 && ::setgid(gid) == 0 && ::setuid(uid) == 0;
}

std::string RunForked(bool drop, const std::function<std::string()>& body)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return "pipe failed";
    const pid_t pid = ::fork();
    if (pid < 0)
        return "fork failed";
    if (pid == 0) {
        ::close(fds[0]);
        std::string result;
        if (drop && !DropToNobody()) {
            result = "cannot drop to an unprivileged user";
        } else {
            try {
                result = body();
            } catch (const std::exception& e) {
                result = std::string("exception: ") + e.what();
            } catch (...) {
                result = "unknown exception";
            }
        }
        // One write may take only part of the text, so the loop continues from what was accepted.
        for (size_t done = 0; done < result.size();) {
            const ssize_t n = ::write(fds[1], result.data() + done, result.size() - done);
            if (n <= 0)
                break;
            done += static_cast<size_t>(n);
        }
        ::_exit(0);
    }
    ::close(fds[1]);
    // Reading comes before waitpid: a text larger than the pipe's buffer would otherwise leave the
    // child blocked in write and the parent waiting for it.
    std::string result;
    char buf[512];
    for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;)
        result.append(buf, static_cast<size_t>(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A child killed by a signal has no exit status; text it sent before dying is kept.
    if (!WIFEXITED(status))
        return "child died" + (result.empty() ? std::string() : ": " + result);
    return result;
}

}  // namespace

std::string RunUnprivileged(const std::function<std::string()>& body) { return RunForked(true, body); }

std::string RunInChild(const std::function<std::string()>& body) { return RunForked(false, body); }

}  // namespace testsupport
