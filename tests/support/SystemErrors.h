// Error codes as the platform layer reports and the write fault hook injects them (POSIX: errno values;
// Windows: Win32 error codes), and the system's text for them as the program's messages quote it.
#pragma once

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/System.h"

namespace testsupport::syserr {

#ifndef _WIN32
constexpr int NoFile = ENOENT;      // no file of that name
constexpr int NoFolder = ENOENT;    // a folder on the path is missing
constexpr int Denied = EACCES;      // no right to write
constexpr int DiskFull = ENOSPC;    // no room left
constexpr int IoFault = EIO;        // the device failed
constexpr int ReadOnlyDisk = EROFS; // a read-only medium

inline std::string Text(int code) {
    return std::strerror(code);
}
#else
constexpr int NoFile = 2;        // ERROR_FILE_NOT_FOUND
constexpr int NoFolder = 3;      // ERROR_PATH_NOT_FOUND
constexpr int Denied = 5;        // ERROR_ACCESS_DENIED
constexpr int DiskFull = 112;    // ERROR_DISK_FULL
constexpr int IoFault = 1117;    // ERROR_IO_DEVICE
constexpr int ReadOnlyDisk = 19; // ERROR_WRITE_PROTECT

inline std::string Text(int code) {
    return platform::ErrorText(code);
}
#endif

} // namespace testsupport::syserr
