#include "platform/AtomicFile.h"

#include "platform/FileParts.h"
#include "platform/posix/Fd.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

namespace platform {
namespace {

using namespace atomic;
using posix::Fd;

std::string FolderOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// The kernel's protected-symlinks rule: a link in a sticky folder that everybody may write is followed only
// when it belongs to the one who follows it or to the folder's owner. Otherwise anybody could plant a link
// there that makes this save replace a file of their choosing.
bool MayFollow(const std::string& link, const struct stat& linkInfo) {
    struct stat folder {};
    if (::stat(FolderOf(link).c_str(), &folder) != 0) return false;
    const bool shared = (folder.st_mode & S_ISVTX) && (folder.st_mode & S_IWOTH);
    return !shared || linkInfo.st_uid == ::geteuid() || linkInfo.st_uid == folder.st_uid;
}

// The file a path names once symbolic links in its last part are followed, so that a save through a
// link replaces the file it points to (creating it when the link dangles) and keeps the link itself.
std::string FollowLinks(const std::string& path) {
    std::string p = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return p;
        if (!MayFollow(p, st))
            Refuse(path,
                   "a szimbolikus hivatkozást más felhasználó helyezte el egy közös, bárki által írható "
                   "mappában, ezért a program nem követi");
        char buf[PATH_MAX];
        const ssize_t n = ::readlink(p.c_str(), buf, sizeof buf);
        if (n < 0 || static_cast<std::size_t>(n) == sizeof buf) return p;
        const std::string link(buf, static_cast<std::size_t>(n));
        p = !link.empty() && link.front() == '/' ? link : FolderOf(p) + "/" + link;
    }
    Fail(path, "Nem írható fájl:", ELOOP);
}

// A save holds an exclusive lock on its temporary file until the rename. A temporary of this pattern that
// nobody holds locked was left by a save that was killed; it is removed. Best effort: errors are ignored.
void RemoveAbandonedTemporaries(const std::string& folder) {
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) return;
    const int dirFd = ::dirfd(dir);
    while (const dirent* entry = ::readdir(dir)) {
        if (!IsTemporaryName(entry->d_name)) continue;
        const int fd = ::openat(dirFd, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat held {
        }, named{};
        // Still the same regular file under that name, and no save holds it.
        if (::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && held.st_uid == ::geteuid() &&
            held.st_nlink == 1 && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            ::fstatat(dirFd, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
            named.st_dev == held.st_dev && named.st_ino == held.st_ino)
            ::unlinkat(dirFd, entry->d_name, 0);
        ::close(fd);
    }
    ::closedir(dir);
}

// Writes all bytes from the current position (regular files: from `offset` on).
void WriteAll(int fd, std::string_view bytes, const std::string& path, bool positioned) {
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    off_t offset = 0;
    while (left > 0) {
        const int err = Injected("write");
        const ssize_t n = err ? -1 : positioned ? ::pwrite(fd, p, left, offset) : ::write(fd, p, left);
        if (n < 0) {
            if (!err && errno == EINTR) continue;
            Fail(path, "Hiba a fájl írása közben:", err ? err : errno);
        }
        p += n;
        offset += n;
        left -= static_cast<std::size_t>(n);
    }
}

// A character device or a FIFO is written into as it is: replacing it would put a regular file in the
// place of the device (or of the pipe someone reads).
void WriteIntoDevice(const std::string& path, std::string_view bytes) {
    int err = Injected("open");
    // A FIFO that nobody reads would block the save for ever: it is refused instead. The path is opened
    // as it stands, so that /dev/stdout reaches the descriptor it names.
    Fd fd(err ? -1 : ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (fd.get() < 0) {
        err = err ? err : errno;
        if (err == ENXIO) Refuse(path, "a csővezetéket senki sem olvassa");
        Fail(path, "Nem írható fájl:", err);
    }
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0 || !(S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode)))
        Refuse(path, "nem szabályos fájl");
    const int flags = ::fcntl(fd.get(), F_GETFL);
    if (flags >= 0) ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK);
    WriteAll(fd.get(), bytes, path, false);
    err = Injected("close");
    if (err || ::close(fd.release()) != 0) Fail(path, "Hiba a fájl lezárása közben:", err ? err : errno);
}

// Writes the complete new content into the existing file itself. Used where a replace would lose what
// the file is (further hard links, an owner or attributes that cannot be set on a new file) or where the
// folder cannot be written. The space is reserved first, so a full disk is found before a byte changes.
void WriteInPlace(const std::string& path, const std::string& target, const struct stat& expected,
                  std::string_view bytes) {
    int err = Injected("open");
    Fd fd(err ? -1 : ::open(target.c_str(), O_WRONLY | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC));
    if (fd.get() < 0) Fail(path, "Nem írható fájl:", err ? err : errno);
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0 || st.st_dev != expected.st_dev || st.st_ino != expected.st_ino)
        Refuse(path, "a fájl mentés közben megváltozott");
    if (static_cast<off_t>(bytes.size()) > st.st_size) {
        const int r = ::posix_fallocate(fd.get(), 0, static_cast<off_t>(bytes.size()));
        if (r != 0 && r != EOPNOTSUPP && r != EINVAL) Fail(path, "Hiba a fájl írása közben:", r);
    }
    WriteAll(fd.get(), bytes, path, true);
    if (::ftruncate(fd.get(), static_cast<off_t>(bytes.size())) != 0)
        Fail(path, "Hiba a fájl írása közben:", errno);
    err = Injected("fsync");
    if (err || ::fsync(fd.get()) != 0) Fail(path, "Hiba a fájl lemezre írása közben:", err ? err : errno);
    err = Injected("close");
    if (err || ::close(fd.release()) != 0) Fail(path, "Hiba a fájl lezárása közben:", err ? err : errno);
}

// Gives the new file the old one's owner, group, mode, ACL and extended attributes (an ACL is the
// extended attribute system.posix_acl_access). False when any of them cannot be set.
bool CopyIdentity(const std::string& from, const struct stat& old, int to) {
    struct stat now {};
    if (::fstat(to, &now) != 0) return false;
    if ((now.st_uid != old.st_uid || now.st_gid != old.st_gid) && ::fchown(to, old.st_uid, old.st_gid) != 0)
        return false;
    if (::fchmod(to, old.st_mode & 07777) != 0) return false;

    ssize_t size = ::llistxattr(from.c_str(), nullptr, 0);
    if (size < 0) return errno == ENOTSUP;
    std::vector<char> names(static_cast<std::size_t>(size) + 1);
    size = ::llistxattr(from.c_str(), names.data(), names.size());
    if (size < 0) return false;
    std::vector<char> value;
    for (std::size_t i = 0; i < static_cast<std::size_t>(size);) {
        const char* name = names.data() + i;
        i += std::strlen(name) + 1;
        const ssize_t length = ::lgetxattr(from.c_str(), name, nullptr, 0);
        if (length < 0) return false;
        value.resize(static_cast<std::size_t>(length) + 1);
        const ssize_t got = ::lgetxattr(from.c_str(), name, value.data(), value.size());
        if (got < 0 || ::fsetxattr(to, name, value.data(), static_cast<std::size_t>(got), 0) != 0)
            return false;
    }
    return true;
}

enum class Replace { Done, InPlace };

// The atomic form: a temporary beside the target, flushed, renamed over it.
Replace ReplaceByRename(const std::string& path, const std::string& target, const struct stat* old,
                        std::string_view bytes) {
    const std::string folder = FolderOf(target);
    std::string temp;
    Fd fd;
    int err = Injected("open");
    while (fd.get() < 0) {
        temp = folder + "/" + TempPrefix + "XXXXXX" + TempSuffix;
        fd.reset(err ? -1 : ::mkostemps(temp.data(), TempSuffixLength, O_CLOEXEC));
        if (fd.get() < 0) Fail(path, "Nem hozható létre a fájl:", err ? err : errno);
        // Another save's clean-up may have taken the new file for an abandoned one before it was locked.
        // (Where the file system has no locks, nothing is ever taken for abandoned.)
        ::flock(fd.get(), LOCK_EX);
        struct stat st {};
        if (::fstat(fd.get(), &st) == 0 && st.st_nlink == 0) fd.reset();
    }
    // The lock lives as long as any descriptor of the file: this one outlasts the close below until the
    // rename is done.
    const Fd lock(::dup(fd.get()));
    bool renamed = false;
    struct Cleanup {
        const std::string& temp;
        const bool& renamed;
        ~Cleanup() {
            if (!renamed) ::unlink(temp.c_str());
        }
    } cleanup{temp, renamed};

    if (old != nullptr) {
        if (!CopyIdentity(target, *old, fd.get())) return Replace::InPlace;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(fd.get(), 0666 & ~mask);
    }

    WriteAll(fd.get(), bytes, path, false);
    err = Injected("fsync");
    if (err || ::fsync(fd.get()) != 0) Fail(path, "Hiba a fájl lemezre írása közben:", err ? err : errno);
    err = Injected("close");
    if (err) {
        fd.reset();
        Fail(path, "Hiba a fájl lezárása közben:", err);
    }
    if (::close(fd.release()) != 0) Fail(path, "Hiba a fájl lezárása közben:", errno);
    err = Injected("rename");
    if (err || ::rename(temp.c_str(), target.c_str()) != 0) Fail(path, "Nem írható fájl:", err ? err : errno);
    renamed = true;
    // Make the rename itself durable.
    const Fd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() >= 0) ::fsync(dir.get());
    return Replace::Done;
}

} // namespace

void WriteFileAtomically(const std::string& path, std::string_view bytes) {
    // A device or pipe, also behind links that lead where a path cannot (/dev/stdout to a pipe).
    struct stat followed {};
    if (::stat(path.c_str(), &followed) == 0 && (S_ISCHR(followed.st_mode) || S_ISFIFO(followed.st_mode))) {
        FollowLinks(path);
        WriteIntoDevice(path, bytes);
        return;
    }
    const std::string target = FollowLinks(path);
    struct stat old {};
    const bool exists = ::lstat(target.c_str(), &old) == 0;
    if (exists) {
        if (S_ISDIR(old.st_mode)) Fail(path, "Nem írható fájl:", EISDIR);
        if (S_ISCHR(old.st_mode) || S_ISFIFO(old.st_mode)) {
            WriteIntoDevice(path, bytes);
            return;
        }
        if (!S_ISREG(old.st_mode)) Refuse(path, "nem szabályos fájl (blokkeszköz vagy socket)");
        // A file this user may not write (read-only, immutable, on a read-only mount) is not replaced.
        if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0)
            Fail(path, "Nem írható fájl:", errno);
    }
    const std::string folder = FolderOf(target);
    const bool folderWritable = ::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
    // A file with further hard links, or in a folder that only lets its files be written, keeps its
    // identity: it is written into.
    if (exists && (old.st_nlink > 1 || !folderWritable)) {
        WriteInPlace(path, target, old, bytes);
        return;
    }
    if (ReplaceByRename(path, target, exists ? &old : nullptr, bytes) == Replace::InPlace) {
        WriteInPlace(path, target, old, bytes);
        return;
    }
    RemoveAbandonedTemporaries(folder);
}

} // namespace platform
