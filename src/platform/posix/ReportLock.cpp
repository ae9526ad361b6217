#include "platform/ReportLock.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/posix/Fd.h"

namespace platform {
namespace {

using posix::Fd;

std::string FirstLine(const char* file) {
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    while (!line.empty() && (line.back() == ' ' || line.back() == '\r' || line.back() == '\t'))
        line.pop_back();
    return line;
}

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// A complete temporary beside the lock, readable by everyone who can see the folder (the lock tells the
// others who has the report); its name, or empty when it could not be written.
std::string WriteTemporary(const std::string& path, std::string_view bytes) {
    std::string name = path + ".XXXXXX";
    std::vector<char> buffer(name.begin(), name.end());
    buffer.push_back('\0');
    Fd fd(::mkostemp(buffer.data(), O_CLOEXEC));
    if (fd.get() < 0) return {};
    name.assign(buffer.data());
    const bool ok = ::fchmod(fd.get(), 0644) == 0 && WriteAll(fd.get(), bytes) && ::fsync(fd.get()) == 0;
    fd.reset();
    if (!ok) {
        ::unlink(name.c_str());
        return {};
    }
    return name;
}

} // namespace

std::string CurrentUserName() {
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
        found->pw_name != nullptr && *found->pw_name != '\0')
        return found->pw_name;
    for (const char* variable : {"USER", "LOGNAME"})
        if (const char* value = std::getenv(variable); value != nullptr && *value != '\0') return value;
    return std::to_string(::geteuid());
}

std::string ComputerName() {
    char name[256] = {};
    if (::gethostname(name, sizeof name - 1) != 0 || name[0] == '\0') return "ismeretlen";
    return name;
}

std::string MachineIdentity() {
    for (const char* file : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
        std::string id = FirstLine(file);
        if (!id.empty()) return id;
    }
    return {};
}

long long CurrentProcessId() {
    return ::getpid();
}

bool ProcessRuns(long long process) {
    if (process <= 0 || process > 0x7fffffff) return false;
    const auto pid = static_cast<pid_t>(process);
    if (::kill(pid, 0) != 0 && errno != EPERM) return false;
    // A process that has ended but was not yet waited for (a zombie) runs no more.
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    if (!std::getline(stat, text)) return true;
    const auto close = text.rfind(')');
    return close == std::string::npos || close + 2 >= text.size() || text[close + 2] != 'Z';
}

namespace lockfile {

Entry Read(const std::string& path, std::string& bytes, std::size_t limit) {
    bytes.clear();
    struct stat named {};
    if (::lstat(path.c_str(), &named) != 0) return errno == ENOENT ? Entry::Missing : Entry::Other;
    if (!S_ISREG(named.st_mode)) return Entry::Other;
    const Fd fd(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (fd.get() < 0) return errno == ENOENT ? Entry::Missing : Entry::Other;
    struct stat held {};
    if (::fstat(fd.get(), &held) != 0 || !S_ISREG(held.st_mode)) return Entry::Other;
    bytes.resize(limit);
    std::size_t size = 0;
    while (size < limit) {
        const ssize_t n = ::read(fd.get(), bytes.data() + size, limit - size);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return Entry::Other;
        if (n == 0) break;
        size += static_cast<std::size_t>(n);
    }
    bytes.resize(size);
    return Entry::File;
}

bool Create(const std::string& path, std::string_view bytes) {
    const std::string temporary = WriteTemporary(path, bytes);
    if (temporary.empty()) return false;
    // A hard link never replaces a name that is there, and shows the content whole or not at all.
    bool created = ::link(temporary.c_str(), path.c_str()) == 0;
    if (!created && errno != EEXIST) {
        // File systems without hard links (FAT, some shares): a rename once nothing has the name. Two
        // programs doing this at the very same moment may both think they hold the lock; TakeLock reads
        // the lock back and only the one whose lock stands keeps it.
        struct stat named {};
        created = ::lstat(path.c_str(), &named) != 0 && errno == ENOENT &&
                  ::rename(temporary.c_str(), path.c_str()) == 0;
    }
    ::unlink(temporary.c_str());
    return created;
}

bool Replace(const std::string& path, std::string_view bytes) {
    const std::string temporary = WriteTemporary(path, bytes);
    if (temporary.empty()) return false;
    if (::rename(temporary.c_str(), path.c_str()) == 0) return true;
    ::unlink(temporary.c_str());
    return false;
}

void Remove(const std::string& path) {
    ::unlink(path.c_str());
}

} // namespace lockfile
} // namespace platform
