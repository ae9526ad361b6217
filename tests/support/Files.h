// File helpers shared by the test programs: whole files as bytes and a scratch folder per test.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

namespace testsupport {

inline std::string ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(),
                                                                  static_cast<std::streamsize>(bytes.size()));
}

// A fresh folder, removed with everything in it afterwards. Memory-backed on request where the system has
// such a folder: tests that write thousands of small files and flush every save would be slow on a disk.
class ScratchDir {
public:
    enum class Backing { Disk, Memory };

    explicit ScratchDir(const std::string& prefix = "zuv-test", Backing backing = Backing::Disk) {
        namespace fs = std::filesystem;
        const fs::path root = backing == Backing::Memory && fs::is_directory("/dev/shm") ? fs::path("/dev/shm")
                                                                                        : fs::temp_directory_path();
        std::string pattern = (root / (prefix + "-XXXXXX")).string();
        path_ = ::mkdtemp(pattern.data());
    }
    ~ScratchDir() {
        std::error_code ec; // a test may have taken the write permission away
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ec);
        std::filesystem::remove_all(path_, ec);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

} // namespace testsupport
