// Text files read byte for byte: the whole file into memory, then into lines. No code page is applied
// here; callers convert what they take from a line.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The largest file the program reads: the largest real reports are about 2 MB, so the margin is wide, and
// no input can make the program hold more than a bounded amount of memory.
constexpr std::uint64_t MaxInputFileSize = 64ull * 1024 * 1024;

// The whole content of the file. Only a regular file of at most MaxInputFileSize bytes is read: a folder,
// device, FIFO or socket is refused at once (opening a FIFO never waits for a writer). Throws FileError
// (platform/AtomicFile.h) with a message naming the file and the reason when it cannot be opened or read.
std::string ReadFileBytes(const std::string& path);
// Checks the same without reading: throws FileError unless the path names a regular file this process
// can open for reading, of at most MaxInputFileSize bytes.
void CheckInputFile(const std::string& path);

// Splits at CR LF, a lone CR or a lone LF. A line end closes its line, so a final line end adds no empty
// line; a last line without one is kept. Every other byte, NUL included, belongs to its line. The lines
// are views into `bytes`, which must outlive them.
std::vector<std::string_view> SplitLines(std::string_view bytes);

} // namespace platform
