// Every file the program writes is written atomically where the file system allows it: the bytes go to a
// temporary file in the target's folder, which gets the target's owner, group, mode, ACL and extended
// attributes, is flushed to the disk and renamed over the target. On any failure the previous file is
// untouched and the temporary removed.
// A symbolic link is followed only where the kernel's protected-symlinks rule would follow it (not a link
// of another user in a sticky folder that everybody may write); the link itself stays. A character device
// or FIFO is written into, never replaced; a folder, block device or socket is refused. A file with more
// than one hard link, whose owner or attributes a new file cannot get, or in a folder that cannot be
// written, is written into once the new content is complete. A target that cannot be written (read-only,
// immutable, on a read-only mount) is refused. A save holds a lock on its temporary until the rename, so a
// temporary left by a killed save is recognised by its name and lock and removed by the next successful
// save in that folder; no other file is ever removed.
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
