// The operating system's pieces that the programs use besides reading and writing files. Each has a POSIX
// and a Windows implementation (src/platform/posix, src/platform/windows), chosen at build time. File
// names are UTF-8 everywhere in the program; the Windows side converts them to UTF-16 at every call.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

namespace platform {

// A build with AddressSanitizer or LeakSanitizer (GCC defines the first macro, Clang answers
// __has_feature), whose leak check must see every record freed.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool LeakCheckedBuild = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(leak_sanitizer)
inline constexpr bool LeakCheckedBuild = true;
#else
inline constexpr bool LeakCheckedBuild = false;
#endif
#else
inline constexpr bool LeakCheckedBuild = false;
#endif

// The folder of the running program's executable, ending in the path separator; "./" when unknown.
std::string ExecutableFolder();

// The folders where installed programs live, as the system names them (Windows: Program Files, for 64-
// and 32-bit programs, and the user's own programs folder that a per-user installation uses); none
// elsewhere.
std::vector<std::string> InstalledProgramsFolders();

// The program's arguments after the program name, in UTF-8 (Windows: from the wide command line, so
// that file names outside the ANSI code page arrive whole).
std::vector<std::string> Utf8Arguments(int argc, char** argv);

// Standard output and error take bytes as they are (Windows: binary mode, so "\n" stays one byte, and a
// console shows UTF-8; a program without a console of its own writes into the one it was started from).
// Nothing to do elsewhere.
void PrepareStandardStreams();

// True when the stream is an interactive terminal or console.
bool IsTerminal(std::FILE* stream);

// True when both paths exist and name the same file (through links and other hard links too).
bool SameFile(const std::string& a, const std::string& b);

// True when the path names a character device or a pipe (written into, never replaced).
bool IsDeviceOrPipe(const std::string& path);

// True when the path names anything at all (a dangling link counts).
bool PathExists(const std::string& path);

// Renames a file over another in the same folder, replacing it in one step; false on failure.
bool RenameOver(const std::string& from, const std::string& to);

// The system's text for the error code of a failed file call (POSIX: errno; Windows: GetLastError(), in
// Hungarian where the system has that language).
std::string ErrorText(int code);

// A hint that a large buffer is about to be filled: where the system can, it backs the buffer with large
// pages (Linux: transparent huge pages), so that filling it takes a page fault every 2 MiB instead of
// every 4 KiB. Nothing else changes; where the system has no such pages, nothing happens.
void AdviseLargeBuffer(void* data, std::size_t bytes);

// While an object of this class lives, memory the program frees stays with it for reuse instead of going
// back to the system at once; when the last one ends, what is free goes back. For work that allocates and
// frees the same large buffers over and over: Qt's PDF engine takes two buffers of 10 MB for each page it
// writes, which the C library would otherwise get from the system and give back again page after page.
// (glibc; elsewhere nothing changes.) For the user-interface thread.
// Sorts the small blocks this thread's allocator was given back since the last call into its free lists.
// The C library (glibc) keeps such blocks aside and sorts them all at once when a large block is next
// allocated or freed: after the records of a report of thousands of doctors were freed, that once takes
// tens of milliseconds, on whichever thread allocates next. Called after each part of a large structure
// freed a part at a time, it keeps every part short. Nothing to do elsewhere.
void SortFreedMemory();

class KeepFreedMemory {
public:
    KeepFreedMemory();
    ~KeepFreedMemory();
    KeepFreedMemory(const KeepFreedMemory&) = delete;
    KeepFreedMemory& operator=(const KeepFreedMemory&) = delete;
};

} // namespace platform
