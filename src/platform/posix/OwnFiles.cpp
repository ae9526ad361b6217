/*
 * Keeps a program's private files and folders in the hands of the user running it, judging
 * ownership by the effective user id. Outcomes come back as text for the user, where an empty
 * string means success, or as an errno value. Names are examined with lstat and opened with
 * O_NOFOLLOW, so a symbolic link in the last part of a path is reported, not followed; where
 * content or rights matter, the open descriptor is checked again, because the name may have
 * changed hands in between.
 */
#include "platform/OwnFiles.h"

#include <cerrno>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/System.h"
#include "platform/posix/Fd.h"

namespace platform::own {
namespace {

using posix::Fd;

// The type is tested before the owner, so another user's pipe is reported as a pipe. Empty means
// no objection was found.
std::string What(const struct stat& st) {
    if (S_ISLNK(st.st_mode)) return "szimbolikus hivatkozás";
    if (S_ISFIFO(st.st_mode)) return "csővezeték";
    if (S_ISSOCK(st.st_mode)) return "socket";
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return "eszköz";
    if (S_ISDIR(st.st_mode)) return "mappa";
    if (st.st_uid != ::geteuid()) return "más felhasználó fájlja";
    return {};
}

std::string FolderOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

// Creates the folder's missing parents (the usual mode: they are the user's data folders).
int MakeParents(const std::string& path) {
    const std::string parent = FolderOf(path);
    struct stat st {};
    // "/" and "." are their own parents, which ends the recursion. For "/a/b/c" with only "/a"
    // present, the inner call finds "/a" and this one creates "/a/b"; "c" is left to the caller.
    if (parent == path || ::stat(parent.c_str(), &st) == 0) return 0;
    if (const int error = MakeParents(parent)) return error;
    // EEXIST counts as success because another process may create the folder after the stat.
    if (::mkdir(parent.c_str(), 0755) != 0 && errno != EEXIST) return errno;
    return 0;
}

} // namespace

std::string PrepareFolder(const std::string& path) {
    if (const int error = MakeParents(path)) return "a mappa nem hozható létre: " + ErrorText(error);
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
        return "a mappa nem hozható létre: " + ErrorText(errno);
    // Owner and mode are checked and changed through this descriptor, so they concern one and the
    // same folder even if the path is renamed meanwhile.
    const Fd fd(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat st {};
    if (fd.get() < 0) {
        if (::lstat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode))
            return "ezen a néven " + (What(st).empty() ? std::string("fájl") : What(st)) + " áll, nem mappa";
        return "a mappa nem nyitható meg: " + ErrorText(errno);
    }
    if (::fstat(fd.get(), &st) != 0) return "a mappa nem nyitható meg: " + ErrorText(errno);
    if (st.st_uid != ::geteuid()) return "a mappa más felhasználóé";
    // mkdir's mode does not touch a folder that was already there, so one at 0755 is narrowed
    // here. The mask includes the setuid, setgid and sticky bits.
    if ((st.st_mode & 07777) != 0700 && ::fchmod(fd.get(), 0700) != 0)
        return "a mappa jogai nem állíthatók be csak a felhasználónak: " + ErrorText(errno);
    return {};
}

Entry Inspect(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0)
        return errno == ENOENT ? Entry{Kind::Missing, {}} : Entry{Kind::Other, ErrorText(errno)};
    std::string why = What(st);
    if (why.empty()) return {Kind::OwnFile, {}};
    return {Kind::Other, std::move(why)};
}

std::optional<std::string> Read(const std::string& path, std::size_t limit, std::string* why) {
    const auto fail = [why](std::string reason) -> std::optional<std::string> {
        if (why != nullptr) *why = std::move(reason);
        return std::nullopt;
    };
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return fail(ErrorText(errno));
    if (std::string what = What(st); !what.empty()) return fail(what);
    // Without following a link, and without waiting for a writer should a pipe have taken the name since.
    const Fd fd(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (fd.get() < 0) return fail(ErrorText(errno));
    if (::fstat(fd.get(), &st) != 0) return fail(ErrorText(errno));
    // Repeats the lstat checks on what was really opened.
    if (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid())
        return fail(What(st).empty() ? "nem fájl" : What(st));
    // Allocates the whole limit up front; a longer file yields its first limit bytes as a success.
    std::string bytes(limit, '\0');
    std::size_t size = 0;
    while (size < limit) {
        const ssize_t n = ::read(fd.get(), bytes.data() + size, limit - size);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return fail(ErrorText(errno));
        if (n == 0) break;
        size += static_cast<std::size_t>(n);
    }
    bytes.resize(size);
    return bytes;
}

// Returns 0 or the errno; O_EXCL makes a name already taken, even by a dangling link, fail with
// EEXIST.
int CreatePrivate(const std::string& path) {
    const Fd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    return fd.get() < 0 ? errno : 0;
}

std::string WriteProblem(const std::string& folder) {
    const std::string probe = folder + "/.zuv-probe-" + std::to_string(::getpid());
    ::unlink(probe.c_str());
    Fd fd(::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (fd.get() < 0) return ErrorText(errno);
    // Enough to need a block of its own: on a full disk the write itself fails (creating a name may not).
    const std::string block(8192, 'x');
    int error = 0;
    std::string_view rest = block;
    while (!rest.empty() && error == 0) {
        const ssize_t n = ::write(fd.get(), rest.data(), rest.size());
        // After EINTR neither error nor rest changes, so the loop tries the same bytes again.
        if (n < 0 && errno != EINTR) error = errno;
        if (n > 0) rest.remove_prefix(static_cast<std::size_t>(n));
    }
    // Some file systems report a lack of space only when data is flushed.
    if (error == 0 && ::fsync(fd.get()) != 0) error = errno;
    fd.reset();
    ::unlink(probe.c_str());
    return error == 0 ? std::string() : ErrorText(error);
}

} // namespace platform::own
