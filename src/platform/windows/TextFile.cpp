#include "platform/TextFile.h"

#include <algorithm>

#include "platform/AtomicFile.h"
#include "platform/FileParts.h"
#include "platform/System.h"
#include "platform/windows/Windows.h"

namespace platform {
namespace {

using atomic::TooLargeMessage;
using win::Handle;

[[noreturn]] void Fail(const char* what, const std::string& path, DWORD err) {
    throw FileError(std::string(what) + " " + path + ": " + ErrorText(static_cast<int>(err)));
}

// Opens an input file; throws unless it is a regular file within the size limit. Others may go on
// reading and writing it meanwhile, as they may on POSIX systems.
Handle OpenInput(const std::string& path) {
    Handle h(::CreateFileW(win::Wide(path).c_str(), GENERIC_READ,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                           FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!h.valid()) Fail("Nem nyitható meg a fájl:", path, ::GetLastError());
    BY_HANDLE_FILE_INFORMATION info{};
    if (::GetFileType(h.get()) != FILE_TYPE_DISK || !::GetFileInformationByHandle(h.get(), &info))
        throw FileError("Nem nyitható meg a fájl: " + path +
                        ": nem szabályos fájl (eszköz, csővezeték vagy socket), ezért nem olvasható be");
    if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        throw FileError("Hiba a fájl olvasása közben: " + path + ": mappa, nem fájl");
    const std::uint64_t size = (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    if (size > MaxInputFileSize) throw FileError(TooLargeMessage(path));
    return Handle(h.release());
}

} // namespace

void CheckInputFile(const std::string& path) {
    const Handle h = OpenInput(path);
}

std::string ReadFileBytes(const std::string& path) {
    const Handle h = OpenInput(path);
    // The size is a hint only: the file is read up to its end, at most to the limit.
    LARGE_INTEGER known{};
    std::size_t capacity = 64 * 1024;
    if (::GetFileSizeEx(h.get(), &known) && known.QuadPart > 0)
        capacity = static_cast<std::size_t>(known.QuadPart) + 1;
    std::string bytes;
    std::size_t size = 0;
    while (true) {
        if (bytes.size() - size == 0) {
            if (size > MaxInputFileSize) throw FileError(TooLargeMessage(path));
            bytes.resize(std::min<std::size_t>(std::max(capacity, bytes.size() * 2), MaxInputFileSize + 1));
        }
        DWORD n = 0;
        const DWORD want = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - size, 1u << 30));
        if (!::ReadFile(h.get(), bytes.data() + size, want, &n, nullptr))
            Fail("Hiba a fájl olvasása közben:", path, ::GetLastError());
        if (n == 0) break;
        size += n;
    }
    bytes.resize(size);
    return bytes;
}

} // namespace platform
