#include "platform/AtomicFile.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/Error.h"
#include "platform/Paths.h"

namespace plat {

namespace {

AtomicFileTestHooks g_hooks;

// The system's own limit on the links of one lookup.
constexpr int kMaxLinks = 40;
// The length of the part that TemporaryName adds.
constexpr size_t kRandomPart = 7;
constexpr const char* kNotRegular = "Not a regular file";

void Step(AtomicStep step)
{
    if (g_hooks.step)
        g_hooks.step(step);
}

std::string FolderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The folder part with its separator, as the path spells it.
std::string FolderPrefix(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Follows the links at the end of path to the file they name, as the
// kernel's lookup would, protected_symlinks rule included: a link in a
// sticky folder that everyone may write is followed only when it belongs
// to the user or to the folder's owner. file is what is named at the end
// and st its lstat, all zero when it does not exist. Returns 0 or an errno.
int FollowLinks(const std::string& path, std::string& file, struct stat& st)
{
    file = path;
    for (int links = 0;; ++links) {
        if (::lstat(file.c_str(), &st) != 0) {
            st = {};
            return errno == ENOENT ? 0 : errno;  // a missing file is made
        }
        if (!S_ISLNK(st.st_mode))
            return 0;
        if (links == kMaxLinks)
            return ELOOP;
        struct stat folder { };
        if (::stat(FolderOf(file).c_str(), &folder) != 0)
            return errno;
        if ((folder.st_mode & (S_ISVTX | S_IWOTH)) == (S_ISVTX | S_IWOTH) && st.st_uid != ::geteuid() &&
            st.st_uid != folder.st_uid)
            return EACCES;
        char text[PATH_MAX];
        const ssize_t n = ::readlink(file.c_str(), text, sizeof text);
        if (n < 0)
            return errno;
        if (n == 0 || static_cast<size_t>(n) == sizeof text)
            return n == 0 ? ENOENT : ENAMETOOLONG;
        // A relative link counts from its own folder, joined as text: ".."
        // is the kernel's to resolve, through whatever links lie before it.
        const std::string next(text, static_cast<size_t>(n));
        file = next.front() == '/' ? next : FolderPrefix(file) + next;
    }
}

// The start of a temporary name beside file: its name, shortened so that
// the random part still fits in the folder's limit for one name.
std::string TemporaryBase(const std::string& file)
{
    long max = ::pathconf(FolderOf(file).c_str(), _PC_NAME_MAX);
    if (max <= 0)
        max = NAME_MAX;
    const std::string name = ExtractFileName(file);
    const size_t room = static_cast<size_t>(max) > kRandomPart ? static_cast<size_t>(max) - kRandomPart : 0;
    return FolderPrefix(file) + name.substr(0, room);
}

// A fresh name from base, as mkstemp would choose it.
std::string TemporaryName(const std::string& base)
{
    static constexpr char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    static std::mt19937_64 random{std::random_device{}()};
    std::string name = base + ".";
    for (size_t i = 1; i < kRandomPart; ++i)
        name += kChars[random() % (sizeof(kChars) - 1)];
    return name;
}

// Gives the unnamed file behind fd a new name from base.
int LinkUnnamed(int fd, const std::string& base, std::string& name)
{
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = TemporaryName(base);
        int r = ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW);
        if (r != 0 && errno == ENOENT && ::access("/proc/self/fd", F_OK) != 0)
            r = ::linkat(fd, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH);  // no /proc
        if (r == 0)
            return 0;
        if (errno != EEXIST)
            return errno;
    }
    return EEXIST;
}

// A disk that cannot set modes (FAT mounted for all users) must not stop a
// save, so a failure leaves the mode the file was made with.
void SetMode(int fd, int mode)
{
    if (!g_hooks.failChmod)
        (void)::fchmod(fd, static_cast<mode_t>(mode));
}

// Where the folder's rights, not its file system, refuse a new file.
bool Refused(int code) { return code == EACCES || code == EPERM; }

}  // namespace

void SetAtomicFileTestHooks(const AtomicFileTestHooks& hooks) { g_hooks = hooks; }

AtomicFile::AtomicFile(std::string target) : target_(std::move(target)) { }

AtomicFile::~AtomicFile()
{
    if (fd_ >= 0)
        ::close(fd_);
    if (!temp_.empty())
        ::unlink(temp_.c_str());
}

bool AtomicFile::Fail(int code) { return Fail(std::string(std::strerror(code))); }

bool AtomicFile::Fail(std::string reason)
{
    error_ = std::move(reason);
    failed_ = true;
    return false;
}

bool AtomicFile::Open()
{
    if (target_.empty())
        return Fail(ENOENT);
    struct stat old { };
    if (const int code = FollowLinks(target_, file_, old); code != 0)
        return Fail(code);
    const bool exists = old.st_mode != 0;
    if (exists && S_ISDIR(old.st_mode))
        return Fail(EISDIR);
    if (exists && !S_ISREG(old.st_mode))
        return Fail(kNotRegular);
    // The rename would replace a file whatever its mode; a file that the
    // user may not write, or that has no write bit for anyone (which holds
    // for root too), is refused here and left as it was.
    if (exists && ::access(file_.c_str(), W_OK) != 0)
        return Fail(errno);  // EACCES, or EROFS on a read-only file system
    if (exists && (old.st_mode & 0222) == 0)
        return Fail(EACCES);
    tempBase_ = TemporaryBase(file_);
    // Made with the old permissions (less the umask), so that a mode that
    // cannot be set later never opens the new file to more users.
    const mode_t made = exists ? (old.st_mode & 0777) : 0666;
    int fd = -1;
    int unnamedError = EACCES;  // the folder's rights are checked first, also where unnamed files are not taken
    if (!g_hooks.namedOnly) {
        fd = ::open(FolderOf(file_).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, made);
        unnamedError = errno;
    }
    if (fd < 0) {
        // The file system takes no unnamed files (or the folder is not there,
        // or refuses new files, which the named file reports as well).
        for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
            temp_ = TemporaryName(tempBase_);
            fd = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, made);
            if (fd < 0 && errno != EEXIST)
                break;
        }
        if (fd < 0) {
            const int code = errno;
            temp_.clear();
            if (exists && Refused(unnamedError) && Refused(code))
                return OpenInPlace();
            return Fail(code);
        }
    }
    fd_ = fd;
    if (exists) {
        oldMode_ = static_cast<int>(old.st_mode & 07777);
        // Where the owner cannot be given (not root), the group may be; a
        // refusal leaves the user's own. Changing the owner clears set-ID
        // bits, so it comes before the mode.
        [[maybe_unused]] const bool owned = ::fchown(fd_, old.st_uid, old.st_gid) == 0 ||
                                            ::fchown(fd_, static_cast<uid_t>(-1), old.st_gid) == 0;
        SetMode(fd_, oldMode_ & 0777);
    }
    Step(AtomicStep::Created);
    return true;
}

// The folder takes no new file but the file may be written: it is
// rewritten at Commit, so the bytes wait in memory until then.
bool AtomicFile::OpenInPlace()
{
    const int fd = ::open(file_.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return Fail(errno);
    fd_ = fd;
    struct stat st { };
    if (::fstat(fd_, &st) != 0)
        return Fail(errno);
    if (!S_ISREG(st.st_mode))
        return Fail(kNotRegular);
    inPlace_ = true;
    Step(AtomicStep::Created);
    return true;
}

bool AtomicFile::Write(const void* data, size_t count)
{
    if (fd_ < 0 || failed_)
        return false;
    const auto* p = static_cast<const char*>(data);
    if (inPlace_) {
        try {
            pending_.append(p, count);
        } catch (const std::bad_alloc&) {
            return Fail(ENOMEM);
        }
        count = 0;
    }
    while (count > 0) {
        const ssize_t r = ::write(fd_, p, count);
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0)
            return Fail(r < 0 ? errno : EIO);
        p += r;
        count -= static_cast<size_t>(r);
    }
    Step(AtomicStep::Written);
    return true;
}

bool AtomicFile::Commit()
{
    if (fd_ < 0 || failed_)
        return false;
    if (inPlace_)
        return CommitInPlace();
    // Writing clears set-user-ID and set-group-ID bits, so those are set last.
    if (oldMode_ > 0 && (oldMode_ & 07000) != 0)
        SetMode(fd_, oldMode_);
    if (::fsync(fd_) != 0)
        return Fail(errno);
    Step(AtomicStep::Synced);
    if (temp_.empty()) {
        if (const int code = LinkUnnamed(fd_, tempBase_, temp_); code != 0) {
            temp_.clear();
            return Fail(code);
        }
        Step(AtomicStep::Named);
    }
    const int closed = ::close(fd_);
    fd_ = -1;
    if (closed != 0)
        return Fail(errno);
    if (::rename(temp_.c_str(), file_.c_str()) != 0)
        return Fail(errno);
    temp_.clear();
    Step(AtomicStep::Replaced);
    // The rename lasts through a power cut only once the folder is synced. A
    // folder that may be written but not read cannot be opened for that.
    const int folder = ::open(FolderOf(file_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        const int synced = ::fsync(folder) == 0 ? 0 : errno;
        ::close(folder);
        if (synced != 0 && synced != EINVAL)
            return Fail(synced);
    }
    Step(AtomicStep::FolderSynced);
    return true;
}

bool AtomicFile::CommitInPlace()
{
    const auto size = static_cast<off_t>(pending_.size());
    struct stat old { };
    if (::fstat(fd_, &old) != 0)
        return Fail(errno);
    // A full disk must fail before any byte changes. A file system that
    // cannot reserve space (EOPNOTSUPP, EINVAL) needs none for a file that
    // does not grow; one that grows is then refused.
    int reserved = g_hooks.reserveError;
    if (reserved == 0 && size > 0)
        reserved = ::posix_fallocate(fd_, 0, size);
    if (reserved != 0 && !((reserved == EOPNOTSUPP || reserved == EINVAL) && size <= old.st_size)) {
        // A reservation that failed part way may have lengthened the file.
        if (size > old.st_size) {
            [[maybe_unused]] const int cut = ::ftruncate(fd_, old.st_size);
        }
        return Fail(reserved);
    }
    for (off_t done = 0; done < size;) {
        const ssize_t r = ::pwrite(fd_, pending_.data() + done, static_cast<size_t>(size - done), done);
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0)
            return Fail(r < 0 ? errno : EIO);
        done += r;
    }
    if (::ftruncate(fd_, size) != 0 || ::fsync(fd_) != 0)
        return Fail(errno);
    const int closed = ::close(fd_);
    fd_ = -1;
    if (closed != 0)
        return Fail(errno);
    Step(AtomicStep::Synced);
    return true;
}

bool WriteFileAtomic(const std::string& target, std::string_view content, std::string* error)
{
    AtomicFile f(target);
    const bool ok = f.Open() && f.Write(content) && f.Commit();
    if (!ok && error)
        *error = f.Error();
    return ok;
}

void SaveFileAtomic(const std::string& target, std::string_view content)
{
    std::string reason;
    if (!WriteFileAtomic(target, content, &reason))
        throw FileSaveError(target, reason);
}

}  // namespace plat
