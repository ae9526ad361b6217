// On Windows the user's data folder (AppData) is the user's own by its ACL, which a folder created in it
// inherits; what is checked here is that each name is what it seems: a folder a folder, a file a file,
// neither a link (a reparse point) nor a device or pipe.
#include "platform/OwnFiles.h"

#include <filesystem>

#include "platform/System.h"
#include "platform/windows/Windows.h"

namespace platform::own {
namespace {

using win::Handle;
using win::Wide;

// Gives the reason a name is no ordinary file, or an empty string when it is one. The order
// counts: a link to a folder carries both bits (0x400 and 0x10, together 0x410) and must be told
// as a link, not as a folder.
std::string What(DWORD attributes) {
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) return "szimbolikus hivatkozás";
    if (attributes & FILE_ATTRIBUTE_DEVICE) return "eszköz";
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) return "mappa";
    return {};
}

} // namespace

// Empty means the folder stands ready, otherwise the text says what is wrong. The outcome of
// create_directories is left unread in ec, because the attributes asked for afterwards decide
// alike for a new folder and one that was there already.
std::string PrepareFolder(const std::string& path) {
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(Wide(path)), ec);
    const DWORD attributes = ::GetFileAttributesW(Wide(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return "a mappa nem hozható létre: " + ErrorText(static_cast<int>(::GetLastError()));
    // The attributes are those of the link itself, not of its target, so a link is refused here
    // even when it leads to a real folder. It has to come before the folder test, which such a
    // link would pass.
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT)
        return "ezen a néven szimbolikus hivatkozás áll, nem mappa";
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) return "ezen a néven fájl áll, nem mappa";
    return {};
}

Entry Inspect(const std::string& path) {
    const std::wstring wide = Wide(path);
    if (win::IsPipeName(wide)) return {Kind::Other, "csővezeték"};
    const DWORD attributes = ::GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = ::GetLastError();
        // A missing folder on the way counts as a missing file too. Other errors, such as a denied
        // access, give Other with the system's text, so that a file which cannot be looked at is
        // not taken for an absent one.
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return {Kind::Missing, {}};
        return {Kind::Other, ErrorText(static_cast<int>(error))};
    }
    std::string why = What(attributes);
    if (why.empty()) return {Kind::OwnFile, {}};
    return {Kind::Other, std::move(why)};
}

std::optional<std::string> Read(const std::string& path, std::size_t limit, std::string* why) {
    // Every failure leaves through here: the reason is stored only if the caller passed a place
    // for it.
    const auto fail = [why](std::string reason) -> std::optional<std::string> {
        if (why != nullptr) *why = std::move(reason);
        return std::nullopt;
    };
    const Entry entry = Inspect(path);
    if (entry.Is != Kind::OwnFile) return fail(entry.Is == Kind::Missing ? "nincs ilyen fájl" : entry.Why);
    // Inspect looked at the name, and the name may have changed since: with
    // FILE_FLAG_OPEN_REPARSE_POINT a link put there meanwhile is opened itself, not followed. Full
    // sharing lets others write, rename or delete the file during the read.
    const Handle file(::CreateFileW(Wide(path).c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!file.valid()) return fail(ErrorText(static_cast<int>(::GetLastError())));
    if (::GetFileType(file.get()) != FILE_TYPE_DISK) return fail("nem fájl");
    // The whole limit is allocated at once, so it is a cost in memory too. A longer file is cut
    // without an error: with a limit of 4096, a file of 5000 bytes gives its first 4096.
    std::string bytes(limit, '\0');
    std::size_t size = 0;
    while (size < limit) {
        DWORD n = 0;
        if (!::ReadFile(file.get(), bytes.data() + size, static_cast<DWORD>(limit - size), &n, nullptr))
            return fail(ErrorText(static_cast<int>(::GetLastError())));
        if (n == 0) break;
        size += n;
    }
    bytes.resize(size);
    return bytes;
}

// Makes an empty file and closes it; returns 0 or the Windows error code. CREATE_NEW fails when
// the name is taken, so an existing file is never emptied or taken over.
int CreatePrivate(const std::string& path) {
    const Handle file(::CreateFileW(Wide(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL, nullptr));
    return file.valid() ? 0 : static_cast<int>(::GetLastError());
}

std::string WriteProblem(const std::string& folder) {
    // The process id keeps programs running side by side off each other's probe. A probe left by
    // an earlier process of the same id would make CREATE_NEW fail, hence the deletion first.
    const std::wstring probe = Wide(folder) + L"\\.zuv-probe-" + std::to_wstring(::GetCurrentProcessId());
    ::DeleteFileW(probe.c_str());
    Handle file(
        ::CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_HIDDEN, nullptr));
    if (!file.valid()) return ErrorText(static_cast<int>(::GetLastError()));
    // Real bytes are written and flushed, because a full or failing disk may still let an empty
    // file be created.
    const std::string block(8192, 'x');
    DWORD written = 0;
    DWORD error = 0;
    if (!::WriteFile(file.get(), block.data(), static_cast<DWORD>(block.size()), &written, nullptr) ||
        !::FlushFileBuffers(file.get()))
        error = ::GetLastError();
    // The error is already saved, as closing and deleting may overwrite the last error. The handle
    // must be closed first: it was opened without sharing, and the deletion would fail while it is
    // open.
    file.reset();
    ::DeleteFileW(probe.c_str());
    return error == 0 ? std::string() : ErrorText(static_cast<int>(error));
}

} // namespace platform::own
