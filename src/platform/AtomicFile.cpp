#include "platform/AtomicFile.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

WriteFaultHook& FaultHook() {
    static WriteFaultHook hook;
    return hook;
}

// errno of an injected fault, or 0.
int Injected(const char* call) {
    const auto& hook = FaultHook();
    return hook ? hook(call) : 0;
}

[[noreturn]] void Fail(const std::string& path, const char* what, int err) {
    throw FileError(std::string(what) + " " + path + ": " + std::strerror(err));
}

std::string FolderOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// The file a path names once symbolic links in its last part are followed, so that a save through a
// link replaces the file it points to (creating it when the link dangles) and keeps the link itself.
std::string FollowLinks(const std::string& path) {
    std::string p = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return p;
        char buf[PATH_MAX];
        const ssize_t n = ::readlink(p.c_str(), buf, sizeof buf);
        if (n < 0 || static_cast<std::size_t>(n) == sizeof buf) return p;
        const std::string link(buf, static_cast<std::size_t>(n));
        p = !link.empty() && link.front() == '/' ? link : FolderOf(p) + "/" + link;
    }
    Fail(path, "Nem írható fájl:", ELOOP);
}

constexpr char TempPrefix[] = ".zuv-";
constexpr std::size_t TempNameLength = sizeof TempPrefix - 1 + 6;

// A save holds an exclusive lock on its temporary file until the rename. A temporary of this pattern that
// nobody holds locked was left by a save that was killed; it is removed. Best effort: errors are ignored.
void RemoveAbandonedTemporaries(const std::string& folder) {
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) return;
    const int dirFd = ::dirfd(dir);
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name(entry->d_name);
        if (name.size() != TempNameLength || !name.starts_with(TempPrefix)) continue;
        const int fd = ::openat(dirFd, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat held {
        }, named{};
        // Still the same regular file under that name, and no save holds it.
        if (::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && held.st_uid == ::geteuid() &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            ::fstatat(dirFd, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
            named.st_dev == held.st_dev && named.st_ino == held.st_ino)
            ::unlinkat(dirFd, entry->d_name, 0);
        ::close(fd);
    }
    ::closedir(dir);
}

} // namespace

void SetWriteFaultHook(WriteFaultHook hook) {
    FaultHook() = std::move(hook);
}

void WriteFileAtomically(const std::string& path, std::string_view bytes) {
    const std::string target = FollowLinks(path);
    const std::string folder = FolderOf(target);
    // The permissions of a file that is replaced carry over; a new file gets the usual 0666 & ~umask. A
    // file this user may not write (read-only, immutable, on a read-only mount) is not replaced.
    struct stat old {};
    const bool replacing = ::stat(target.c_str(), &old) == 0;
    if (replacing && S_ISDIR(old.st_mode)) Fail(path, "Nem írható fájl:", EISDIR);
    if (replacing && ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0)
        Fail(path, "Nem írható fájl:", errno);

    std::string temp;
    int fd = -1;
    int err = Injected("open");
    while (fd < 0) {
        temp = folder + "/" + TempPrefix + "XXXXXX";
        fd = err ? -1 : ::mkostemp(temp.data(), O_CLOEXEC);
        if (fd < 0) Fail(path, "Nem hozható létre a fájl:", err ? err : errno);
        // Another save's clean-up may have taken the new file for an abandoned one before it was locked.
        // (Where the file system has no locks, nothing is ever taken for abandoned.)
        ::flock(fd, LOCK_EX);
        struct stat st {};
        if (::fstat(fd, &st) == 0 && st.st_nlink == 0) {
            ::close(fd);
            fd = -1;
        }
    }
    // The lock lives as long as any descriptor of the file: this one outlasts the close below until the
    // rename is done.
    const int lock = ::dup(fd);

    auto abandon = [&](const char* what, int e) {
        ::close(fd);
        ::unlink(temp.c_str());
        if (lock >= 0) ::close(lock);
        Fail(path, what, e);
    };

    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, replacing ? (old.st_mode & 07777) : (0666 & ~mask));

    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        err = Injected("write");
        const ssize_t n = err ? -1 : ::write(fd, p, left);
        if (n < 0) {
            if (!err && errno == EINTR) continue;
            abandon("Hiba a fájl írása közben:", err ? err : errno);
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    err = Injected("fsync");
    if (err || ::fsync(fd) != 0) abandon("Hiba a fájl lemezre írása közben:", err ? err : errno);
    err = Injected("close");
    if (err || ::close(fd) != 0) {
        const int e = err ? err : errno;
        if (err) ::close(fd);
        ::unlink(temp.c_str());
        if (lock >= 0) ::close(lock);
        Fail(path, "Hiba a fájl lezárása közben:", e);
    }
    err = Injected("rename");
    if (err || ::rename(temp.c_str(), target.c_str()) != 0) {
        const int e = err ? err : errno;
        ::unlink(temp.c_str());
        if (lock >= 0) ::close(lock);
        Fail(path, "Nem írható fájl:", e);
    }
    if (lock >= 0) ::close(lock);
    // Make the rename itself durable.
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    RemoveAbandonedTemporaries(folder);
}

} // namespace platform
