// The lock file beside an open report, as office suites keep one: a hidden file in the report's folder,
// named after the report, that says who has the report open (user, computer, process) and since when.
// Every computer that sees the report sees it, also through a network share, where byte-range locks and
// flock do not reach reliably. It is only a notice: nothing here stops a program that does not look.
//
// The file is written complete or not at all (a temporary beside it, then a hard link or a rename that
// cannot replace; a rename over it to take it over), never through a link of the same name, and read
// without following links or waiting on a pipe.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Who holds a lock.
struct LockHolder {
    std::string User;
    std::string Computer;
    std::string MachineId; // the system's own identity of the computer; empty where it has none
    long long Process = 0;
    long long Since = 0; // seconds since 1970-01-01 00:00 UTC

    friend bool operator==(const LockHolder&, const LockHolder&) = default;
};

// This program, as of now.
LockHolder CurrentLockHolder();

// The lock file of the report: ".NAME.zuv-zar~" in the report's folder.
std::string LockPathOf(const std::string& reportPath);

// The lock file's text, and back; nothing when the text is not a complete lock.
std::string LockText(const LockHolder& holder);
std::optional<LockHolder> ParseLockText(std::string_view text);

enum class LockStatus {
    Free,       // no lock file
    Own,        // this program's own lock
    LeftBehind, // its program no longer runs on this computer, or the file is no readable lock (a lock is
                // written whole, so such a file was left by a crash or by something else)
    Held,       // another program has the report open: one running on this computer, or any on another
    Unusable, // the lock's name is taken by something that is not a file (a folder, a link, a pipe): no lock
              // can be kept there, and nothing there is touched
};

struct LockState {
    LockStatus Status = LockStatus::Free;
    LockHolder Holder; // for Own, LeftBehind (when it could be read) and Held
};

// What the lock file of the report says about `me` (this program).
LockState InspectLock(const std::string& reportPath, const LockHolder& me);

// Takes the lock of the report for `me`: creates it when there is none; replaces one of `me`, one left
// behind, or the one of `overriding` (a holder the user chose to open the report over). False when the
// lock could not be written, or another program holds it now. A folder that cannot be written keeps no
// lock: the report opens all the same.
bool TakeLock(const std::string& reportPath, const LockHolder& me,
              const std::optional<LockHolder>& overriding = std::nullopt);

// Removes the lock of the report when it is still `me`'s (another program may have taken it over).
void ReleaseLock(const std::string& reportPath, const LockHolder& me);

// ---- The operating system's pieces (src/platform/posix, src/platform/windows) ----

std::string CurrentUserName();
std::string ComputerName();
std::string MachineIdentity();
long long CurrentProcessId();
// True when a process of that number runs on this computer.
bool ProcessRuns(long long process);

namespace lockfile {

enum class Entry { Missing, File, Other };
// Reads the file at most `limit` bytes into `bytes`: a regular file, not through a link, never waiting on
// a pipe. Other: the name is something else (or cannot be opened); Missing: nothing there.
Entry Read(const std::string& path, std::string& bytes, std::size_t limit);
// Writes `bytes` as a new hidden file under that name, complete or not at all; false (and nothing
// written) when the name is taken or the folder cannot be written.
bool Create(const std::string& path, std::string_view bytes);
// Puts `bytes` in place of the file of that name in one step (the name itself is replaced, a link of that
// name too, never its target); false when it could not.
bool Replace(const std::string& path, std::string_view bytes);
// Removes the file of that name (a link itself, never its target).
void Remove(const std::string& path);

} // namespace lockfile
} // namespace platform
