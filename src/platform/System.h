// The operating system's pieces that the programs use besides reading and writing files. Each has a POSIX
// and a Windows implementation (src/platform/posix, src/platform/windows), chosen at build time. File
// names are UTF-8 everywhere in the program; the Windows side converts them to UTF-16 at every call.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace platform {

// The folder of the running program's executable, ending in the path separator; "./" when unknown.
std::string ExecutableFolder();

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

} // namespace platform
