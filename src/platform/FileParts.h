// What the POSIX and Windows forms of file reading and the atomic save share: fault injection, messages
// and the names of temporaries.
#pragma once

#include <string>
#include <string_view>

namespace platform::atomic {

// The error code of an injected fault for that call, or 0.
int Injected(const char* call);

// Temporaries are named ".zuv-" + six letters or digits + this ending, which no user would choose.
constexpr char TempPrefix[] = ".zuv-";
constexpr char TempSuffix[] = ".zuv-mentes~";
constexpr std::size_t TempPrefixLength = sizeof TempPrefix - 1;
constexpr std::size_t TempSuffixLength = sizeof TempSuffix - 1;
bool IsTemporaryName(std::string_view name);

[[noreturn]] void Fail(const std::string& path, const char* what, int err);
[[noreturn]] void Refuse(const std::string& path, const std::string& reason);

// The message for an input file over MaxInputFileSize.
std::string TooLargeMessage(const std::string& path);

} // namespace platform::atomic
