/*
 * Carries out the platform layer's general services on Windows: text conversion, folders,
 * arguments, console streams, file identity, renaming and error texts. The program's strings are
 * UTF-8 while the system calls used here take UTF-16, so paths pass through Wide on their way in
 * and names and messages through Utf8 on their way out. Questions about what a path stands for go
 * through one helper that opens it without access to its content. The functions share no state of
 * their own, but preparing the streams changes them for the whole process.
 */
#include "platform/System.h"

#include <fcntl.h>
#include <io.h>

#include "platform/windows/Windows.h"

#include <knownfolders.h> // after windows.h, which they need
#include <shellapi.h>
#include <shlobj.h>

namespace platform {
namespace win {

// The first call measures, the second fills. Empty text returns early because the system call
// treats a length of 0 as an error. Since the length is given, no closing zero is counted: the two
// bytes of "é" give n = 1. With flags 0, invalid bytes turn into U+FFFD instead of failing the
// call.
std::wstring Wide(std::string_view utf8) {
    if (utf8.empty()) return {};
    const int n = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring out(static_cast<std::size_t>(n), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), n);
    return out;
}

std::string Utf8(std::wstring_view wide) {
    if (wide.empty()) return {};
    const int n = ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0,
                                        nullptr, nullptr);
    std::string out(static_cast<std::size_t>(n), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), out.data(), n, nullptr,
                          nullptr);
    return out;
}

} // namespace win

using win::Handle;
using win::Wide;

std::vector<std::string> InstalledProgramsFolders() {
    std::vector<std::string> folders;
    // The same folder may come up twice, as the first two ids name one folder in a 64-bit process.
    // An id the system does not know for this process is skipped.
    for (const KNOWNFOLDERID& id : {FOLDERID_ProgramFiles, FOLDERID_ProgramFilesX64, FOLDERID_ProgramFilesX86,
                                    FOLDERID_UserProgramFiles}) {
        PWSTR path = nullptr;
        // KF_FLAG_DONT_VERIFY returns the path without checking that the folder exists, so callers
        // must expect absent ones. The memory is freed after a failure too; freeing null does
        // nothing.
        if (SUCCEEDED(::SHGetKnownFolderPath(id, KF_FLAG_DONT_VERIFY, nullptr, &path)) && path != nullptr)
            folders.push_back(win::Utf8(path));
        ::CoTaskMemFree(path);
    }
    return folders;
}

std::string ExecutableFolder() {
    std::wstring buffer(MAX_PATH, L'\0');
    while (true) {
        const DWORD n = ::GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (n == 0) return "./";
        // A result as long as the buffer means the path was cut. A path of 300 characters fills
        // the first 260, the buffer grows to 520, and the next call returns 300.
        if (n < buffer.size()) {
            buffer.resize(n);
            break;
        }
        buffer.resize(buffer.size() * 2);
    }
    const auto slash = buffer.find_last_of(L"\\/");
    // The closing slash is kept, so a file name can be appended directly: C:\Tools\app.exe gives
    // C:\Tools\.
    return slash == std::wstring::npos ? "./" : win::Utf8(std::wstring_view(buffer).substr(0, slash + 1));
}

// The arguments of main are ignored: they come in the process's code page, which may lack some
// characters, while the system's own command line is UTF-16. The program's name, at index 0, is
// left out.
std::vector<std::string> Utf8Arguments(int, char**) {
    int count = 0;
    LPWSTR* wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    std::vector<std::string> args;
    for (int i = 1; i < count; ++i)
        args.push_back(win::Utf8(wide[i]));
    ::LocalFree(wide);
    return args;
}

void PrepareStandardStreams() {
    // A program without a console of its own (the desktop program) writes into the console it was
    // started from, unless its output goes elsewhere already.
    const HANDLE out = ::GetStdHandle(STD_OUTPUT_HANDLE);
    if ((out == nullptr || out == INVALID_HANDLE_VALUE) && ::AttachConsole(ATTACH_PARENT_PROCESS)) {
        std::freopen("CONOUT$", "w", stdout);
        std::freopen("CONOUT$", "w", stderr);
    }
    // In text mode each "\n" would go out as "\r\n"; binary mode lets the bytes through as they
    // are, to a console, file or pipe.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    ::SetConsoleOutputCP(CP_UTF8);
}

bool IsTerminal(std::FILE* stream) {
    return _isatty(_fileno(stream)) != 0;
}

namespace {

// Opens a path for its identity only (no access to its content, shared with everyone). A named pipe is not
// opened: that would take its connection.
Handle OpenForInfo(const std::string& path) {
    const std::wstring wide = Wide(path);
    if (win::IsPipeName(wide)) return Handle();
    // FILE_FLAG_BACKUP_SEMANTICS is what allows a folder to be opened. Links are followed, so the
    // handle stands for the target.
    return Handle(::CreateFileW(wide.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
}

} // namespace

// Compares volume and file index, not names, so two spellings of a path, two hard links, or a link
// and its target all count as the same file. Both handles stay open during the comparison. If
// either path cannot be opened, the answer is false.
bool SameFile(const std::string& a, const std::string& b) {
    const Handle first = OpenForInfo(a), second = OpenForInfo(b);
    BY_HANDLE_FILE_INFORMATION x{}, y{};
    return first.valid() && second.valid() && ::GetFileInformationByHandle(first.get(), &x) &&
           ::GetFileInformationByHandle(second.get(), &y) &&
           x.dwVolumeSerialNumber == y.dwVolumeSerialNumber && x.nFileIndexHigh == y.nFileIndexHigh &&
           x.nFileIndexLow == y.nFileIndexLow;
}

bool IsDeviceOrPipe(const std::string& path) {
    // Pipes must be told by name first, because OpenForInfo gives no handle for them. A device
    // such as NUL is opened and shows itself as FILE_TYPE_CHAR.
    if (win::IsPipeName(Wide(path))) return true;
    const Handle h = OpenForInfo(path);
    if (!h.valid()) return false;
    const DWORD type = ::GetFileType(h.get());
    return type == FILE_TYPE_CHAR || type == FILE_TYPE_PIPE;
}

// True for folders too, and for a link whose target is gone, since the link itself is asked about.
// Any error, a denied access included, gives false.
bool PathExists(const std::string& path) {
    return ::GetFileAttributesW(Wide(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Works within one volume only: without MOVEFILE_COPY_ALLOWED a move to another one fails instead
// of turning into a copy.
bool RenameOver(const std::string& from, const std::string& to) {
    return ::MoveFileExW(Wide(from).c_str(), Wide(to).c_str(),
                         MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
}

std::string ErrorText(int code) {
    const auto text = [code](DWORD language) {
        LPWSTR buffer = nullptr;
        // With FORMAT_MESSAGE_ALLOCATE_BUFFER the system allocates the text and stores its address
        // in buffer, hence the cast and the LocalFree below. Placeholders such as %1 stay in the
        // text, as there are no arguments to fill them.
        const DWORD n = ::FormatMessageW(
            FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
            nullptr, static_cast<DWORD>(code), language, reinterpret_cast<LPWSTR>(&buffer), 0, nullptr);
        std::wstring s(buffer != nullptr ? buffer : L"", n);
        if (buffer != nullptr) ::LocalFree(buffer);
        // System messages end in a full stop and a line break; without them the text fits into a
        // longer message.
        while (!s.empty() && (s.back() == L'\n' || s.back() == L'\r' || s.back() == L' ' || s.back() == L'.'))
            s.pop_back();
        return s;
    };
    // Hungarian may not be installed; language 0 then takes whatever the system finds in its own
    // order, and the bare number is the last resort.
    std::wstring s = text(MAKELANGID(LANG_HUNGARIAN, SUBLANG_DEFAULT));
    if (s.empty()) s = text(0);
    if (s.empty()) return "Windows-hiba " + std::to_string(code);
    return win::Utf8(s);
}

void AdviseLargeBuffer(void*, std::size_t) {
    // Large pages on Windows need a privilege that users do not hold; the system's own pages serve.
}

// The Windows heap gives large blocks back on its own terms; nothing to change.
void SortFreedMemory() {}

KeepFreedMemory::KeepFreedMemory() = default;
KeepFreedMemory::~KeepFreedMemory() = default;

} // namespace platform
