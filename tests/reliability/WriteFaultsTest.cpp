// Every write of the program under faults: a folder that cannot be written, a read-only target, a target
// that is a folder, dangling links, a full disk and a failing system call. After each the previous file is
// intact, no temporary file is left, the user is told, and the report in memory is unchanged.
#include "WriteFixture.h"

#ifndef _WIN32
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#endif

using namespace writefault;

namespace {

const std::string OldBytes = "<?xml version=\"1.0\"?>\r\n<zuv previous=\"1\"/>\r\n";

#ifndef _WIN32
// A small tmpfs on the folder, unmounted in every path. Mounting needs root; !ok() otherwise.
class Tmpfs {
public:
    Tmpfs(const fs::path& dir, std::string options) : dir_(dir), options_(std::move(options)) {
        fs::create_directories(dir_);
        ok_ = ::mount("tmpfs", dir_.c_str(), "tmpfs", 0, options_.c_str()) == 0;
    }
    ~Tmpfs() {
        if (ok_) ::umount2(dir_.c_str(), MNT_DETACH);
    }
    Tmpfs(const Tmpfs&) = delete;
    Tmpfs& operator=(const Tmpfs&) = delete;
    bool ok() const { return ok_; }
    bool MakeReadOnly() {
        return ::mount("tmpfs", dir_.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, options_.c_str()) == 0;
    }

private:
    fs::path dir_;
    std::string options_;
    bool ok_ = false;
};

// A btrfs file system in a file, loop-mounted on the folder and unmounted (and its file removed) in every
// path. Needs root, a kernel with btrfs and loop devices, and mkfs.btrfs (Debian's btrfs-progs).
class LoopBtrfs {
public:
    LoopBtrfs(const fs::path& dir, std::uintmax_t size) : dir_(dir), image_(dir.string() + ".img") {
        fs::create_directories(dir_);
        if (::geteuid() != 0) {
            why_ = "only root can mount a file system";
            return;
        }
        { std::ofstream(image_, std::ios::binary); }
        fs::resize_file(image_, size);
        const std::string quiet = " >/dev/null 2>&1";
        if (std::system(("PATH=$PATH:/usr/sbin:/sbin mkfs.btrfs -q --mixed -d single -m single -f '" +
                         image_.string() + "'" + quiet)
                            .c_str()) != 0)
            why_ = "mkfs.btrfs (package btrfs-progs) is missing or failed";
        else if (std::system(
                     ("mount -o loop '" + image_.string() + "' '" + dir_.string() + "'" + quiet).c_str()) !=
                 0)
            why_ = "a btrfs file system cannot be loop-mounted here";
        else
            ok_ = true;
    }
    ~LoopBtrfs() {
        if (ok_) ::umount2(dir_.c_str(), MNT_DETACH);
        std::error_code ec;
        fs::remove(image_, ec);
    }
    LoopBtrfs(const LoopBtrfs&) = delete;
    LoopBtrfs& operator=(const LoopBtrfs&) = delete;
    bool ok() const { return ok_; }
    const std::string& why() const { return why_; }

    // Fills the file system up to about `free` bytes (btrfs counts a little less), with a file that the
    // next call replaces; 0 removes it. (Filled up to its last block, btrfs could free nothing again.)
    void LeaveFree(std::uintmax_t free) {
        const fs::path filler = dir_ / "filler";
        fs::remove(filler);
        ::sync();
        if (free == 0) return;
        struct statvfs info {};
        ASSERT_EQ(::statvfs(dir_.c_str(), &info), 0);
        const std::uintmax_t available = static_cast<std::uintmax_t>(info.f_bavail) * info.f_frsize;
        ASSERT_GT(available, free);
        const int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        ASSERT_GE(fd, 0);
        const std::string chunk(1 << 20, 'f');
        for (std::uintmax_t left = available - free; left > 0;) {
            const ssize_t n = ::write(fd, chunk.data(), std::min<std::uintmax_t>(left, chunk.size()));
            ASSERT_GT(n, 0) << std::strerror(errno);
            left -= static_cast<std::uintmax_t>(n);
        }
        ::syncfs(fd);
        ::close(fd);
    }

private:
    fs::path dir_, image_;
    std::string why_;
    bool ok_ = false;
};

// Sets or clears the immutable flag (what `chattr +i` does); false where the file system has none.
bool SetImmutable(const fs::path& file, bool on) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    int flags = 0;
    bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
    ok = ok && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    ::close(fd);
    return ok;
}
#endif

// One writer run against a target that must stay as it is: the failure is told with `cause`, the target
// keeps `before` (nothing when it did not exist), no temporary is left, and the report saves as before.
// `hook` is the write fault hook for the run itself.
void ExpectRefused(Report& r, Writer w, const fs::path& target, const std::string& cause,
                   const std::optional<std::string>& before, platform::WriteFaultHook hook = nullptr) {
    SCOPED_TRACE(Name(w));
    const std::string report = r.XmlBytes();
    platform::SetWriteFaultHook(std::move(hook));
    const Outcome o = r.Run(w, Utf8(target));
    platform::SetWriteFaultHook(nullptr);
    r.ExpectFailure(w, o, Utf8(target), cause);
    if (before)
        EXPECT_EQ(ReadBytes(target), *before);
    else
        EXPECT_FALSE(fs::exists(fs::symlink_status(target)));
    EXPECT_EQ(Temporaries(target.parent_path()), std::vector<std::string>{});
    EXPECT_EQ(r.XmlBytes(), report);
}

TEST(WriteFaults, FolderThatCannotBeWritten) {
#ifdef _WIN32
    GTEST_SKIP() << "the read-only attribute of a Windows folder does not stop writing in it, and Wine "
                    "enforces no access control lists";
#else
    Report r;
    // Root may write anywhere the permission bits forbid; a read-only mount stops everyone.
    const fs::path dir = r.root / "ro";
    const bool root = ::geteuid() == 0;
    std::optional<Tmpfs> mount;
    if (root) {
        mount.emplace(dir, "size=1m");
        if (!mount->ok()) GTEST_SKIP() << "tmpfs cannot be mounted here";
    } else {
        fs::create_directories(dir);
    }
    WriteBytes(dir / "old.xml", OldBytes);
    if (root)
        ASSERT_TRUE(mount->MakeReadOnly());
    else
        fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
    const int err = root ? EROFS : EACCES;
    for (Writer w : AllWriters) {
        // Replacing a file there, and making a new one. A file the user may write in a folder the user
        // may not write is written into; a read-only mount refuses it.
        const fs::path old = dir / "old.xml";
        if (root) {
            ExpectRefused(r, w, old, Cause("Nem írható fájl:", old, err), OldBytes);
        } else {
            EXPECT_TRUE(r.Run(w, old.string()).Ok) << Name(w);
            EXPECT_EQ(ReadBytes(old), r.Expected(w));
            WriteBytes(old, OldBytes);
        }
        const fs::path fresh = dir / "new.xml";
        ExpectRefused(r, w, fresh, Cause("Nem hozható létre a fájl:", fresh, err), std::nullopt);
    }
    if (!root) fs::permissions(dir, fs::perms::owner_all);
#endif
}

TEST(WriteFaults, ReadOnlyTarget) {
    Report r;
    const fs::path dir = r.root / "out";
    fs::create_directories(dir);
    const fs::path target = dir / "old.xml";
    for (Writer w : AllWriters) {
        WriteBytes(target, OldBytes);
#ifdef _WIN32
        // The read-only attribute holds for every user.
        const int err = syserr::Denied;
        fs::permissions(target, fs::perms::owner_read);
#else
        // Root ignores the permission bits; an immutable file is read-only for root too.
        int err = EACCES;
        if (::geteuid() == 0) {
            if (!SetImmutable(target, true)) GTEST_SKIP() << "no immutable files on this file system";
            err = EPERM;
        } else {
            fs::permissions(target, fs::perms::owner_read);
        }
#endif
        ExpectRefused(r, w, target, Cause("Nem írható fájl:", target, err), OldBytes);
#ifndef _WIN32
        SetImmutable(target, false);
#endif
        fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write);
    }
}

TEST(WriteFaults, TargetIsAFolder) {
    Report r;
    const fs::path target = r.root / "out" / "report.xml";
    fs::create_directories(target);
    WriteBytes(target / "inside.txt", OldBytes);
    for (Writer w : AllWriters) {
        SCOPED_TRACE(Name(w));
        const Outcome o = r.Run(w, Utf8(target));
#ifndef _WIN32
        r.ExpectFailure(w, o, Utf8(target), Cause("Nem írható fájl:", target, EISDIR));
#else
        r.ExpectFailure(w, o, Utf8(target), "Nem írható fájl: " + Utf8(target) + ": mappa, nem fájl");
#endif
        EXPECT_TRUE(fs::is_directory(target));
        EXPECT_EQ(ReadBytes(target / "inside.txt"), OldBytes);
        EXPECT_EQ(Temporaries(target.parent_path()), std::vector<std::string>{});
    }
}

// A save through a link writes the file it points to and keeps the link; a link into a folder that
// does not exist is refused and stays as it was.
TEST(WriteFaults, SymbolicLinks) {
#ifdef _WIN32
    GTEST_SKIP() << "making symbolic links needs a privilege on Windows that an office user does not have, "
                    "and Wine makes none (CreateSymbolicLinkW does nothing there)";
#else
    Report r;
    const fs::path dir = r.root / "out", elsewhere = r.root / "elsewhere";
    fs::create_directories(dir);
    fs::create_directories(elsewhere);
    for (Writer w : AllWriters) {
        SCOPED_TRACE(Name(w));
        const std::string expected = r.Expected(w);

        const fs::path nowhere = dir / "nowhere.xml";
        fs::remove(nowhere);
        fs::create_symlink(r.root / "missing" / "report.xml", nowhere);
        const Outcome refused = r.Run(w, nowhere.string());
        r.ExpectFailure(w, refused, nowhere.string(), Cause("Nem hozható létre a fájl:", nowhere, ENOENT));
        EXPECT_EQ(fs::read_symlink(nowhere), r.root / "missing" / "report.xml");

        // Dangling, relative: the file is made where the link points.
        const fs::path dangling = dir / "dangling.xml";
        fs::remove(dangling);
        fs::remove(elsewhere / "new.xml");
        fs::create_symlink("../elsewhere/new.xml", dangling);
        EXPECT_TRUE(r.Run(w, dangling.string()).Ok);
        EXPECT_TRUE(fs::is_symlink(dangling));
        EXPECT_EQ(ReadBytes(elsewhere / "new.xml"), expected);

        // To an existing file, through a chain of two links.
        const fs::path linked = dir / "linked.xml", chain = dir / "chain.xml";
        fs::remove(linked);
        fs::remove(chain);
        WriteBytes(elsewhere / "old.xml", OldBytes);
        fs::create_symlink(elsewhere / "old.xml", linked);
        fs::create_symlink("linked.xml", chain);
        EXPECT_TRUE(r.Run(w, chain.string()).Ok);
        EXPECT_TRUE(fs::is_symlink(chain) && fs::is_symlink(linked));
        EXPECT_EQ(ReadBytes(elsewhere / "old.xml"), expected);

        // A loop of links.
        const fs::path loop = dir / "loop.xml";
        fs::remove(loop);
        fs::create_symlink("loop.xml", loop);
        r.ExpectFailure(w, r.Run(w, loop.string()), loop.string(), Cause("Nem írható fájl:", loop, ELOOP));
        EXPECT_TRUE(fs::is_symlink(loop));

        EXPECT_EQ(Temporaries(dir), std::vector<std::string>{});
        EXPECT_EQ(Temporaries(elsewhere), std::vector<std::string>{});
    }
#endif
}

TEST(WriteFaults, FullDisk) {
#ifdef _WIN32
    GTEST_SKIP() << "no small disk can be mounted for a test on Windows; EveryFailingCall gives a full disk "
                    "(ERROR_DISK_FULL) through the write hook";
#else
    // Every writer's output is far larger than the disk.
    Report r(400);
    const fs::path dir = r.root / "small";
    Tmpfs mount(dir, "size=64k");
    if (!mount.ok()) GTEST_SKIP() << "tmpfs cannot be mounted here; the write hook covers a full disk";
    WriteBytes(dir / "old.xml", OldBytes);
    for (Writer w : AllWriters) {
        ASSERT_GT(r.Expected(w).size(), 64u * 1024u) << Name(w);
        const fs::path target = dir / "old.xml";
        ExpectRefused(r, w, target, Cause("Hiba a fájl írása közben:", target, ENOSPC), OldBytes);
        // The space is given back: a small file still fits.
        WriteBytes(dir / "probe", std::string(32 * 1024, 'x'));
        EXPECT_EQ(fs::file_size(dir / "probe"), 32u * 1024u);
        fs::remove(dir / "probe");
    }
#endif
}

// A 20 MB report written in place (here: it has a second hard link) on a copy-on-write file system, where an
// overwrite needs new space for every block it changes. With 5 MiB free the save fails and both names keep
// the old content; with enough space both show the new one. No copy of the old content is left either way.
// A file in a folder that cannot be written has no place for that copy: refused, the file as it was.
TEST(WriteFaults, SaveInPlaceOnCopyOnWrite) {
#ifdef _WIN32
    GTEST_SKIP() << "no copy-on-write file system can be mounted for a test on Windows";
#else
    Report r(1);
    const fs::path dir = r.root / "cow";
    LoopBtrfs mount(dir, 128u << 20);
    if (!mount.ok()) GTEST_SKIP() << mount.why();
    const fs::path target = dir / "K0420405.XML", link = dir / "copy.XML";
    const std::string old(20'000'000, '#');
    std::string fresh(old.size(), ' ');
    for (std::size_t i = 0; i < fresh.size(); ++i)
        fresh[i] = static_cast<char>('a' + i % 26);
    WriteBytes(target, old);
    fs::create_hard_link(target, link);
    auto names = [&] {
        std::vector<std::string> found;
        for (const auto& e : fs::directory_iterator(dir))
            if (e.path().filename() != "filler") found.push_back(e.path().filename().string());
        std::sort(found.begin(), found.end());
        return found;
    };
    const std::vector<std::string> both = {"K0420405.XML", "copy.XML"};

    mount.LeaveFree(5u << 20);
    try {
        platform::WriteFileAtomically(target, fresh);
        ADD_FAILURE() << "20 MB were written into 5 MiB";
    } catch (const platform::FileError& e) {
        // The new content did not fit beside the file (btrfs finds that on writing or on flushing).
        const std::string what = e.what();
        EXPECT_TRUE(what == Cause("Hiba a fájl írása közben:", target, ENOSPC) ||
                    what == Cause("Hiba a fájl lemezre írása közben:", target, ENOSPC))
            << what;
    }
    EXPECT_TRUE(ReadBytes(link) == old) << "the old file is no longer whole";
    EXPECT_EQ(names(), both);

    mount.LeaveFree(0);
    platform::WriteFileAtomically(target, fresh);
    EXPECT_TRUE(ReadBytes(link) == fresh);
    EXPECT_EQ(fs::hard_link_count(target), 2u);
    EXPECT_EQ(names(), both);

    // A folder that even root cannot write: no room for a copy beside the file.
    ASSERT_TRUE(SetImmutable(dir, true));
    try {
        platform::WriteFileAtomically(target, old);
        ADD_FAILURE() << "written without a copy of the old content";
    } catch (const platform::FileError& e) {
        EXPECT_EQ(
            std::string(e.what()),
            "Nem írható fájl: " + Utf8(target) +
                ": a fájlt csak helyben lehet felülírni, de ezen a fájlrendszeren a helyét nem lehet előre "
                "lefoglalni, és a régi tartalmáról sem készíthető másolat mellé (" +
                syserr::Text(EPERM) + ")");
    }
    SetImmutable(dir, false);
    EXPECT_TRUE(ReadBytes(link) == fresh);
    EXPECT_EQ(names(), both);
#endif
}

// Where no space can be reserved for an overwrite (an unknown or network file system; here the reserving
// call is made to fail as there), the old content is copied beside the file first: a failed write puts it
// back, a save that succeeds removes the copy.
TEST(WriteFaults, InPlaceWithoutReservedSpace) {
#ifdef _WIN32
    GTEST_SKIP() << "the Windows writer reserves the space itself: NTFS overwrites a file where it is";
#else
    Report r;
    const fs::path dir = r.root / "out";
    fs::create_directories(dir);
    const fs::path target = dir / "old.xml", link = dir / "link.xml";
    WriteBytes(target, OldBytes);
    fs::create_hard_link(target, link);
    for (Writer w : {Writer::Xml, Writer::Listing}) {
        SCOPED_TRACE(Name(w));
        for (const char* call : {"write", "fsync"}) {
            const int err = syserr::IoFault;
            const char* what = std::string_view(call) == "write" ? "Hiba a fájl írása közben:"
                                                                 : "Hiba a fájl lemezre írása közben:";
            ExpectRefused(r, w, target, Cause(what, target, err), OldBytes, [&](const char* c) {
                if (std::string_view(c) == "fallocate") return EOPNOTSUPP;
                return std::string_view(c) == call ? err : 0;
            });
            EXPECT_EQ(std::distance(fs::directory_iterator(dir), {}), 2)
                << "a copy of the old content is left";
        }
        platform::SetWriteFaultHook(
            [](const char* c) { return std::string_view(c) == "fallocate" ? EOPNOTSUPP : 0; });
        EXPECT_TRUE(r.Run(w, Utf8(target)).Ok);
        platform::SetWriteFaultHook(nullptr);
        EXPECT_EQ(ReadBytes(link), r.Expected(w));
        EXPECT_EQ(std::distance(fs::directory_iterator(dir), {}), 2);
        WriteBytes(target, OldBytes);
    }
#endif
}

// Every system call of a save failing with each of the errors a disk gives, in the program's own writers.
TEST(WriteFaults, EveryFailingCall) {
    Report r;
    const fs::path dir = r.root / "out";
    fs::create_directories(dir);
    const fs::path target = dir / "old.xml";
    WriteBytes(target, OldBytes);
    const struct {
        const char* call;
        const char* what;
    } calls[] = {{"open", "Nem hozható létre a fájl:"},
                 {"write", "Hiba a fájl írása közben:"},
                 {"fsync", "Hiba a fájl lemezre írása közben:"},
                 {"close", "Hiba a fájl lezárása közben:"},
                 {"rename", "Nem írható fájl:"}};
    int faults = 0;
#ifndef _WIN32
    const int errors[] = {ENOSPC, EIO, EDQUOT, EACCES};
#else
    // Full disk, failed device, full quota (ERROR_HANDLE_DISK_FULL), access denied.
    const int errors[] = {syserr::DiskFull, syserr::IoFault, 39, syserr::Denied};
#endif
    for (Writer w : {Writer::Xml, Writer::Listing})
        for (const auto& c : calls)
            for (int err : errors) {
                SCOPED_TRACE(std::string(c.call) + " " + syserr::Text(err));
                const char* what = c.what;
#ifdef _WIN32
                // A temporary that may not be made sends the save into the file itself, whose opening
                // fails the same way.
                if (std::string_view(c.call) == "open" && err == syserr::Denied) what = "Nem írható fájl:";
#endif
                ExpectRefused(r, w, target, Cause(what, target, err), OldBytes,
                              [&](const char* call) { return std::string_view(call) == c.call ? err : 0; });
                ++faults;
            }
    EXPECT_EQ(faults, 40);
}

// A save that fails leaves the next one free to succeed in the same place.
TEST(WriteFaults, SaveAfterAFailure) {
    Report r;
    const fs::path target = r.root / "out" / "report.xml";
    fs::create_directories(target.parent_path());
    WriteBytes(target, OldBytes);
    for (Writer w : {Writer::Xml, Writer::Listing}) {
        SCOPED_TRACE(Name(w));
        platform::SetWriteFaultHook(
            [](const char* call) { return std::string_view(call) == "rename" ? syserr::IoFault : 0; });
        EXPECT_FALSE(r.Run(w, Utf8(target)).Ok);
        platform::SetWriteFaultHook(nullptr);
        EXPECT_TRUE(r.Run(w, Utf8(target)).Ok);
        EXPECT_EQ(ReadBytes(target), r.Expected(w));
        EXPECT_EQ(Temporaries(target.parent_path()), std::vector<std::string>{});
    }
}

} // namespace
