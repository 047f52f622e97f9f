#pragma once
// Permission tests: root passes every access check, so cases that need a
// refused write run in a child process that first drops to an unprivileged
// user when the suite runs as root.
#include <functional>
#include <string>

namespace testsupport {

// Runs body in a forked child, as the user "nobody" when the suite runs as
// root (as itself otherwise), and returns what the body returned; a body
// that throws or a child that dies gives a text that says so. The child
// shares nothing with the parent afterwards: files it needs must be open to
// that user (TempDir::OpenToEveryone). An empty text means success.
std::string RunUnprivileged(const std::function<std::string()>& body);
// The same without dropping: for a body that changes what only its own
// process should see (a mount namespace of its own, say).
std::string RunInChild(const std::function<std::string()>& body);

}  // namespace testsupport
