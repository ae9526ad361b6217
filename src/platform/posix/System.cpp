#include "platform/System.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sys/mman.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

std::vector<std::string> InstalledProgramsFolders() {
    return {};
}

std::string ExecutableFolder() {
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return "./";
    std::string folder = exe.parent_path().string();
    // The result ends in a slash: /opt/app/tool gives /opt/app/, while a program directly in the
    // root gives / with no second slash.
    if (folder.empty() || folder.back() != '/') folder += '/';
    return folder;
}

std::vector<std::string> Utf8Arguments(int argc, char** argv) {
    // Skips the program name; with argc 0 both ends of the range are argv, so the list is empty.
    return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

void PrepareStandardStreams() {}

bool IsTerminal(std::FILE* stream) {
    return ::isatty(::fileno(stream)) != 0;
}

bool SameFile(const std::string& a, const std::string& b) {
    struct stat first {
    }, second{};
    // An inode number is unique only within its device, so both must match. Links are followed,
    // and a missing file equals nothing, not even itself.
    return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

bool IsDeviceOrPipe(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && (S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode));
}

bool PathExists(const std::string& path) {
    struct stat st {};
    // lstat does not follow a final symbolic link, so a dangling link still counts as existing.
    return ::lstat(path.c_str(), &st) == 0;
}

bool RenameOver(const std::string& from, const std::string& to) {
    return std::rename(from.c_str(), to.c_str()) == 0;
}

std::string ErrorText(int code) {
    return std::strerror(code);
}

void AdviseLargeBuffer(void* data, std::size_t bytes) {
#ifdef MADV_HUGEPAGE
    // Only whole large pages inside the buffer can be backed so.
    constexpr std::uintptr_t LargePage = std::uintptr_t(2) << 20;
    const auto begin = reinterpret_cast<std::uintptr_t>(data);
    // Start rounds up and end rounds down: 6 MiB starting at address 3 MiB gives the range 4 to 8
    // MiB. A buffer holding no whole page gives last <= first and no call.
    const std::uintptr_t first = (begin + LargePage - 1) & ~(LargePage - 1);
    const std::uintptr_t last = (begin + bytes) & ~(LargePage - 1);
    if (last > first) ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
#else
    (void)data;
    (void)bytes;
#endif
}

namespace {
// Live KeepFreedMemory objects under glibc: the first sets the thresholds, the last to go resets
// them.
int keepingFreedMemory = 0;
} // namespace

void SortFreedMemory() {
#ifdef __GLIBC__
    // The library sorts its fast bins before it sets their limit; set to the library's own default, which
    // the program never changes, that is all it does.
    ::mallopt(M_MXFAST, static_cast<int>(64 * sizeof(std::size_t) / 4));
#endif
}

KeepFreedMemory::KeepFreedMemory() {
#ifdef __GLIBC__
    // Blocks below 64 MiB come from the heap, and up to 256 MiB free at its top stay there.
    if (keepingFreedMemory++ == 0) {
        ::mallopt(M_MMAP_THRESHOLD, 64 << 20);
        ::mallopt(M_TRIM_THRESHOLD, 256 << 20);
    }
#endif
}

KeepFreedMemory::~KeepFreedMemory() {
#ifdef __GLIBC__
    // Back to the library's starting values, and what is free goes back to the system.
    if (--keepingFreedMemory == 0) {
        ::mallopt(M_TRIM_THRESHOLD, 128 << 10);
        ::mallopt(M_MMAP_THRESHOLD, 128 << 10);
        ::malloc_trim(0);
    }
#endif
}

} // namespace platform
