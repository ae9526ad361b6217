#include "platform/AtomicFile.h"

#include "platform/FileParts.h"
#include "platform/System.h"
#include "platform/posix/Fd.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <linux/magic.h>
#include <string>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/statfs.h>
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

// A sticky folder that everybody may write, such as /tmp: anybody can plant names there, and only the
// sticky bit keeps them from removing each other's.
bool IsSharedFolder(const struct stat& folder) {
    return (folder.st_mode & S_ISVTX) && (folder.st_mode & S_IWOTH);
}

// The kernel's protected-symlinks rule: a link in a sticky folder that everybody may write is followed only
// when it belongs to the one who follows it or to the folder's owner. Otherwise anybody could plant a link
// there that makes this save replace a file of their choosing.
bool MayFollow(const std::string& link, const struct stat& linkInfo) {
    struct stat folder {};
    if (::stat(FolderOf(link).c_str(), &folder) != 0) return false;
    return !IsSharedFolder(folder) || linkInfo.st_uid == ::geteuid() || linkInfo.st_uid == folder.st_uid;
}

bool OnProcFileSystem(const std::string& path) {
    struct statfs info {};
    return ::statfs(path.c_str(), &info) == 0 && info.f_type == PROC_SUPER_MAGIC;
}

// What a path names once symbolic links in its last part are followed.
struct Target {
    std::string path;
    // The path ends in a descriptor of a process (/dev/fd/N, /dev/stdout, /proc/self/fd/N) whose file no
    // path reaches: a pipe, a socket, a deleted file. Only the kernel can follow it, by opening `path`.
    bool descriptor = false;
};

// Follows the links of the last part, so that a save through a link replaces the file it points to
// (creating it when the link dangles) and keeps the link itself.
Target FollowLinks(const std::string& path) {
    std::string p = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return {p, false};
        if (!MayFollow(p, st))
            Refuse(path,
                   "a szimbolikus hivatkozást más felhasználó helyezte el egy közös, bárki által írható "
                   "mappában, ezért a program nem követi");
        char buf[PATH_MAX];
        const ssize_t n = ::readlink(p.c_str(), buf, sizeof buf);
        if (n < 0 || static_cast<std::size_t>(n) == sizeof buf) return {p, false};
        const std::string link(buf, static_cast<std::size_t>(n));
        if (OnProcFileSystem(FolderOf(p))) {
            // A descriptor's link text is a description ("pipe:[…]", "/x (deleted)"), a path only when it
            // still leads to the very file the descriptor holds.
            struct stat held {
            }, named{};
            if (link.empty() || link.front() != '/' || ::stat(p.c_str(), &held) != 0 ||
                ::stat(link.c_str(), &named) != 0 || held.st_dev != named.st_dev ||
                held.st_ino != named.st_ino)
                return {p, true};
        }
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

void SyncFolder(const std::string& folder) {
    const Fd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() >= 0) ::fsync(dir.get());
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

// Writes into an open character device or FIFO: replacing it would put a regular file in the place of the
// device (or of the pipe someone reads).
void WriteIntoDevice(Fd fd, const std::string& path, std::string_view bytes) {
    const int flags = ::fcntl(fd.get(), F_GETFL);
    if (flags >= 0) ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK);
    WriteAll(fd.get(), bytes, path, false);
    const int err = Injected("close");
    if (err || ::close(fd.release()) != 0) Fail(path, "Hiba a fájl lezárása közben:", err ? err : errno);
}

// Opens a device, FIFO or file for writing without waiting: a FIFO that nobody reads would block the save
// for ever, so it is refused instead.
Fd OpenForWriting(const std::string& path, const std::string& name, int flags) {
    const int err = Injected("open");
    Fd fd(err ? -1 : ::open(name.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | flags));
    if (fd.get() < 0) {
        const int e = err ? err : errno;
        if (e == ENXIO) Refuse(path, "a csővezetéket senki sem olvassa");
        Fail(path, "Nem írható fájl:", e);
    }
    return fd;
}

// Whether the space for the whole new content is secured before a byte of the old one changes.
enum class Space { Secured, NotSecured };

// Reserves the blocks an overwrite of the first `newSize` bytes needs. That is enough on file systems that
// overwrite a file's blocks where they are (ext2/3/4, tmpfs; XFS once blocks shared with reflinked copies
// are unshared). A copy-on-write file system (btrfs) writes every changed block anew, and reserving there
// does not cover an overwrite; neither can it be known of an unknown or network file system.
Space SecureOverwrite(int fd, off_t oldSize, off_t newSize, const std::string& path) {
    struct statfs info {};
    if (::fstatfs(fd, &info) != 0) return Space::NotSecured;
    bool inPlace = info.f_type == EXT4_SUPER_MAGIC || info.f_type == TMPFS_MAGIC;
    if (info.f_type == XFS_SUPER_MAGIC) {
        const off_t shared = std::min(oldSize, newSize);
        inPlace = shared == 0 || ::fallocate(fd, FALLOC_FL_UNSHARE_RANGE, 0, shared) == 0;
        if (!inPlace && (errno == ENOSPC || errno == EDQUOT)) Fail(path, "Hiba a fájl írása közben:", errno);
    }
    int err = Injected("fallocate");
    if (!inPlace || err == EOPNOTSUPP) return Space::NotSecured;
    if (newSize == 0) return Space::Secured;
    if (!err && ::fallocate(fd, 0, 0, newSize) != 0) err = errno;
    if (err == ENOSPC || err == EDQUOT || err == EFBIG) Fail(path, "Hiba a fájl írása közben:", err);
    return err == 0 ? Space::Secured : Space::NotSecured;
}

// Copies `size` bytes from the start of one file to the start of another (sharing the blocks where the
// file system can, as btrfs and XFS do); the errno value of a failure, or 0.
int CopyContent(int from, int to, off_t size) {
    off_t in = 0, out = 0;
    while (in < size) {
        const ssize_t n = ::copy_file_range(from, &in, to, &out, static_cast<std::size_t>(size - in), 0);
        if (n > 0) continue;
        if (n == 0) return EIO; // the file became shorter
        if (errno == EINTR) continue;
        if (in != 0 || (errno != EXDEV && errno != ENOSYS && errno != EINVAL && errno != EOPNOTSUPP))
            return errno;
        // No copy_file_range here: through a buffer.
        std::vector<char> buf(1 << 16);
        while (in < size) {
            const auto want =
                static_cast<std::size_t>(std::min<off_t>(size - in, static_cast<off_t>(buf.size())));
            const ssize_t got = ::pread(from, buf.data(), want, in);
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) return got < 0 ? errno : EIO;
            for (ssize_t done = 0; done < got;) {
                const ssize_t put =
                    ::pwrite(to, buf.data() + done, static_cast<std::size_t>(got - done), in + done);
                if (put < 0 && errno == EINTR) continue;
                if (put < 0) return errno;
                done += put;
            }
            in += got;
        }
    }
    return 0;
}

Fd CreateTemporary(const std::string& folder, mode_t mode, std::string& temp);

// Makes `to` hold exactly the content of `from` by sharing its blocks (a reflink, as btrfs and XFS make
// them): no data is copied and no space is taken. The errno value of a failure, or 0.
int ShareContent(int from, int to) {
    if (::ftruncate(to, 0) != 0 || ::ioctl(to, FICLONE, from) != 0) return errno;
    return 0;
}

// The old content of a file written in place, kept beside it until the new content is safely in.
class Backup {
public:
    // Copies the file's content to "<name>.zuv-regi~" (or "<name>.zuv-regi-2~" and on, when that name is
    // taken: an earlier backup is never overwritten) and flushes it. False when it cannot be made; `err`
    // then holds the reason.
    bool Make(const std::string& target, int file, const struct stat& old, int& err) {
        for (int n = 1; n <= 100; ++n) {
            path_ = target;
            path_ += ".zuv-regi";
            if (n > 1) {
                path_ += '-';
                path_ += std::to_string(n);
            }
            path_ += '~';
            fd_.reset(::open(path_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
            if (fd_.get() >= 0 || errno != EEXIST) break;
        }
        if (fd_.get() < 0) {
            err = errno;
            path_.clear();
            return false;
        }
        // The copy is what the file was: it gets the file's owner where possible, and its permissions.
        // (Where the owner cannot be given, the saver owns the copy.)
        [[maybe_unused]] const int owned = ::fchown(fd_.get(), old.st_uid, old.st_gid);
        ::fchmod(fd_.get(), old.st_mode & 0777);
        shared_ = ShareContent(file, fd_.get()) == 0;
        err = shared_ ? 0 : CopyContent(file, fd_.get(), old.st_size);
        if (err == 0 && ::fsync(fd_.get()) != 0) err = errno;
        if (err != 0) {
            Remove();
            return false;
        }
        SyncFolder(FolderOf(path_));
        return true;
    }

    // Puts the old content back into the file after a failed write; true when it is back whole.
    bool Restore(int file, off_t size) const {
        const int err = shared_ ? ShareContent(fd_.get(), file) : CopyContent(fd_.get(), file, size);
        return err == 0 && ::ftruncate(file, size) == 0 && ::fsync(file) == 0;
    }

    void Remove() {
        fd_.reset();
        if (!path_.empty()) ::unlink(path_.c_str());
        path_.clear();
    }

    bool Made() const { return !path_.empty(); }
    // The copy shares the file's blocks: the file system can share blocks between files.
    bool Shared() const { return shared_; }
    const std::string& Path() const { return path_; }

private:
    std::string path_;
    Fd fd_;
    bool shared_ = false;
};

// Writes the complete new content into an open regular file from its start, cuts it there and flushes it.
void OverwriteContent(int fd, std::string_view bytes, const std::string& path) {
    WriteAll(fd, bytes, path, true);
    if (::ftruncate(fd, static_cast<off_t>(bytes.size())) != 0)
        Fail(path, "Hiba a fájl írása közben:", errno);
    const int err = Injected("fsync");
    if (err || ::fsync(fd) != 0) Fail(path, "Hiba a fájl lemezre írása közben:", err ? err : errno);
}

void CloseWritten(Fd& fd, const std::string& path) {
    const int err = Injected("close");
    if (err) {
        fd.reset();
        Fail(path, "Hiba a fájl lezárása közben:", err);
    }
    if (::close(fd.release()) != 0) Fail(path, "Hiba a fájl lezárása közben:", errno);
}

// On a file system that shares blocks between files (btrfs, XFS), an overwrite takes new space: the new
// content is first written to a temporary beside the file, which takes that space or fails before the file
// changes, and the file is then given the temporary's blocks. `touched` tells whether the file changed.
void ShareNewContent(int fd, const std::string& path, const std::string& target, std::string_view bytes,
                     bool& touched) {
    std::string temp;
    int err = Injected("open");
    Fd scratch(err ? -1 : CreateTemporary(FolderOf(target), 0600, temp).release());
    if (scratch.get() < 0) Fail(path, "Nem hozható létre a fájl:", err ? err : errno);
    ::flock(scratch.get(), LOCK_EX);
    struct Cleanup {
        const std::string& temp;
        ~Cleanup() { ::unlink(temp.c_str()); }
    } cleanup{temp};
    WriteAll(scratch.get(), bytes, path, false);
    err = Injected("fsync");
    if (err || ::fsync(scratch.get()) != 0)
        Fail(path, "Hiba a fájl lemezre írása közben:", err ? err : errno);
    touched = true;
    err = ShareContent(scratch.get(), fd);
    if (err) Fail(path, "Hiba a fájl írása közben:", err);
    if (::fsync(fd) != 0) Fail(path, "Hiba a fájl lemezre írása közben:", errno);
}

// Writes the complete new content into the existing file itself. Used where a replace would lose what
// the file is (further hard links, an owner or attributes that cannot be set on a new file) or where the
// folder cannot be written. Before a byte changes, either the space for the whole overwrite is secured or
// the old content is copied beside the file; a failed write puts it back, or names the copy that holds it.
void WriteInPlace(const std::string& path, const std::string& target, const struct stat& expected,
                  std::string_view bytes) {
    int err = Injected("open");
    Fd fd(err ? -1 : ::open(target.c_str(), O_RDWR | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC));
    const bool readable = fd.get() >= 0;
    if (!readable && !err && errno == EACCES) // a file this user may write but not read
        fd.reset(::open(target.c_str(), O_WRONLY | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC));
    if (fd.get() < 0) Fail(path, "Nem írható fájl:", err ? err : errno);
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0 || st.st_dev != expected.st_dev || st.st_ino != expected.st_ino)
        Refuse(path, "a fájl mentés közben megváltozott");

    Backup backup;
    if (SecureOverwrite(fd.get(), st.st_size, static_cast<off_t>(bytes.size()), path) == Space::NotSecured) {
        err = readable ? 0 : EACCES;
        if (!readable || !backup.Make(target, fd.get(), st, err))
            Refuse(path, "a fájlt csak helyben lehet felülírni, de ezen a fájlrendszeren a helyét nem lehet "
                         "előre lefoglalni, és a régi tartalmáról sem készíthető másolat mellé (" +
                             ErrorText(err) + ")");
    }
    bool touched = false;
    try {
        if (backup.Shared()) {
            ShareNewContent(fd.get(), path, target, bytes, touched);
        } else {
            touched = true;
            OverwriteContent(fd.get(), bytes, path);
        }
        CloseWritten(fd, path);
    } catch (const FileError& e) {
        if (!touched) backup.Remove();
        if (!backup.Made()) throw;
        if (fd.get() >= 0 && backup.Restore(fd.get(), st.st_size)) {
            backup.Remove();
            throw;
        }
        throw FileError(std::string(e.what()) + "; a fájl korábbi tartalma itt maradt meg: " + backup.Path());
    }
    backup.Remove();
}

// Writes into what a process's descriptor holds (/dev/fd/N with a pipe, a socket or a deleted file),
// reached only by opening the descriptor's name: a device or FIFO as such, a regular file from its start.
void WriteThroughDescriptor(const std::string& path, const std::string& name, std::string_view bytes) {
    Fd fd = OpenForWriting(path, name, 0);
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) Fail(path, "Nem írható fájl:", errno);
    if (S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode)) return WriteIntoDevice(std::move(fd), path, bytes);
    if (!S_ISREG(st.st_mode)) Refuse(path, "nem szabályos fájl (socket vagy más leíró)");
    const int flags = ::fcntl(fd.get(), F_GETFL);
    if (flags >= 0) ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK);
    // The file has no name to keep a copy beside; whoever holds it gets the content or the failure.
    SecureOverwrite(fd.get(), st.st_size, static_cast<off_t>(bytes.size()), path);
    OverwriteContent(fd.get(), bytes, path);
    CloseWritten(fd, path);
}

// Gives the new file the old one's owner, group, mode, ACL and extended attributes (an ACL is the
// extended attribute system.posix_acl_access). False when any of them cannot be set.
bool CopyIdentity(const std::string& from, const struct stat& old, int to) {
    struct stat now {};
    if (::fstat(to, &now) != 0) return false;
    if ((now.st_uid != old.st_uid || now.st_gid != old.st_gid) && ::fchown(to, old.st_uid, old.st_gid) != 0)
        return false;
    // A new file takes the ACL the folder gives by default; the replaced file keeps its own, or none.
    if (::fremovexattr(to, "system.posix_acl_access") != 0 && errno != ENODATA && errno != ENOTSUP)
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

// Makes a new temporary of the program's pattern in the folder, with the mode given (the process's umask
// or the folder's default ACL applying, as to any new file).
Fd CreateTemporary(const std::string& folder, mode_t mode, std::string& temp) {
    static constexpr char Letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::array<unsigned char, 6> random{};
        if (::getrandom(random.data(), random.size(), 0) != static_cast<ssize_t>(random.size())) return Fd();
        std::string name;
        for (const unsigned char r : random)
            name += Letters[r % (sizeof Letters - 1)];
        temp = folder + "/" + TempPrefix + name + TempSuffix;
        Fd fd(::open(temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
        if (fd.get() >= 0 || errno != EEXIST) return fd;
    }
    return Fd();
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
        // A replacing temporary starts private; a new file gets the permissions any new file gets there.
        if (!err) fd = CreateTemporary(folder, old != nullptr ? 0600 : 0666, temp);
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

    if (old != nullptr && !CopyIdentity(target, *old, fd.get())) return Replace::InPlace;

    WriteAll(fd.get(), bytes, path, false);
    err = Injected("fsync");
    if (err || ::fsync(fd.get()) != 0) Fail(path, "Hiba a fájl lemezre írása közben:", err ? err : errno);
    CloseWritten(fd, path);
    err = Injected("rename");
    if (err || ::rename(temp.c_str(), target.c_str()) != 0) Fail(path, "Nem írható fájl:", err ? err : errno);
    renamed = true;
    // Make the rename itself durable.
    SyncFolder(folder);
    return Replace::Done;
}

} // namespace

void WriteFileAtomically(const std::string& path, std::string_view bytes) {
    const Target followed = FollowLinks(path);
    if (followed.descriptor) return WriteThroughDescriptor(path, followed.path, bytes);
    const std::string& target = followed.path;
    const std::string folder = FolderOf(target);
    struct stat folderInfo {};
    const bool shared = ::stat(folder.c_str(), &folderInfo) == 0 && IsSharedFolder(folderInfo);
    struct stat old {};
    const bool exists = ::lstat(target.c_str(), &old) == 0;
    if (exists) {
        if (S_ISDIR(old.st_mode)) Fail(path, "Nem írható fájl:", EISDIR);
        // The kernel's protected_regular and protected_fifos rules: in a shared folder, a file or FIFO that
        // neither the saver nor the folder's owner made may have been planted there to catch this save.
        if (shared && (S_ISREG(old.st_mode) || S_ISFIFO(old.st_mode)) && old.st_uid != ::geteuid() &&
            old.st_uid != folderInfo.st_uid)
            Refuse(path, std::string(S_ISFIFO(old.st_mode) ? "a csővezetéket" : "a fájlt") +
                             " más felhasználó helyezte el egy közös, bárki által írható mappában, ezért a "
                             "program nem ír bele");
        if (S_ISCHR(old.st_mode) || S_ISFIFO(old.st_mode)) {
            Fd fd = OpenForWriting(path, target, O_NOFOLLOW);
            struct stat st {};
            if (::fstat(fd.get(), &st) != 0 || st.st_dev != old.st_dev || st.st_ino != old.st_ino)
                Refuse(path, "a fájl mentés közben megváltozott");
            return WriteIntoDevice(std::move(fd), path, bytes);
        }
        if (!S_ISREG(old.st_mode)) Refuse(path, "nem szabályos fájl (blokkeszköz vagy socket)");
        // A file this user may not write (read-only, immutable, on a read-only mount) is not replaced.
        if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0)
            Fail(path, "Nem írható fájl:", errno);
    }
    const bool folderWritable = ::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
    // A file with further hard links, or in a folder that only lets its files be written, keeps its
    // identity: it is written into. Not so in a shared folder, where anybody may have linked a name to a
    // file this save must not touch: there the name gets a file of its own.
    const bool linked = exists && old.st_nlink > 1;
    if (exists && ((linked && !shared) || !folderWritable)) {
        WriteInPlace(path, target, old, bytes);
        return;
    }
    if (ReplaceByRename(path, target, exists ? &old : nullptr, bytes) == Replace::InPlace) {
        if (linked)
            Refuse(path,
                   "a fájlnak több neve is van egy közös, bárki által írható mappában, és nem cserélhető "
                   "le úgy, hogy megmaradjon a tulajdonosa, ezért a program nem ír bele");
        WriteInPlace(path, target, old, bytes);
        return;
    }
    RemoveAbandonedTemporaries(folder);
}

} // namespace platform
