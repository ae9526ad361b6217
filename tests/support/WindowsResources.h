// Windows only: the version information and the application manifest a program file carries.
#pragma once

#include "platform/windows/Windows.h"

#include <string>
#include <vector>

namespace testsupport {

// A text of the file's version information in the Hungarian Unicode block (040E04B0), in UTF-8; empty
// when the file has none.
inline std::string VersionText(const std::wstring& file, const std::wstring& name) {
    DWORD ignored = 0;
    const DWORD size = ::GetFileVersionInfoSizeW(file.c_str(), &ignored);
    if (size == 0) return {};
    std::vector<unsigned char> info(size);
    if (!::GetFileVersionInfoW(file.c_str(), 0, size, info.data())) return {};
    void* value = nullptr;
    UINT length = 0;
    const std::wstring key = L"\\StringFileInfo\\040E04B0\\" + name;
    if (!::VerQueryValueW(info.data(), key.c_str(), &value, &length) || length == 0) return {};
    std::wstring text(static_cast<const wchar_t*>(value));
    return platform::win::Utf8(text);
}

// The file's application manifest (resource 1 of type RT_MANIFEST); empty when it has none.
inline std::string ManifestOf(const std::wstring& file) {
    HMODULE module =
        ::LoadLibraryExW(file.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    if (module == nullptr) return {};
    std::string manifest;
    if (HRSRC found = ::FindResourceW(module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24))) {
        const DWORD size = ::SizeofResource(module, found);
        if (HGLOBAL loaded = ::LoadResource(module, found))
            manifest.assign(static_cast<const char*>(::LockResource(loaded)), size);
    }
    ::FreeLibrary(module);
    return manifest;
}

} // namespace testsupport
