// Reading a printed PDF back with the poppler tools (Debian's poppler-utils).
#pragma once

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

namespace testsupport {

// Standard output of a poppler tool run on the file; `tail` follows the file name ("-" for pdftotext to
// write to standard output).
inline std::string Poppler(const std::string& tool, const std::filesystem::path& pdf,
                           const std::string& tail = "") {
    const std::string command = tool + " '" + pdf.string() + "' " + tail + " 2>/dev/null";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
    std::string out;
    if (!pipe) return out;
    std::array<char, 4096> buffer;
    for (std::size_t n; (n = std::fread(buffer.data(), 1, buffer.size(), pipe.get())) > 0;)
        out.append(buffer.data(), n);
    return out;
}

// The text of the PDF, page after page.
inline std::string PdfText(const std::filesystem::path& pdf) {
    return Poppler("pdftotext", pdf, "-");
}

#ifdef _WIN32
// Under Wine the poppler tools, Linux programs, are out of the test program's reach: the page count is
// read from the PDF's page tree, the text is checked by the Linux build only.
constexpr bool PdfTextReadable = false;

inline int PdfPages(const std::filesystem::path& pdf) {
    std::ifstream in(pdf, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!bytes.starts_with("%PDF-")) return -1;
    const auto tree = bytes.find("/Type /Pages");
    const auto count = tree == std::string::npos ? tree : bytes.find("/Count ", tree);
    return count == std::string::npos ? -1 : std::stoi(bytes.substr(count + 7));
}
#else
constexpr bool PdfTextReadable = true;

// The number of pages; -1 when the file is no PDF.
inline int PdfPages(const std::filesystem::path& pdf) {
    const std::string info = Poppler("pdfinfo", pdf);
    const auto at = info.find("Pages:");
    return at == std::string::npos ? -1 : std::stoi(info.substr(at + 6));
}
#endif

} // namespace testsupport
