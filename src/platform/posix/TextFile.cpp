#include "platform/TextFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/AtomicFile.h"
#include "platform/FileParts.h"
#include "platform/posix/Fd.h"

namespace platform {
namespace {

using atomic::TooLargeMessage;
using posix::Fd;

[[noreturn]] void Fail(const char* what, const std::string& path, int err) {
    throw FileError(std::string(what) + " " + path + ": " + std::strerror(err));
}

// Opens an input file; throws unless it is a regular file within the size limit.
int OpenInput(const std::string& path) {
    // O_NONBLOCK: opening a FIFO must not wait for a writer; a regular file reads the same with it.
    Fd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (fd.get() < 0) Fail("Nem nyitható meg a fájl:", path, errno);
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) Fail("Nem nyitható meg a fájl:", path, errno);
    if (S_ISDIR(info.st_mode)) Fail("Hiba a fájl olvasása közben:", path, EISDIR);
    if (!S_ISREG(info.st_mode))
        throw FileError("Nem nyitható meg a fájl: " + path +
                        ": nem szabályos fájl (eszköz, csővezeték vagy socket), ezért nem olvasható be");
    if (static_cast<std::uint64_t>(info.st_size) > MaxInputFileSize) throw FileError(TooLargeMessage(path));
    const int flags = ::fcntl(fd.get(), F_GETFL);
    if (flags >= 0) ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK);
    return fd.release();
}

} // namespace

void CheckInputFile(const std::string& path) {
    const Fd fd(OpenInput(path));
}

std::string ReadFileBytes(const std::string& path) {
    const Fd fd(OpenInput(path));

    // The size is a hint only: the file is read up to its end (a file that grows while it is read, or
    // reports no size, stops at the limit).
    struct stat info {};
    std::size_t capacity = 64 * 1024;
    if (::fstat(fd.get(), &info) == 0 && info.st_size > 0)
        capacity = static_cast<std::size_t>(info.st_size) + 1;
    std::string bytes;
    std::size_t size = 0;
    while (true) {
        if (bytes.size() - size == 0) {
            if (size > MaxInputFileSize) throw FileError(TooLargeMessage(path));
            bytes.resize(std::min<std::size_t>(std::max(capacity, bytes.size() * 2), MaxInputFileSize + 1));
        }
        const ssize_t n = ::read(fd.get(), bytes.data() + size, bytes.size() - size);
        if (n < 0) {
            if (errno == EINTR) continue;
            Fail("Hiba a fájl olvasása közben:", path, errno);
        }
        if (n == 0) break;
        size += static_cast<std::size_t>(n);
    }
    bytes.resize(size);
    return bytes;
}

} // namespace platform
