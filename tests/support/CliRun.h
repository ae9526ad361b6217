// Runs the built zuv-cli as a user would, with its standard output and error sent to files: on POSIX
// systems in the C.UTF-8 locale (decimal point "."), on Windows with the user's own settings.
#pragma once

#ifndef _WIN32
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "support/Files.h"

namespace testsupport {

struct CliResult {
    int Status = -1; // exit status; 128 + signal number when a signal ended it
    std::string Out;
    std::string Err;
};

#ifndef _WIN32

using CliProcess = pid_t; // > 0 when started

// Starts the program with the file actions given (and destroys them); -1 when it could not be started.
inline pid_t SpawnCliWith(const std::string& program, const std::vector<std::string>& args,
                          posix_spawn_file_actions_t& actions) {
    std::vector<std::string> argStrings{program};
    argStrings.insert(argStrings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : argStrings)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    std::string locale = "LC_ALL=C.UTF-8";
    char* envp[] = {locale.data(), nullptr};
    pid_t pid = -1;
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// Starts the program with standard output and error going to the files; -1 when it could not be started.
inline pid_t SpawnCli(const std::string& program, const std::vector<std::string>& args,
                      const std::filesystem::path& out, const std::filesystem::path& err) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    return SpawnCliWith(program, args, actions);
}

inline int WaitCli(pid_t pid) {
    int status = 0;
    if (pid <= 0 || ::waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

#else

// The process handle's value; 0 when it could not be started.
using CliProcess = std::uintptr_t;

// Starts the program (CreateProcessW, its arguments quoted as the C runtime splits them again) with
// standard input from NUL and standard output and error going to the files, created anew.
CliProcess SpawnCli(const std::string& program, const std::vector<std::string>& args,
                    const std::filesystem::path& out, const std::filesystem::path& err);

// Waits for the end of the program and gives its exit code; -1 when it was not started. Closes the handle.
int WaitCli(CliProcess process);

// Runs the program with standard output going into a pipe that nobody reads (its reading end closed), so
// that every write to it fails; standard error is made in `io` and removed again. Out stays empty.
CliResult RunCliIntoClosedPipe(const std::string& program, const std::vector<std::string>& args,
                               const std::filesystem::path& io);

// True when the program runs under Wine rather than Windows.
bool RunningOnWine();

// Ends this process at once with the exit code given, as a killed task ends: no destructor runs, no file
// is closed by the program itself.
[[noreturn]] void KillThisProcess(unsigned exitCode);

// Ends the program at once with the exit code given (TerminateProcess), as a power cut or a killed task
// would; the handle stays for WaitCli.
void KillCli(CliProcess process, unsigned exitCode);

#endif

// Runs the program to its end; its output files are made in `io` and removed again.
inline CliResult RunCli(const std::string& program, const std::vector<std::string>& args,
                        const std::filesystem::path& io) {
    const std::filesystem::path out = io / ".stdout", err = io / ".stderr";
    CliResult r;
    r.Status = WaitCli(SpawnCli(program, args, out, err));
    r.Out = ReadBytes(out);
    r.Err = ReadBytes(err);
    std::filesystem::remove(out);
    std::filesystem::remove(err);
    return r;
}

} // namespace testsupport
