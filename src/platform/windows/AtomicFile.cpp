#include "platform/AtomicFile.h"

#include <algorithm>
#include <random>

#include "platform/FileParts.h"
#include "platform/System.h"
#include "platform/windows/Windows.h"

// The Windows form of the atomic save. The temporary is created beside the target and held open without
// delete sharing until it is complete, so a concurrent clean-up cannot take it; it is flushed with
// FlushFileBuffers and then put in the target's place by ReplaceFileW, which keeps the replaced file's
// attributes, ACL and streams, or by MoveFileExW with write-through when there was no file. A symbolic link
// is followed to the file it names (making links needs a privilege on Windows, so there is no shared
// sticky folder to guard). A console, the NUL device or a pipe is written into; a folder is refused. A
// file with further hard links, or one that may be written but not replaced (no delete right, a folder
// that cannot be written), is written into once the new content is complete. A read-only file is refused.

namespace platform {
namespace {

using namespace atomic;
using win::Handle;
using win::Wide;

// The error of a failed call: an injected one, or the system's.
int ErrorOf(int injected) {
    return injected ? injected : static_cast<int>(::GetLastError());
}

void WriteAll(HANDLE h, std::string_view bytes, const std::string& path) {
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const int err = Injected("write");
        DWORD n = 0;
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(left, 1u << 30));
        if (err || !::WriteFile(h, p, chunk, &n, nullptr))
            Fail(path, "Hiba a fájl írása közben:", ErrorOf(err));
        p += n;
        left -= n;
    }
}

void Flush(HANDLE h, const std::string& path) {
    const int err = Injected("fsync");
    if (err || !::FlushFileBuffers(h)) Fail(path, "Hiba a fájl lemezre írása közben:", ErrorOf(err));
}

void Close(Handle& h, const std::string& path) {
    const int err = Injected("close");
    if (err) {
        h.reset();
        Fail(path, "Hiba a fájl lezárása közben:", err);
    }
    if (!::CloseHandle(h.release())) Fail(path, "Hiba a fájl lezárása közben:", ErrorOf(0));
}

// A console, the NUL device or a pipe: written into as it is.
void WriteIntoDevice(const std::string& path, std::string_view bytes) {
    const int err = Injected("open");
    Handle h(err ? INVALID_HANDLE_VALUE
                 : ::CreateFileW(Wide(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                 nullptr, OPEN_EXISTING, 0, nullptr));
    if (!h.valid()) Fail(path, "Nem írható fájl:", ErrorOf(err));
    WriteAll(h.get(), bytes, path);
    Close(h, path);
}

// Writes the complete new content into the existing file itself. The space is reserved first, so a full
// disk is found before a byte changes.
void WriteInPlace(const std::string& path, const std::wstring& target,
                  const BY_HANDLE_FILE_INFORMATION& expected, std::string_view bytes) {
    const int err = Injected("open");
    Handle h(err ? INVALID_HANDLE_VALUE
                 : ::CreateFileW(target.c_str(), GENERIC_WRITE | GENERIC_READ, FILE_SHARE_READ, nullptr,
                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!h.valid()) Fail(path, "Nem írható fájl:", ErrorOf(err));
    BY_HANDLE_FILE_INFORMATION now{};
    if (!::GetFileInformationByHandle(h.get(), &now) || now.nFileIndexHigh != expected.nFileIndexHigh ||
        now.nFileIndexLow != expected.nFileIndexLow ||
        now.dwVolumeSerialNumber != expected.dwVolumeSerialNumber)
        Refuse(path, "a fájl mentés közben megváltozott");
    LARGE_INTEGER size{}, end{};
    ::GetFileSizeEx(h.get(), &size);
    end.QuadPart = static_cast<LONGLONG>(bytes.size());
    if (end.QuadPart > size.QuadPart &&
        (!::SetFilePointerEx(h.get(), end, nullptr, FILE_BEGIN) || !::SetEndOfFile(h.get())))
        Fail(path, "Hiba a fájl írása közben:", ErrorOf(0));
    LARGE_INTEGER zero{};
    ::SetFilePointerEx(h.get(), zero, nullptr, FILE_BEGIN);
    WriteAll(h.get(), bytes, path);
    if (!::SetEndOfFile(h.get())) Fail(path, "Hiba a fájl írása közben:", ErrorOf(0));
    Flush(h.get(), path);
    Close(h, path);
}

std::wstring TemporaryName(const std::wstring& folder) {
    static constexpr char Letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    static thread_local std::mt19937 random{std::random_device{}()};
    std::string name = TempPrefix;
    for (int i = 0; i < 6; ++i)
        name += Letters[random() % (sizeof Letters - 1)];
    name += TempSuffix;
    return folder + L"\\" + Wide(name);
}

// A temporary of this pattern that nobody holds open was left by a save that was killed: removed when it
// can be opened for deletion without sharing. Best effort: errors are ignored.
void RemoveAbandonedTemporaries(const std::wstring& folder) {
    WIN32_FIND_DATAW found{};
    const std::wstring pattern = folder + L"\\" + Wide(TempPrefix) + L"*" + Wide(TempSuffix);
    const HANDLE search = ::FindFirstFileW(pattern.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return;
    do {
        if (found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) continue;
        if (!IsTemporaryName(win::Utf8(found.cFileName))) continue;
        const Handle h(::CreateFileW((folder + L"\\" + found.cFileName).c_str(), DELETE, 0, nullptr,
                                     OPEN_EXISTING, FILE_FLAG_DELETE_ON_CLOSE | FILE_FLAG_OPEN_REPARSE_POINT,
                                     nullptr));
    } while (::FindNextFileW(search, &found));
    ::FindClose(search);
}

std::wstring FolderOfWide(const std::wstring& path) {
    const auto slash = path.find_last_of(L"\\/");
    if (slash == std::wstring::npos) return L".";
    return path.substr(0, slash == 0 || (slash == 2 && path[1] == L':') ? slash + 1 : slash);
}

// The file a symbolic link leads to; the path itself when it is none.
std::wstring FollowLinks(const std::wstring& path, HANDLE opened) {
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) return path;
    std::wstring final(MAX_PATH, L'\0');
    DWORD n = ::GetFinalPathNameByHandleW(opened, final.data(), static_cast<DWORD>(final.size()), 0);
    if (n >= final.size()) {
        final.resize(n + 1);
        n = ::GetFinalPathNameByHandleW(opened, final.data(), static_cast<DWORD>(final.size()), 0);
    }
    if (n == 0 || n >= final.size()) return path;
    final.resize(n);
    return final;
}

enum class Replace { Done, InPlace };

// The attributes a replacing file takes over from the file it replaces. ReplaceFileW keeps them itself;
// the temporary is created with them too, so that a replacement that does not (Wine's) still shows them.
constexpr DWORD KeptAttributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE |
                                 FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

Replace ReplaceByRename(const std::string& path, const std::wstring& target, bool exists, DWORD attributes,
                        std::string_view bytes) {
    const std::wstring folder = FolderOfWide(target);
    std::wstring temp;
    Handle h;
    const int injected = Injected("open");
    for (int attempt = 0; !h.valid(); ++attempt) {
        temp = TemporaryName(folder);
        // No delete sharing: while this handle is open, no clean-up removes the temporary.
        h.reset(injected ? INVALID_HANDLE_VALUE
                         : ::CreateFileW(temp.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                                         (attributes & KeptAttributes) ? (attributes & KeptAttributes)
                                                                       : FILE_ATTRIBUTE_NORMAL,
                                         nullptr));
        if (h.valid()) break;
        const int err = ErrorOf(injected);
        if (err == ERROR_FILE_EXISTS && attempt < 100) continue;
        if (exists && err == ERROR_ACCESS_DENIED) return Replace::InPlace;
        Fail(path, "Nem hozható létre a fájl:", err);
    }
    bool renamed = false;
    // On failure the temporary is closed first: it is open without delete sharing, so it cannot be
    // deleted while this handle stays.
    struct Cleanup {
        Handle& h;
        const std::wstring& temp;
        const bool& renamed;
        ~Cleanup() {
            if (renamed) return;
            h.reset();
            ::DeleteFileW(temp.c_str());
        }
    } cleanup{h, temp, renamed};

    WriteAll(h.get(), bytes, path);
    Flush(h.get(), path);
    Close(h, path);
    const int err = Injected("rename");
    if (err) Fail(path, "Nem írható fájl:", err);
    if (exists) {
        if (!::ReplaceFileW(target.c_str(), temp.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr,
                            nullptr)) {
            const DWORD e = ::GetLastError();
            // May be written but not replaced (no delete right on it or its folder): written into.
            if (e == ERROR_ACCESS_DENIED) return Replace::InPlace;
            Fail(path, "Nem írható fájl:", static_cast<int>(e));
        }
    } else if (!::MoveFileExW(temp.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH)) {
        Fail(path, "Nem írható fájl:", ErrorOf(0));
    }
    renamed = true;
    return Replace::Done;
}

} // namespace

void WriteFileAtomically(const std::string& path, std::string_view bytes) {
    // The file dialogs give "/"; not every call takes it (ReplaceFileW does not under Wine).
    std::wstring wide = Wide(path);
    std::replace(wide.begin(), wide.end(), L'/', L'\\');
    if (win::IsPipeName(wide)) {
        WriteIntoDevice(path, bytes);
        return;
    }
    // What the path names now; opened for its identity only.
    Handle probe(::CreateFileW(wide.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                               nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    BY_HANDLE_FILE_INFORMATION old{};
    const bool exists = probe.valid();
    std::wstring target = wide;
    if (exists) {
        const DWORD type = ::GetFileType(probe.get());
        if (type == FILE_TYPE_CHAR || type == FILE_TYPE_PIPE) {
            probe.reset();
            WriteIntoDevice(path, bytes);
            return;
        }
        if (type != FILE_TYPE_DISK || !::GetFileInformationByHandle(probe.get(), &old))
            Refuse(path, "nem szabályos fájl");
        if (old.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) Refuse(path, "mappa, nem fájl");
        if (old.dwFileAttributes & FILE_ATTRIBUTE_READONLY)
            Fail(path, "Nem írható fájl:", ERROR_ACCESS_DENIED);
        target = FollowLinks(wide, probe.get());
        probe.reset();
    }
    // A file with further hard links keeps its identity: it is written into.
    if (exists && old.nNumberOfLinks > 1) {
        WriteInPlace(path, target, old, bytes);
        return;
    }
    if (ReplaceByRename(path, target, exists, exists ? old.dwFileAttributes : 0, bytes) == Replace::InPlace) {
        WriteInPlace(path, target, old, bytes);
        return;
    }
    RemoveAbandonedTemporaries(FolderOfWide(target));
}

} // namespace platform
