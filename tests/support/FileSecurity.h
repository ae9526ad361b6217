// Windows only: the security of files as text, for tests that check that a save keeps it.
#pragma once

#include "platform/windows/Windows.h"

#include <sddl.h>

#include <filesystem>
#include <string>
#include <vector>

namespace testsupport {

// The user this program runs as, as an SDDL SID string.
inline std::string CurrentUserSid() {
    HANDLE token = nullptr;
    std::string sid;
    if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token)) return sid;
    DWORD needed = 0;
    ::GetTokenInformation(token, TokenUser, nullptr, 0, &needed);
    std::vector<unsigned char> user(needed);
    LPSTR text = nullptr;
    if (needed != 0 && ::GetTokenInformation(token, TokenUser, user.data(), needed, &needed) &&
        ::ConvertSidToStringSidA(reinterpret_cast<TOKEN_USER*>(user.data())->User.Sid, &text)) {
        sid = text;
        ::LocalFree(text);
    }
    ::CloseHandle(token);
    return sid;
}

// The file's attributes and its ACL as text (SDDL); "?" where they cannot be read.
inline std::string AttributesAndAcl(const std::filesystem::path& file) {
    const DWORD attributes = ::GetFileAttributesW(file.c_str());
    std::string text = std::to_string(attributes) + " ";
    DWORD needed = 0;
    ::GetFileSecurityW(file.c_str(), DACL_SECURITY_INFORMATION, nullptr, 0, &needed);
    std::vector<unsigned char> sd(needed);
    LPSTR sddl = nullptr;
    if (needed == 0 ||
        !::GetFileSecurityW(file.c_str(), DACL_SECURITY_INFORMATION, sd.data(), needed, &needed) ||
        !::ConvertSecurityDescriptorToStringSecurityDescriptorA(sd.data(), SDDL_REVISION_1,
                                                                DACL_SECURITY_INFORMATION, &sddl, nullptr))
        return text + "?";
    text += sddl;
    ::LocalFree(sddl);
    return text;
}

// Gives the file this ACL (SDDL, for example "D:P(A;;FA;;;SY)"); false when it cannot.
inline bool SetAcl(const std::filesystem::path& file, const std::string& sddl) {
    PSECURITY_DESCRIPTOR sd = nullptr;
    if (!::ConvertStringSecurityDescriptorToSecurityDescriptorA(sddl.c_str(), SDDL_REVISION_1, &sd, nullptr))
        return false;
    const bool set = ::SetFileSecurityW(file.c_str(), DACL_SECURITY_INFORMATION, sd);
    ::LocalFree(sd);
    return set;
}

} // namespace testsupport
