// The Windows form of starting zuv-cli for the tests (the POSIX form is in CliRun.h).
#ifdef _WIN32

#include "support/CliRun.h"

#include <cstdio>

#include "platform/windows/Windows.h"

namespace testsupport {
namespace {

// Goes through PathOf so that the bytes are read as UTF-8 and not in the ANSI code page.
std::wstring Wide(const std::string& utf8) {
    return PathOf(utf8).wstring();
}

// One argument as CommandLineToArgvW and the C runtime read it back: quoted when it holds blanks or
// quotes, backslashes doubled only before a quote.
std::wstring Quoted(const std::wstring& arg) {
    // An empty argument is quoted too: left bare it would add nothing to the command line, and the
    // program would get one argument fewer.
    if (!arg.empty() && arg.find_first_of(L" \t\n\v\"") == std::wstring::npos) return arg;
    std::wstring out = L"\"";
    // No end condition here: the break below is the only way out, because the closing quote needs
    // to know how many backslashes end the argument.
    for (std::size_t i = 0;; ++i) {
        std::size_t backslashes = 0;
        while (i < arg.size() && arg[i] == L'\\') {
            ++backslashes;
            ++i;
        }
        if (i == arg.size()) {
            out.append(backslashes * 2, L'\\');
            break;
        }
        if (arg[i] == L'"') {
            // Twice the count gives the backslashes themselves and one more escapes the quote: \"
            // goes out as \\\".
            out.append(backslashes * 2 + 1, L'\\');
        } else {
            out.append(backslashes, L'\\');
        }
        out += arg[i];
    }
    return out + L"\"";
}

// Gives INVALID_HANDLE_VALUE when the file can't be opened, which SpawnWithHandles checks for. The
// sharing flags let others read, write or delete the file while the child holds it.
HANDLE Inheritable(const std::wstring& path, DWORD access, DWORD disposition) {
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    return ::CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                         &inherit, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// Starts the program with these standard handles (all inheritable) and closes them here.
CliProcess SpawnWithHandles(const std::string& program, const std::vector<std::string>& args, HANDLE in,
                            HANDLE o, HANDLE e) {
    std::wstring commandLine = Quoted(Wide(program));
    for (const std::string& a : args)
        commandLine += L" " + Quoted(Wide(a));
    PROCESS_INFORMATION process{};
    bool started = false;
    if (in != INVALID_HANDLE_VALUE && o != INVALID_HANDLE_VALUE && e != INVALID_HANDLE_VALUE) {
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = in;
        startup.hStdOutput = o;
        startup.hStdError = e;
        // Wine's CreateProcess fails now and then with an internal error while many processes start and
        // end at once (the kill test beside other tests); a moment later the same call succeeds.
        for (int attempt = 0; attempt < 5; ++attempt) {
            started = ::CreateProcessW(Wide(program).c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0,
                                       nullptr, nullptr, &startup, &process);
            if (started || ::GetLastError() != ERROR_INTERNAL_ERROR) break;
            ::Sleep(100);
        }
    }
    const DWORD error = ::GetLastError();
    for (const HANDLE h : {in, o, e})
        if (h != INVALID_HANDLE_VALUE) ::CloseHandle(h);
    if (!started) {
        std::fprintf(stderr, "%s could not be started (Windows error %lu)\n", program.c_str(), error);
        return 0;
    }
    ::CloseHandle(process.hThread);
    return reinterpret_cast<CliProcess>(process.hProcess);
}

} // namespace

CliProcess SpawnCli(const std::string& program, const std::vector<std::string>& args,
                    const std::filesystem::path& out, const std::filesystem::path& err) {
    return SpawnWithHandles(program, args, Inheritable(L"NUL", GENERIC_READ, OPEN_EXISTING),
                            Inheritable(out.wstring(), GENERIC_WRITE, CREATE_ALWAYS),
                            Inheritable(err.wstring(), GENERIC_WRITE, CREATE_ALWAYS));
}

CliResult RunCliIntoClosedPipe(const std::string& program, const std::vector<std::string>& args,
                               const std::filesystem::path& io) {
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE reader = INVALID_HANDLE_VALUE, writer = INVALID_HANDLE_VALUE;
    CliResult r;
    // Without a pipe the result keeps its Status of -1.
    if (!::CreatePipe(&reader, &writer, &inherit, 0)) return r;
    ::CloseHandle(reader); // nobody will read: every write to the pipe fails
    const std::filesystem::path err = io / ".stderr";
    // The reading end is inheritable as well, so it had to be closed before this start: a copy in
    // the child would keep the pipe open. SpawnWithHandles closes the writer, so it isn't closed
    // here.
    r.Status = WaitCli(SpawnWithHandles(program, args, Inheritable(L"NUL", GENERIC_READ, OPEN_EXISTING),
                                        writer, Inheritable(err.wstring(), GENERIC_WRITE, CREATE_ALWAYS)));
    r.Err = ReadBytes(err);
    std::filesystem::remove(err);
    return r;
}

int WaitCli(CliProcess process) {
    if (process == 0) return -1;
    const HANDLE h = reinterpret_cast<HANDLE>(process);
    DWORD code = 0;
    // The exit code is asked for only after the wait, since a running process reports STILL_ACTIVE
    // (259).
    const bool ok = ::WaitForSingleObject(h, INFINITE) == WAIT_OBJECT_0 && ::GetExitCodeProcess(h, &code);
    ::CloseHandle(h);
    return ok ? static_cast<int>(code) : -1;
}

bool RunningOnWine() {
    // Wine's ntdll exports wine_get_version, which the one in Windows lacks.
    const HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
    return ntdll != nullptr && ::GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

void KillThisProcess(unsigned exitCode) {
    ::TerminateProcess(::GetCurrentProcess(), exitCode);
    ::ExitProcess(exitCode); // not reached
}

void KillCli(CliProcess process, unsigned exitCode) {
    // Termination may still be under way when this returns; WaitCli waits for it and then sees
    // exitCode.
    if (process != 0) ::TerminateProcess(reinterpret_cast<HANDLE>(process), exitCode);
}

} // namespace testsupport

#endif
