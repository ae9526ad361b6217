// Shared pieces of the bad-input and round-trip tests.
#pragma once

#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

namespace reliability {

// A fresh folder, removed afterwards. Memory-backed where the system has such a folder: these tests write
// thousands of small files and flush every save, which a loaded disk would make slow.
class ShmDir {
public:
    ShmDir() {
        namespace fs = std::filesystem;
        const fs::path root = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        std::string pattern = (root / "zuv-reliability-XXXXXX").string();
        path_ = ::mkdtemp(pattern.data());
    }
    ~ShmDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    ShmDir(const ShmDir&) = delete;
    ShmDir& operator=(const ShmDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

// Peak resident set of this process so far, in MiB: a sanity bound on memory, not a measurement.
inline long PeakRssMiB() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

} // namespace reliability
