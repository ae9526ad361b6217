// Text files read byte for byte: the whole file into memory, then into lines. No code page is applied
// here; callers convert what they take from a line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The whole content of the file. Throws FileError (platform/AtomicFile.h) with a message naming the file
// and the system's reason when it cannot be opened or read.
std::string ReadFileBytes(const std::string& path);

// Splits at CR LF, a lone CR or a lone LF. A line end closes its line, so a final line end adds no empty
// line; a last line without one is kept. Every other byte, NUL included, belongs to its line. The lines
// are views into `bytes`, which must outlive them.
std::vector<std::string_view> SplitLines(std::string_view bytes);

} // namespace platform
