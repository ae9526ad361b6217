// A folder of the user's own that holds private data (the recovery copies of reports, with the doctors'
// data): it is the user's alone, and only regular files of the user are read or written there, never
// through a link and never waiting on a pipe. Whatever else a name there is gets a reason, so that the
// caller can skip it and say why.
#pragma once

#include <optional>
#include <string>

namespace platform::own {

// Makes sure the folder exists (with its parents) as a folder of this user that nobody else may enter
// (POSIX: created 0700, and set to 0700 when it allows more). Empty when it does; otherwise why it cannot
// be used (the system's reason where a call failed: a full disk is a full disk).
std::string PrepareFolder(const std::string& path);

// What a name in such a folder is, without following a link.
enum class Kind { Missing, OwnFile, Other };
struct Entry {
    Kind Is = Kind::Missing;
    std::string Why; // for Other: what it is ("szimbolikus hivatkozás", "csővezeték", ...)
};
Entry Inspect(const std::string& path);

// The content of an own regular file, at most `limit` bytes; nothing, with the reason in `why`, for
// anything else.
std::optional<std::string> Read(const std::string& path, std::size_t limit, std::string* why = nullptr);

// Creates an empty file that only the user may read and write, where nothing has the name (a link of the
// name is not followed). 0 when created, else the system's error code.
int CreatePrivate(const std::string& path);

// Why no file can be written into the folder (a small file created, written, flushed and removed), or
// empty when one can.
std::string WriteProblem(const std::string& folder);

} // namespace platform::own
