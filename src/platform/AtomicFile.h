// Every file the program writes is written atomically: the bytes go to a temporary file in the target's
// folder, which is flushed to the disk and renamed over the target. On any failure the previous file is
// untouched and the temporary removed.
// A path that is a symbolic link replaces the file the link points to (the link stays); a target that
// cannot be written (read-only, immutable, on a read-only mount) is refused. A save holds a lock on its
// temporary until the rename, so a temporary left by a killed save is recognised and removed by the next
// successful save in that folder.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace platform {

class FileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Throws FileError with a message naming the file and the system's reason.
void WriteFileAtomically(const std::string& path, std::string_view bytes);

// Fault injection for tests: called before every system call of WriteFileAtomically with its name
// ("open", "write", "fsync", "close", "rename"); returning an errno value makes that call fail with it.
using WriteFaultHook = std::function<int(const char* call)>;
void SetWriteFaultHook(WriteFaultHook hook);

} // namespace platform
