// File helpers shared by the test programs: whole files as bytes, UTF-8 names and a scratch folder per test.
#pragma once

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <system_error>

namespace testsupport {

// The path as the program's own file names are: UTF-8 (on Windows a path is wide, and string() would go
// through the ANSI code page).
inline std::string Utf8(const std::filesystem::path& path) {
    const std::u8string s = path.u8string();
    return std::string(s.begin(), s.end());
}

// A path from a UTF-8 name.
inline std::filesystem::path PathOf(std::string_view utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

// The error code of a full disk as the write fault hook injects it: a Win32 error code on Windows, an errno
// value elsewhere.
#ifdef _WIN32
constexpr int DiskFull = 112; // ERROR_DISK_FULL
#else
constexpr int DiskFull = ENOSPC;
#endif

inline std::string ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Gives the owner every right on the path and everything under it (on Windows: clears read-only), so that
// it can be removed after a test took rights away. Errors are ignored.
inline void MakeRemovable(const std::filesystem::path& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::permissions(path, fs::perms::owner_all, ec);
#ifdef _WIN32
    for (fs::recursive_directory_iterator it(path, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code ignored;
        fs::permissions(it->path(), fs::perms::owner_all, ignored);
    }
#endif
}

// A fresh folder, removed with everything in it afterwards. Memory-backed on request where the system has
// such a folder: tests that write thousands of small files and flush every save would be slow on a disk.
class ScratchDir {
public:
    enum class Backing { Disk, Memory };

    explicit ScratchDir(const std::string& prefix = "zuv-test", Backing backing = Backing::Disk) {
        namespace fs = std::filesystem;
        std::error_code ec;
        const fs::path root = backing == Backing::Memory && fs::is_directory("/dev/shm", ec)
                                  ? fs::path("/dev/shm")
                                  : fs::temp_directory_path();
        // Creating the folder is the test of a free name: create_directory is true only for a new folder.
        static constexpr char Letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
        std::random_device seed;
        std::mt19937 random(seed());
        for (int attempt = 0; attempt < 1000; ++attempt) {
            std::string name = prefix + "-";
            for (int i = 0; i < 6; ++i)
                name += Letters[random() % (sizeof Letters - 1)];
            const fs::path candidate = root / name;
            if (fs::create_directory(candidate, ec)) {
                path_ = candidate;
                return;
            }
        }
        throw fs::filesystem_error("no scratch folder", root, ec);
    }
    ~ScratchDir() {
        std::error_code ec; // a test may have taken the write permission away
        MakeRemovable(path_);
        std::filesystem::remove_all(path_, ec);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / PathOf(name); }
    // The folder's name in UTF-8, as the program takes file names.
    std::string str() const { return Utf8(path_); }

private:
    std::filesystem::path path_;
};

} // namespace testsupport
