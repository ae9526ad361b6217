#include "platform/AtomicFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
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

} // namespace

void SetWriteFaultHook(WriteFaultHook hook) {
    FaultHook() = std::move(hook);
}

void WriteFileAtomically(const std::string& path, std::string_view bytes) {
    // The permissions of a file that is replaced carry over; a new file gets the usual 0666 & ~umask.
    struct stat old {};
    const bool replacing = ::stat(path.c_str(), &old) == 0;
    if (replacing && S_ISDIR(old.st_mode)) Fail(path, "Nem írható fájl:", EISDIR);

    std::string temp = FolderOf(path) + "/.zuv-XXXXXX";
    int err = Injected("open");
    const int fd = err ? -1 : ::mkstemp(temp.data());
    if (fd < 0) Fail(path, "Nem hozható létre a fájl:", err ? err : errno);

    auto abandon = [&](const char* what, int e) {
        ::close(fd);
        ::unlink(temp.c_str());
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
        Fail(path, "Hiba a fájl lezárása közben:", e);
    }
    err = Injected("rename");
    if (err || ::rename(temp.c_str(), path.c_str()) != 0) {
        const int e = err ? err : errno;
        ::unlink(temp.c_str());
        Fail(path, "Nem írható fájl:", e);
    }
    // Make the rename itself durable.
    const int dir = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

} // namespace platform
