// Reading a printed PDF back with the poppler tools (Debian's poppler-utils).
#pragma once

#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

namespace testsupport {

// Standard output of a poppler tool run on the file; `tail` follows the file name ("-" for pdftotext to
// write to standard output).
inline std::string Poppler(const std::string& tool, const std::filesystem::path& pdf, const std::string& tail = "") {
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

// The number of pages; -1 when the file is no PDF.
inline int PdfPages(const std::filesystem::path& pdf) {
    const std::string info = Poppler("pdfinfo", pdf);
    const auto at = info.find("Pages:");
    return at == std::string::npos ? -1 : std::stoi(info.substr(at + 6));
}

} // namespace testsupport
