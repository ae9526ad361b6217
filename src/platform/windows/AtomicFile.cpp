#include "platform/AtomicFile.h"

#include <algorithm>
#include <optional>
#include <random>
#include <vector>

#include "platform/FileParts.h"
#include "platform/System.h"
#include "platform/windows/Windows.h"

#include <aclapi.h>

// The Windows form of the atomic save. The temporary is created beside the target and held open without
// delete sharing until it is complete, so a concurrent clean-up cannot take it. It takes over the replaced
// file's attributes, creation time, ACL and owner, is flushed with FlushFileBuffers and is then renamed
// over the target in one step by MoveFileExW (MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH): a save
// killed at any moment leaves the old file or the new one. A symbolic link is followed to the file it
// names (making links needs a privilege on Windows, so there is no shared sticky folder to guard). A
// console, the NUL device or a pipe is written into; a folder is refused. A file with further hard links,
// one that may be written but not replaced (no delete right, a folder that cannot be written, held open by
// another program that lets others write), or one whose owner or ACL a new file cannot be given, is
// written into once the new content is complete. A read-only file is refused.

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

// The attributes a replacing file takes over from the file it replaces.
constexpr DWORD KeptAttributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE |
                                 FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

constexpr SECURITY_INFORMATION OwnerAndGroup = OWNER_SECURITY_INFORMATION | GROUP_SECURITY_INFORMATION;

// The replaced file's owner, group and ACL (a self-relative security descriptor). Empty where the file
// system keeps none (FAT, some network shares); nullopt when the file keeps them from this user.
std::optional<std::vector<unsigned char>> SecurityOf(const std::wstring& target) {
    const SECURITY_INFORMATION what = OwnerAndGroup | DACL_SECURITY_INFORMATION;
    std::vector<unsigned char> sd;
    DWORD needed = 0;
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (::GetFileSecurityW(target.c_str(), what, sd.empty() ? nullptr : sd.data(),
                               static_cast<DWORD>(sd.size()), &needed))
            return sd;
        const DWORD err = ::GetLastError();
        if (err == ERROR_ACCESS_DENIED || err == ERROR_PRIVILEGE_NOT_HELD) return std::nullopt;
        if (err != ERROR_INSUFFICIENT_BUFFER || needed == 0) return std::vector<unsigned char>{};
        sd.resize(needed);
    }
    return std::vector<unsigned char>{};
}

bool SameSid(PSID a, PSID b) {
    return a == nullptr || (b != nullptr && ::EqualSid(a, b));
}

// Gives the temporary (open with READ_CONTROL and WRITE_DAC, in the replaced file's folder) the replaced
// file's ACL and owner. The ACL is copied as it is, with its control bits: a protected one stays
// protected, and entries the old file inherited from the folder stay marked inherited (the temporary is
// in the same folder, so they are what it would inherit itself). False when a new file cannot have them:
// the replaced file is then written into.
bool TakeOverSecurity(HANDLE h, const std::wstring& temp, std::vector<unsigned char>& sd) {
    if (sd.empty()) return true;
    const PSECURITY_DESCRIPTOR old = sd.data();
    BOOL present = FALSE, defaulted = FALSE;
    PACL dacl = nullptr;
    if (!::GetSecurityDescriptorDacl(old, &present, &dacl, &defaulted)) return false;
    if (present && !::SetKernelObjectSecurity(h, DACL_SECURITY_INFORMATION, old)) return false;

    PSID owner = nullptr, group = nullptr;
    ::GetSecurityDescriptorOwner(old, &owner, &defaulted);
    ::GetSecurityDescriptorGroup(old, &group, &defaulted);
    PSID newOwner = nullptr, newGroup = nullptr;
    PSECURITY_DESCRIPTOR created = nullptr;
    if (::GetSecurityInfo(h, SE_FILE_OBJECT, OwnerAndGroup, &newOwner, &newGroup, nullptr, nullptr,
                          &created) != ERROR_SUCCESS)
        return false;
    const bool sameOwner = SameSid(owner, newOwner), sameGroup = SameSid(group, newGroup);
    ::LocalFree(created);
    if (sameOwner && sameGroup) return true;
    // Giving a file another owner needs a right of its own (restore privilege, or that owner being a group
    // of the user's): asked for on a handle of its own, so that the save does not depend on it otherwise.
    const Handle owning(::CreateFileW(temp.c_str(), WRITE_OWNER,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                      OPEN_EXISTING, 0, nullptr));
    const SECURITY_INFORMATION what =
        (sameOwner ? 0 : OWNER_SECURITY_INFORMATION) | (sameGroup ? 0 : GROUP_SECURITY_INFORMATION);
    if (owning.valid() && ::SetKernelObjectSecurity(owning.get(), what, old)) return true;
    // Windows grants access by owner and ACL, not by the primary group: only another owner must be kept.
    return sameOwner;
}

Replace ReplaceByRename(const std::string& path, const std::wstring& target,
                        const BY_HANDLE_FILE_INFORMATION* old, std::string_view bytes) {
    const std::wstring folder = FolderOfWide(target);
    std::vector<unsigned char> security;
    if (old != nullptr) {
        std::optional<std::vector<unsigned char>> read = SecurityOf(target);
        if (!read) return Replace::InPlace; // its ACL cannot even be read: it cannot be given to a new file
        security = std::move(*read);
    }
    const DWORD attributes = old != nullptr ? old->dwFileAttributes & KeptAttributes : 0;
    std::wstring temp;
    Handle h;
    const int injected = Injected("open");
    for (int attempt = 0; !h.valid(); ++attempt) {
        temp = TemporaryName(folder);
        // No delete sharing: while this handle is open, no clean-up removes the temporary.
        h.reset(injected ? INVALID_HANDLE_VALUE
                         : ::CreateFileW(temp.c_str(), GENERIC_WRITE | READ_CONTROL | WRITE_DAC,
                                         FILE_SHARE_READ, nullptr, CREATE_NEW,
                                         attributes ? attributes : FILE_ATTRIBUTE_NORMAL, nullptr));
        if (h.valid()) break;
        const int err = ErrorOf(injected);
        if (err == ERROR_FILE_EXISTS && attempt < 100) continue;
        if (old != nullptr && err == ERROR_ACCESS_DENIED) return Replace::InPlace;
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

    if (old != nullptr) {
        if (!TakeOverSecurity(h.get(), temp, security)) return Replace::InPlace;
        // Best effort: the replaced file's creation time (a file system may keep none).
        ::SetFileTime(h.get(), &old->ftCreationTime, nullptr, nullptr);
    }
    WriteAll(h.get(), bytes, path);
    Flush(h.get(), path);
    Close(h, path);
    const int err = Injected("rename");
    if (err) Fail(path, "Nem írható fájl:", err);
    // One rename replaces the file (a single step on NTFS and under Wine); write-through returns only once
    // the new name is on the disk. No REPLACE_EXISTING for a new file: one made meanwhile is not overwritten.
    const DWORD flags = MOVEFILE_WRITE_THROUGH | (old != nullptr ? MOVEFILE_REPLACE_EXISTING : 0);
    if (!::MoveFileExW(temp.c_str(), target.c_str(), flags)) {
        const DWORD e = ::GetLastError();
        // May be written but not replaced (no delete right on it or its folder, or open in another
        // program): written into.
        if (old != nullptr && (e == ERROR_ACCESS_DENIED || e == ERROR_SHARING_VIOLATION))
            return Replace::InPlace;
        Fail(path, "Nem írható fájl:", static_cast<int>(e));
    }
    renamed = true;
    return Replace::Done;
}

} // namespace

void WriteFileAtomically(const std::string& path, std::string_view bytes) {
    // The file dialogs give "/"; not every call takes it.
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
    if (ReplaceByRename(path, target, exists ? &old : nullptr, bytes) == Replace::InPlace) {
        WriteInPlace(path, target, old, bytes);
        return;
    }
    RemoveAbandonedTemporaries(FolderOfWide(target));
}

} // namespace platform
