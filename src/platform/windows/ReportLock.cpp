/*
 * Reads, creates, replaces and removes a lock file, and answers who and where this process is and
 * whether another process still runs. Both ways of writing a lock take the same path: the bytes go
 * complete into a temporary file beside it, which is flushed, closed and then moved to the final
 * name. They differ only in whether that move may take the place of an existing file. The
 * functions keep no state between calls but a counter that tells temporary names apart.
 */
#include "platform/ReportLock.h"

#include <atomic>

#include "platform/windows/Windows.h"

namespace platform {
namespace {

using win::Handle;
using win::Wide;

// A complete hidden temporary beside the lock; its name, or empty when it could not be written.
std::wstring WriteTemporary(const std::string& path, std::string_view bytes) {
    // Shared by all threads of the process. The tick count moves in steps of several milliseconds,
    // so two calls may see the same value, and the counter alone then keeps their names different.
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::wstring name = Wide(path) + L"." + std::to_wstring(::GetCurrentProcessId()) + L"-" +
                                  std::to_wstring(::GetTickCount64()) + L"-" + std::to_wstring(++counter);
        Handle file(::CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED, nullptr));
        if (!file.valid()) {
            // Only a taken name is worth another try, with the next counter value; any other error
            // would come back each time.
            if (::GetLastError() == ERROR_FILE_EXISTS) continue;
            return {};
        }
        DWORD written = 0;
        // A short write counts as a failure as well. The flush puts the content on the disk before
        // the move gives it the lock's name.
        const bool ok =
            ::WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
            written == bytes.size() && ::FlushFileBuffers(file.get());
        // Opened without sharing, the file can be neither deleted here nor moved by the caller
        // until this handle is closed.
        file.reset();
        if (!ok) {
            ::DeleteFileW(name.c_str());
            return {};
        }
        return name;
    }
    return {};
}

} // namespace

std::string CurrentUserName() {
    wchar_t name[257] = {};
    DWORD size = 257;
    // The size returned here counts the closing zero, so an empty name gives 1. GetComputerNameW
    // below does not count it, which is why that test is against 0.
    if (::GetUserNameW(name, &size) && size > 1) return win::Utf8(name);
    return "ismeretlen";
}

std::string ComputerName() {
    wchar_t name[MAX_COMPUTERNAME_LENGTH + 1] = {};
    DWORD size = MAX_COMPUTERNAME_LENGTH + 1;
    if (::GetComputerNameW(name, &size) && size > 0) return win::Utf8(name);
    return "ismeretlen";
}

// The 64-bit view of the registry is named outright, so that a 32-bit and a 64-bit build read the
// same value. Empty when it cannot be read.
std::string MachineIdentity() {
    wchar_t guid[64] = {};
    DWORD size = sizeof guid;
    if (::RegGetValueW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\Cryptography", L"MachineGuid",
                       RRF_RT_REG_SZ | RRF_SUBKEY_WOW6464KEY, nullptr, guid, &size) == ERROR_SUCCESS)
        return win::Utf8(guid);
    return {};
}

long long CurrentProcessId() {
    return static_cast<long long>(::GetCurrentProcessId());
}

bool ProcessRuns(long long process) {
    // A process id has 32 bits. Without this check the cast below would cut a larger number down
    // to some other process's id: 4294967300 would become 4.
    if (process <= 0 || process > 0xffffffffLL) return false;
    const Handle handle(::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(process)));
    if (!handle.valid()) return ::GetLastError() == ERROR_ACCESS_DENIED; // there, but not ours to look at
    // Opening succeeds for an ended process too, as long as someone holds a handle to it, so the
    // exit code has to be asked.
    DWORD code = 0;
    return ::GetExitCodeProcess(handle.get(), &code) && code == STILL_ACTIVE;
}

namespace lockfile {

// The bytes count only when File is returned: a read that fails midway leaves the buffer at its
// full limit length. A file longer than the limit is cut to it and still returned as File.
Entry Read(const std::string& path, std::string& bytes, std::size_t limit) {
    bytes.clear();
    const std::wstring wide = Wide(path);
    if (win::IsPipeName(wide)) return Entry::Other;
    const DWORD attributes = ::GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = ::GetLastError();
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? Entry::Missing : Entry::Other;
    }
    if (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE))
        return Entry::Other;
    const Handle file(::CreateFileW(wide.c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!file.valid()) return Entry::Other;
    if (::GetFileType(file.get()) != FILE_TYPE_DISK) return Entry::Other;
    bytes.resize(limit);
    std::size_t size = 0;
    while (size < limit) {
        DWORD n = 0;
        if (!::ReadFile(file.get(), bytes.data() + size, static_cast<DWORD>(limit - size), &n, nullptr))
            return Entry::Other;
        if (n == 0) break;
        size += n;
    }
    bytes.resize(size);
    return Entry::File;
}

// False means either that the name was taken or that the temporary could not be written or moved;
// the caller cannot tell which from the result. The lock keeps the temporary's hidden attribute.
bool Create(const std::string& path, std::string_view bytes) {
    const std::wstring temporary = WriteTemporary(path, bytes);
    if (temporary.empty()) return false;
    // Without MOVEFILE_REPLACE_EXISTING the move fails when the name is taken: the lock appears whole, or
    // not at all.
    if (::MoveFileExW(temporary.c_str(), Wide(path).c_str(), MOVEFILE_WRITE_THROUGH)) return true;
    ::DeleteFileW(temporary.c_str());
    return false;
}

// Takes the place of whatever lock is there without looking at its content, so the caller must
// have settled beforehand that it may. If the move fails, the old lock stays as it was.
bool Replace(const std::string& path, std::string_view bytes) {
    const std::wstring temporary = WriteTemporary(path, bytes);
    if (temporary.empty()) return false;
    if (::MoveFileExW(temporary.c_str(), Wide(path).c_str(),
                      MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    ::DeleteFileW(temporary.c_str());
    return false;
}

// The outcome is not reported; a lock that is already gone is no error.
void Remove(const std::string& path) {
    ::DeleteFileW(Wide(path).c_str());
}

} // namespace lockfile
} // namespace platform
