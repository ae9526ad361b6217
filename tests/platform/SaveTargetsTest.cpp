// Saves onto targets a careless or hostile user prepares: links planted in shared folders, devices and
// pipes, files of other users with attributes and hard links, folders the saver cannot write, and files
// that merely look like the program's temporaries.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <sstream>

#include "platform/AtomicFile.h"
#include "support/Files.h"

// Owners, modes, devices made with mknod, sockets and another user exist only on POSIX systems; the
// Windows forms of these targets follow in the second half.
#ifndef _WIN32
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr uid_t Nobody = 65534;
constexpr gid_t NoGroup = 65534;

std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void Put(const fs::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary) << bytes;
}

struct stat StatOf(const fs::path& p) {
    struct stat st {};
    EXPECT_EQ(::lstat(p.c_str(), &st), 0) << p;
    return st;
}

// Runs `save` in a forked child whose effective user and group are another user's; true when it saved.
bool SavesAsOtherUser(const std::function<void()>& save) {
    const pid_t child = ::fork();
    if (child == 0) {
        if (::setegid(NoGroup) != 0 || ::seteuid(Nobody) != 0) ::_exit(3);
        try {
            save();
        } catch (const platform::FileError&) {
            ::_exit(1);
        }
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) != 3) << "the child could not change its user";
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

struct SaveTargets : ::testing::Test {
    fs::path dir = fs::temp_directory_path() / ("zuv-targets-" + std::to_string(::getpid()));
    bool root = ::geteuid() == 0;
    void SetUp() override {
        fs::remove_all(dir);
        fs::create_directories(dir);
        fs::permissions(dir, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                 fs::perms::others_read | fs::perms::others_exec);
    }
    void TearDown() override { fs::remove_all(dir); }
};

// A link another user planted in a sticky folder that everybody may write is not followed, as the kernel
// would not follow it: the save is refused and the file it points to stays. Links the saver or the
// folder's owner made, and links in ordinary folders, are followed.
TEST_F(SaveTargets, LinksInSharedFoldersFollowTheProtectedSymlinksRule) {
    if (!root) GTEST_SKIP() << "a link of another user can only be made as root";
    const fs::path shared = dir / "shared", secret = dir / "secret.txt";
    fs::create_directories(shared);
    ::chmod(shared.c_str(), 01777);
    Put(secret, "root only");
    ::chmod(secret.c_str(), 0600);

    const fs::path planted = shared / "zuv.txt";
    fs::create_symlink(secret, planted);
    ASSERT_EQ(::lchown(planted.c_str(), Nobody, NoGroup), 0);
    EXPECT_THROW(platform::WriteFileAtomically(planted, "listing"), platform::FileError);
    EXPECT_EQ(Slurp(secret), "root only");
    EXPECT_TRUE(fs::is_symlink(planted));

    // The saver's own link in the same folder.
    const fs::path own = shared / "own.txt";
    fs::create_symlink(secret, own);
    platform::WriteFileAtomically(own, "mine");
    EXPECT_EQ(Slurp(secret), "mine");

    // The folder's owner made the link: followed.
    const fs::path owners = dir / "owned-shared";
    fs::create_directories(owners);
    ::chmod(owners.c_str(), 01777);
    ASSERT_EQ(::chown(owners.c_str(), Nobody, NoGroup), 0);
    const fs::path byOwner = owners / "zuv.txt";
    fs::create_symlink(secret, byOwner);
    ASSERT_EQ(::lchown(byOwner.c_str(), Nobody, NoGroup), 0);
    platform::WriteFileAtomically(byOwner, "by the owner");
    EXPECT_EQ(Slurp(secret), "by the owner");

    // Another user's link in a folder that is not sticky: followed.
    const fs::path plain = dir / "plain";
    fs::create_directories(plain);
    ::chmod(plain.c_str(), 0777);
    const fs::path other = plain / "zuv.txt";
    fs::create_symlink(secret, other);
    ASSERT_EQ(::lchown(other.c_str(), Nobody, NoGroup), 0);
    platform::WriteFileAtomically(other, "plain");
    EXPECT_EQ(Slurp(secret), "plain");
}

// A character device or a FIFO is written into and stays what it is; a FIFO without a reader is refused at
// once; a socket and a block device are refused.
TEST_F(SaveTargets, DevicesAndPipesAreWrittenIntoNeverReplaced) {
    const fs::path fifo = dir / "pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_THROW(platform::WriteFileAtomically(fifo, "nobody reads"), platform::FileError);
    EXPECT_TRUE(fs::is_fifo(fifo));

    // A reader that holds the pipe open.
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    platform::WriteFileAtomically(fifo, "through the pipe");
    std::array<char, 64> buf{};
    const ssize_t n = ::read(reader, buf.data(), buf.size());
    ::close(reader);
    EXPECT_EQ(std::string(buf.data(), n > 0 ? static_cast<std::size_t>(n) : 0), "through the pipe");
    EXPECT_TRUE(fs::is_fifo(fifo));

    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(sock, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string socketPath = (dir / "socket").string();
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    std::strcpy(address.sun_path, socketPath.c_str());
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    EXPECT_THROW(platform::WriteFileAtomically(socketPath, "x"), platform::FileError);
    EXPECT_TRUE(fs::is_socket(socketPath));
    ::close(sock);

    if (!root) GTEST_SKIP() << "device files can only be made as root";
    const fs::path null = dir / "null", block = dir / "block";
    if (::mknod(null.c_str(), S_IFCHR | 0666, ::makedev(1, 3)) != 0)
        GTEST_SKIP() << "device files cannot be made here: " << std::strerror(errno);
    const struct stat before = StatOf(null);
    platform::WriteFileAtomically(null, "discarded");
    const struct stat st = StatOf(null);
    EXPECT_TRUE(S_ISCHR(st.st_mode));
    EXPECT_EQ(st.st_mode, before.st_mode);
    EXPECT_EQ(st.st_ino, before.st_ino);
    EXPECT_EQ(st.st_rdev, ::makedev(1, 3));

    ASSERT_EQ(::mknod(block.c_str(), S_IFBLK | 0600, ::makedev(7, 200)), 0);
    EXPECT_THROW(platform::WriteFileAtomically(block, "x"), platform::FileError);
    EXPECT_TRUE(fs::is_block_file(block));
}

// A minimal POSIX ACL in its extended-attribute form: the owner rw, user 65534 r, the group r, mask r.
std::string AclGivingNobodyRead() {
    std::string acl;
    auto u32 = [&](std::uint32_t v) { acl.append(reinterpret_cast<const char*>(&v), 4); };
    auto entry = [&](std::uint16_t tag, std::uint16_t perm, std::uint32_t id) {
        acl.append(reinterpret_cast<const char*>(&tag), 2);
        acl.append(reinterpret_cast<const char*>(&perm), 2);
        u32(id);
    };
    u32(2);                     // version
    entry(0x01, 6, 0xFFFFFFFF); // user::rw-
    entry(0x02, 4, Nobody);     // user:nobody:r--
    entry(0x04, 4, 0xFFFFFFFF); // group::r--
    entry(0x10, 4, 0xFFFFFFFF); // mask::r--
    entry(0x20, 0, 0xFFFFFFFF); // other::---
    return acl;
}

std::string XattrOf(const fs::path& p, const char* name) {
    std::array<char, 256> buf{};
    const ssize_t n = ::lgetxattr(p.c_str(), name, buf.data(), buf.size());
    return n < 0 ? std::string("<none>") : std::string(buf.data(), static_cast<std::size_t>(n));
}

// Replacing a file keeps its owner, group, mode, ACL and extended attributes; a file with a second hard
// link is written into, so both names show the new content.
TEST_F(SaveTargets, ReplacingKeepsWhatTheFileIs) {
    const fs::path target = dir / "K0420405.XML";
    Put(target, "old report");
    ::chmod(target.c_str(), 0640);
    if (root) {
        ASSERT_EQ(::chown(target.c_str(), Nobody, NoGroup), 0);
    }
    const bool attributes =
        ::setxattr(target.c_str(), "user.zuv", "megjegyzés", std::strlen("megjegyzés"), 0) == 0;
    const std::string acl = AclGivingNobodyRead();
    const bool acls = ::setxattr(target.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0) == 0;
    const struct stat before = StatOf(target);
    const std::string aclBefore = XattrOf(target, "system.posix_acl_access");

    platform::WriteFileAtomically(target, "new report");
    EXPECT_EQ(Slurp(target), "new report");
    const struct stat after = StatOf(target);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_gid, before.st_gid);
    EXPECT_EQ(after.st_mode, before.st_mode);
    if (attributes) {
        EXPECT_EQ(XattrOf(target, "user.zuv"), "megjegyzés");
    }
    if (acls) {
        EXPECT_NE(aclBefore, "<none>");
        EXPECT_EQ(XattrOf(target, "system.posix_acl_access"), aclBefore);
    }

    const fs::path second = dir / "copy.XML";
    fs::create_hard_link(target, second);
    platform::WriteFileAtomically(target, "third report");
    EXPECT_EQ(Slurp(second), "third report");
    EXPECT_EQ(StatOf(second).st_ino, StatOf(target).st_ino);
    EXPECT_EQ(fs::hard_link_count(target), 2u);
    if (!attributes || !acls) GTEST_SKIP() << "extended attributes or ACLs are not supported here";
}

// An ACL in its extended-attribute form (system.posix_acl_access or _default): entries of tag, permission
// and id, the ids of the owner, group, mask and other entries unused.
std::string AclOf(std::initializer_list<std::array<std::uint32_t, 3>> entries) {
    std::string acl;
    const std::uint32_t version = 2;
    acl.append(reinterpret_cast<const char*>(&version), 4);
    for (const auto& [tag, perm, id] : entries) {
        const std::uint16_t t = static_cast<std::uint16_t>(tag), p = static_cast<std::uint16_t>(perm);
        acl.append(reinterpret_cast<const char*>(&t), 2);
        acl.append(reinterpret_cast<const char*>(&p), 2);
        acl.append(reinterpret_cast<const char*>(&id), 4);
    }
    return acl;
}

// In a folder whose default ACL gives user 1 (daemon) write access, a replaced file keeps exactly its own
// ACL, or none when it had none, and its mode; a new file gets what any new file gets there.
TEST_F(SaveTargets, ReplacingKeepsExactlyTheOldAcl) {
    const fs::path folder = dir / "acl";
    fs::create_directories(folder);
    constexpr std::uint32_t Unused = 0xFFFFFFFF;
    const std::string inherited = AclOf({{0x01, 6, Unused},   // user::rw-
                                         {0x02, 6, 1},        // user:daemon:rw-
                                         {0x04, 4, Unused},   // group::r--
                                         {0x10, 6, Unused},   // mask::rw-
                                         {0x20, 0, Unused}}); // other::---
    if (::setxattr(folder.c_str(), "system.posix_acl_default", inherited.data(), inherited.size(), 0) != 0)
        GTEST_SKIP() << "no ACLs on this file system: " << std::strerror(errno);

    // A file with plain permissions and no ACL of its own.
    const fs::path plain = folder / "K0420405.XML";
    Put(plain, "old report");
    ASSERT_EQ(::removexattr(plain.c_str(), "system.posix_acl_access"), 0);
    ::chmod(plain.c_str(), 0664);
    platform::WriteFileAtomically(plain, "new report");
    EXPECT_EQ(Slurp(plain), "new report");
    EXPECT_EQ(XattrOf(plain, "system.posix_acl_access"), "<none>");
    EXPECT_EQ(StatOf(plain).st_mode & 07777, 0664u);

    const fs::path own = folder / "zuv.txt";
    Put(own, "old listing");
    const std::string acl = AclGivingNobodyRead();
    ASSERT_EQ(::setxattr(own.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0), 0);
    const mode_t mode = StatOf(own).st_mode;
    platform::WriteFileAtomically(own, "new listing");
    EXPECT_EQ(XattrOf(own, "system.posix_acl_access"), acl);
    EXPECT_EQ(StatOf(own).st_mode, mode);

    // A new file: as one made with open(O_CREAT, 0666) there.
    const fs::path reference = folder / "reference", fresh = folder / "new.xml";
    ::close(::open(reference.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666));
    platform::WriteFileAtomically(fresh, "new report");
    EXPECT_EQ(XattrOf(fresh, "system.posix_acl_access"), XattrOf(reference, "system.posix_acl_access"));
    EXPECT_EQ(StatOf(fresh).st_mode, StatOf(reference).st_mode);
}

// The kernel's protected_regular and protected_fifos rules, kept by the save whatever the machine sets: in a
// sticky folder that everybody may write, a file or FIFO under the target's name that neither the saver
// nor the folder's owner made is refused, and a name linked to a file elsewhere is never written through.
TEST_F(SaveTargets, SharedFoldersRefuseWhatOthersPlanted) {
    if (!root) GTEST_SKIP() << "a file of another user can only be made as root";
    const fs::path shared = dir / "shared";
    fs::create_directories(shared);
    ::chmod(shared.c_str(), 01777);
    auto refused = [](const fs::path& target, const std::string& reason) {
        try {
            platform::WriteFileAtomically(target, "root's report");
            ADD_FAILURE() << target << " was written";
        } catch (const platform::FileError& e) {
            EXPECT_EQ(std::string(e.what()), "Nem írható fájl: " + target.string() + ": " + reason);
        }
    };
    const std::string planted =
        " más felhasználó helyezte el egy közös, bárki által írható mappában, ezért a "
        "program nem ír bele";

    const fs::path file = shared / "K0420405.XML";
    Put(file, "planted");
    ::chmod(file.c_str(), 0666);
    ASSERT_EQ(::chown(file.c_str(), Nobody, NoGroup), 0);
    refused(file, "a fájlt" + planted);
    EXPECT_EQ(Slurp(file), "planted");
    EXPECT_EQ(StatOf(file).st_uid, Nobody);

    // A FIFO that its maker reads.
    const fs::path fifo = shared / "zuv.txt";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0666), 0);
    ASSERT_EQ(::chown(fifo.c_str(), Nobody, NoGroup), 0);
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    refused(fifo, "a csővezetéket" + planted);
    std::array<char, 16> buf{};
    EXPECT_EQ(::read(reader, buf.data(), buf.size()), 0);
    ::close(reader);

    // A hard link to another user's file elsewhere.
    const fs::path victim = dir / "victim.xml";
    Put(victim, "another user's report");
    ::chmod(victim.c_str(), 0666);
    ASSERT_EQ(::chown(victim.c_str(), Nobody, NoGroup), 0);
    const fs::path link = shared / "link.xml";
    fs::create_hard_link(victim, link);
    refused(link, "a fájlt" + planted);
    EXPECT_EQ(Slurp(victim), "another user's report");

    // A hard link to a file of the folder's owner (root, the saver): the name gets a file of its own.
    const fs::path rootsFile = dir / "root-only.conf", rootsLink = shared / "report.xml";
    Put(rootsFile, "root's configuration");
    fs::create_hard_link(rootsFile, rootsLink);
    platform::WriteFileAtomically(rootsLink, "root's report");
    EXPECT_EQ(Slurp(rootsLink), "root's report");
    EXPECT_EQ(Slurp(rootsFile), "root's configuration");
    EXPECT_EQ(fs::hard_link_count(rootsFile), 1u);

    // Another user saving over that link, which may write the file but not replace it there: refused.
    ASSERT_EQ(::unlink(rootsLink.c_str()), 0);
    fs::create_hard_link(rootsFile, rootsLink);
    ::chmod(rootsFile.c_str(), 0666);
    EXPECT_FALSE(SavesAsOtherUser([&] { platform::WriteFileAtomically(rootsLink, "nobody's report"); }));
    EXPECT_EQ(Slurp(rootsFile), "root's configuration");

    // What the folder's owner made there is written, as the kernel would allow it.
    const fs::path owners = dir / "owners";
    fs::create_directories(owners);
    ::chmod(owners.c_str(), 01777);
    ASSERT_EQ(::chown(owners.c_str(), Nobody, NoGroup), 0);
    const fs::path byOwner = owners / "zuv.txt";
    Put(byOwner, "old listing");
    ASSERT_EQ(::chown(byOwner.c_str(), Nobody, NoGroup), 0);
    platform::WriteFileAtomically(byOwner, "new listing");
    EXPECT_EQ(Slurp(byOwner), "new listing");
    EXPECT_EQ(StatOf(byOwner).st_uid, Nobody);
}

// /dev/fd/N and /proc/self/fd/N name a descriptor of the process: what it holds is written through it, a
// file without a name from its start, never made anew under the descriptor's link text ("x (deleted)").
TEST_F(SaveTargets, DescriptorsAreWrittenThroughNeverNamed) {
    const fs::path held = dir / "held.xml";
    const int fd = ::open(held.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, "a longer old content", 20), 20);
    ASSERT_EQ(::unlink(held.c_str()), 0);
    for (const std::string& prefix : {std::string("/dev/fd/"), std::string("/proc/self/fd/")}) {
        const std::string name = prefix + std::to_string(fd);
        platform::WriteFileAtomically(name, "report via " + prefix);
        std::array<char, 64> buf{};
        const ssize_t n = ::pread(fd, buf.data(), buf.size(), 0);
        EXPECT_EQ(std::string(buf.data(), n > 0 ? static_cast<std::size_t>(n) : 0), "report via " + prefix);
        EXPECT_EQ(std::distance(fs::directory_iterator(dir), {}), 0) << name;
    }
    ::close(fd);

    // A pipe, and a socket, which is refused.
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    platform::WriteFileAtomically("/dev/fd/" + std::to_string(ends[1]), "through the pipe");
    ::close(ends[1]);
    std::array<char, 64> buf{};
    const ssize_t n = ::read(ends[0], buf.data(), buf.size());
    ::close(ends[0]);
    EXPECT_EQ(std::string(buf.data(), n > 0 ? static_cast<std::size_t>(n) : 0), "through the pipe");
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
    EXPECT_THROW(platform::WriteFileAtomically("/dev/fd/" + std::to_string(ends[0]), "x"),
                 platform::FileError);
    ::close(ends[0]);
    ::close(ends[1]);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), {}), 0);

    // A file that still has its name is saved under that name, as through any link.
    const fs::path named = dir / "named.xml";
    Put(named, "old");
    const int open = ::open(named.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(open, 0);
    platform::WriteFileAtomically("/dev/fd/" + std::to_string(open), "new");
    ::close(open);
    EXPECT_EQ(Slurp(named), "new");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), {}), 1);
}

// A user who may write a file but not its folder (zuv.txt in the program folder) saves into the file; a
// file of another user that this user may write keeps its owner.
TEST_F(SaveTargets, FilesTheSaverMayWriteButNotReplace) {
    if (!root) GTEST_SKIP() << "another user is needed; only root can become one";
    const fs::path program = dir / "program";
    fs::create_directories(program);
    ::chmod(program.c_str(), 0755);
    const fs::path listing = program / "zuv.txt";
    Put(listing, "old listing");
    ASSERT_EQ(::chown(listing.c_str(), Nobody, NoGroup), 0);
    EXPECT_TRUE(SavesAsOtherUser([&] { platform::WriteFileAtomically(listing, "new listing"); }));
    EXPECT_EQ(Slurp(listing), "new listing");
    EXPECT_EQ(std::distance(fs::directory_iterator(program), {}), 1);

    const fs::path open = dir / "open";
    fs::create_directories(open);
    ::chmod(open.c_str(), 0777);
    const fs::path roots = open / "report.xml";
    Put(roots, "root's report");
    ::chmod(roots.c_str(), 0666);
    EXPECT_TRUE(SavesAsOtherUser([&] { platform::WriteFileAtomically(roots, "edited by another user"); }));
    EXPECT_EQ(Slurp(roots), "edited by another user");
    EXPECT_EQ(StatOf(roots).st_uid, 0u);
    EXPECT_EQ(std::distance(fs::directory_iterator(open), {}), 1);
}

} // namespace

#else // _WIN32

#include "platform/windows/Windows.h"

#include <algorithm>
#include <vector>

#include "platform/System.h"
#include "support/CliRun.h"
#include "support/FileSecurity.h"

namespace fs = std::filesystem;

namespace {

using testsupport::RunningOnWine;
using testsupport::Utf8;

std::string Slurp(const fs::path& p) {
    return testsupport::ReadBytes(p);
}

void Put(const fs::path& p, const std::string& bytes) {
    testsupport::WriteBytes(p, bytes);
}

// The number of names of a file (the C++ library's hard_link_count always says 1 here).
DWORD LinksOf(const fs::path& p) {
    const HANDLE h = ::CreateFileW(p.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                   nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    BY_HANDLE_FILE_INFORMATION info{};
    const bool ok = h != INVALID_HANDLE_VALUE && ::GetFileInformationByHandle(h, &info);
    if (h != INVALID_HANDLE_VALUE) ::CloseHandle(h);
    return ok ? info.nNumberOfLinks : 0;
}

struct SaveTargets : ::testing::Test {
    testsupport::ScratchDir scratch{"zuv-targets"};
    const fs::path dir = scratch.path();

    // The names in the folder. Wine's ReplaceFileW leaves an empty "rf*.tmp" of its own when the replaced
    // file cannot be moved aside; Windows does not, and the program makes no such name.
    std::vector<std::string> Entries() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir)) {
            const std::string name = Utf8(e.path().filename());
            if (RunningOnWine() && name.starts_with("rf") && name.ends_with(".tmp") && fs::file_size(e) == 0)
                continue;
            names.push_back(name);
        }
        std::sort(names.begin(), names.end());
        return names;
    }
};

// The NUL device and a pipe are written into and stay what they are; no file takes their place.
TEST_F(SaveTargets, DevicesAndPipesAreWrittenIntoNeverReplaced) {
    platform::WriteFileAtomically("NUL", "discarded");
    EXPECT_TRUE(Entries().empty());

    const std::wstring name = L"\\\\.\\pipe\\zuv-targets-" + std::to_wstring(::GetCurrentProcessId());
    const HANDLE server = ::CreateNamedPipeW(name.c_str(), PIPE_ACCESS_INBOUND, PIPE_TYPE_BYTE | PIPE_WAIT, 1,
                                             4096, 4096, 0, nullptr);
    ASSERT_NE(server, INVALID_HANDLE_VALUE);
    platform::WriteFileAtomically(Utf8(fs::path(name)), "through the pipe");
    std::array<char, 64> buf{};
    DWORD n = 0;
    EXPECT_TRUE(::ReadFile(server, buf.data(), static_cast<DWORD>(buf.size()), &n, nullptr));
    ::CloseHandle(server);
    EXPECT_EQ(std::string(buf.data(), n), "through the pipe");

    fs::create_directories(dir / "folder");
    EXPECT_THROW(platform::WriteFileAtomically(Utf8(dir / "folder"), "x"), platform::FileError);
    EXPECT_TRUE(fs::is_directory(dir / "folder"));
}

// A read-only file is refused and stays; a file that another program holds open without sharing (a
// report open in another program) cannot be replaced: the save fails and the file stays. Neither leaves a
// temporary.
TEST_F(SaveTargets, ReadOnlyAndLockedTargetsAreRefused) {
    const fs::path readOnly = dir / "K0420405.XML";
    Put(readOnly, "old report");
    ASSERT_TRUE(::SetFileAttributesW(readOnly.c_str(), FILE_ATTRIBUTE_READONLY));
    try {
        platform::WriteFileAtomically(Utf8(readOnly), "new report");
        ADD_FAILURE() << "a read-only file was replaced";
    } catch (const platform::FileError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Nem írható fájl: " + Utf8(readOnly) + ": " + platform::ErrorText(ERROR_ACCESS_DENIED));
    }
    EXPECT_EQ(Slurp(readOnly), "old report");
    EXPECT_TRUE(::GetFileAttributesW(readOnly.c_str()) & FILE_ATTRIBUTE_READONLY);
    ::SetFileAttributesW(readOnly.c_str(), FILE_ATTRIBUTE_NORMAL);

    const fs::path locked = dir / "zuv.txt";
    Put(locked, "old listing");
    const HANDLE holder = ::CreateFileW(locked.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    EXPECT_THROW(platform::WriteFileAtomically(Utf8(locked), "new listing"), platform::FileError);
    ::CloseHandle(holder);
    EXPECT_EQ(Slurp(locked), "old listing");
    EXPECT_EQ(Entries(), (std::vector<std::string>{"K0420405.XML", "zuv.txt"}));
}

// Replacing a file keeps its attributes and its ACL, one of its own as well as one it inherits from its
// folder; a file with a second hard link is written into, so both names show the new content and stay
// one file.
TEST_F(SaveTargets, ReplacingKeepsWhatTheFileIs) {
    const fs::path target = dir / "K0420405.XML", inheriting = dir / "zuv.txt";
    Put(target, "old report");
    Put(inheriting, "old listing");
    ASSERT_TRUE(::SetFileAttributesW(target.c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE));
    const std::string user = testsupport::CurrentUserSid();
    ASSERT_TRUE(testsupport::SetAcl(target, "D:P(A;;FA;;;" + user + ")(A;;FA;;;SY)(A;;FR;;;BU)"));
    const std::string kept = testsupport::AttributesAndAcl(target),
                      inherited = testsupport::AttributesAndAcl(inheriting);
    ASSERT_NE(kept, inherited);
    platform::WriteFileAtomically(Utf8(target), "new report");
    platform::WriteFileAtomically(Utf8(inheriting), "new listing");
    EXPECT_EQ(Slurp(target), "new report");
    EXPECT_EQ(Slurp(inheriting), "new listing");
    EXPECT_TRUE(::GetFileAttributesW(target.c_str()) & FILE_ATTRIBUTE_HIDDEN);
    EXPECT_EQ(testsupport::AttributesAndAcl(target), kept);
    EXPECT_EQ(testsupport::AttributesAndAcl(inheriting), inherited);
    ASSERT_TRUE(fs::remove(inheriting));

    const fs::path second = dir / "copy.XML";
    fs::create_hard_link(target, second);
    platform::WriteFileAtomically(Utf8(target), "third report");
    EXPECT_EQ(Slurp(second), "third report");
    EXPECT_TRUE(fs::equivalent(target, second));
    EXPECT_EQ(LinksOf(target), 2u);
    EXPECT_EQ(Entries(), (std::vector<std::string>{"K0420405.XML", "copy.XML"}));
}

// A temporary of the program's pattern that nobody holds open was left by a killed save and goes with the
// next save in its folder; one that a running save holds open stays.
TEST_F(SaveTargets, AbandonedTemporariesGoHeldOnesStay) {
    const fs::path abandoned = dir / ".zuv-abc123.zuv-mentes~", held = dir / ".zuv-xyz789.zuv-mentes~";
    Put(abandoned, "killed save");
    Put(held, "running save");
    const HANDLE holder = ::CreateFileW(held.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    platform::WriteFileAtomically(Utf8(dir / "report.xml"), "report");
    ::CloseHandle(holder);
    EXPECT_EQ(Entries(), (std::vector<std::string>{".zuv-xyz789.zuv-mentes~", "report.xml"}));
}

} // namespace

#endif

namespace {

// Only the program's own abandoned temporaries are cleaned up: files of the user that merely start the
// same way stay.
TEST_F(SaveTargets, CleanUpLeavesTheUsersFiles) {
    const std::vector<std::string> users = {".zuv-backup", ".zuv-abcdef", ".zuv-123456.txt", ".zuv-mentes"};
    for (const std::string& name : users)
        Put(dir / name, "user's own " + name);
    platform::WriteFileAtomically(testsupport::Utf8(dir / "report.xml"), "report");
    for (const std::string& name : users)
        EXPECT_EQ(Slurp(dir / name), "user's own " + name) << name;
    EXPECT_EQ(Slurp(dir / "report.xml"), "report");
}

} // namespace
