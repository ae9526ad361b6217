/*
 * Splits a byte buffer into line views and words the refusal of an oversized input file.
 */
#include "platform/TextFile.h"

#include "platform/FileParts.h"

namespace platform {

std::string atomic::TooLargeMessage(const std::string& path) {
    return "Nem olvasható be a fájl: " + path + ": nagyobb, mint " +
           std::to_string(MaxInputFileSize / (1024 * 1024)) +
           " MB, pedig a legnagyobb valódi jelentés is csak néhány MB";
}

std::vector<std::string_view> SplitLines(std::string_view bytes) {
    std::vector<std::string_view> lines;
    // Counts line-end bytes plus one, an upper bound that lets the vector allocate once: "a\r\nb"
    // reserves 3 and yields 2.
    std::size_t ends = 1;
    for (const char c : bytes)
        ends += c == '\n' || c == '\r';
    lines.reserve(ends);
    std::size_t start = 0;
    const std::size_t size = bytes.size();
    for (std::size_t i = 0; i < size; ++i) {
        const char c = bytes[i];
        if (c != '\r' && c != '\n') continue;
        lines.emplace_back(bytes.substr(start, i - start));
        // Without this skip, the LF of a CR LF pair would add an empty line.
        if (c == '\r' && i + 1 < size && bytes[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (start < size) lines.emplace_back(bytes.substr(start));
    return lines;
}

} // namespace platform
