// What the Windows implementations share: UTF-8 <-> UTF-16 and the system's error texts.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <string>
#include <string_view>

namespace platform::win {

std::wstring Wide(std::string_view utf8);
std::string Utf8(std::wstring_view wide);

// True for a named pipe's name (\\.\pipe\... or \\?\pipe\..., either slash). Such a path is never opened
// just to look at it: opening a pipe connects to the server's only free instance, and the write that
// follows would then find the pipe busy.
inline bool IsPipeName(std::wstring_view path) {
    if (path.size() < 9) return false;
    const auto slash = [](wchar_t c) { return c == L'\\' || c == L'/'; };
    const auto lower = [](wchar_t c) {
        return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c - L'A' + L'a') : c;
    };
    if (!slash(path[0]) || !slash(path[1]) || (path[2] != L'.' && path[2] != L'?') || !slash(path[3]) ||
        !slash(path[8]))
        return false;
    return lower(path[4]) == L'p' && lower(path[5]) == L'i' && lower(path[6]) == L'p' &&
           lower(path[7]) == L'e';
}

// Closes a handle when it goes out of scope.
class Handle {
public:
    explicit Handle(HANDLE h = INVALID_HANDLE_VALUE) : h_(h) {}
    ~Handle() { reset(); }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    HANDLE get() const { return h_; }
    bool valid() const { return h_ != INVALID_HANDLE_VALUE && h_ != nullptr; }
    void reset(HANDLE h = INVALID_HANDLE_VALUE) {
        if (valid()) ::CloseHandle(h_);
        h_ = h;
    }
    HANDLE release() {
        const HANDLE h = h_;
        h_ = INVALID_HANDLE_VALUE;
        return h;
    }

private:
    HANDLE h_;
};

} // namespace platform::win
