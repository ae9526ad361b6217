/*
 * Checks how text is split into lines and how whole files are read, using literal inputs for the
 * first and real paths for the second. Failed reads are matched on the full message, so a change
 * to its wording breaks these tests.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/AtomicFile.h"
#include "platform/System.h"
#include "platform/TextFile.h"
#include "support/Files.h"

using namespace std::string_literals;

TEST(TextFile, SplitsAtEveryKindOfLineEnd) {
    struct Case {
        std::string bytes;
        std::vector<std::string> lines;
    };
    // CR LF counts as one break but LF CR as two, so "a\r\r\nb" gives "a", "" and "b". A break at
    // the very end adds no empty line after it. The s suffix keeps the NUL bytes, which a plain
    // literal would end at.
    const Case cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\r\n", {"a"}},
        {"a\r\nb", {"a", "b"}},
        {"a\rb\nc\r\nd", {"a", "b", "c", "d"}},
        {"a\n\nb", {"a", "", "b"}},
        {"a\r\r\nb", {"a", "", "b"}},
        {"a\n\rb", {"a", "", "b"}},
        {"\r\n\r\n", {"", ""}},
        {"\n", {""}},
        {"\r", {""}},
        {"a\0b\nc\0"s, {"a\0b"s, "c\0"s}},
    };
    for (const Case& c : cases) {
        const auto views = platform::SplitLines(c.bytes);
        EXPECT_EQ(std::vector<std::string>(views.begin(), views.end()), c.lines)
            << testing::PrintToString(c.bytes);
    }
}

TEST(TextFile, ReadsEveryByteAsItIs) {
    const auto path = std::filesystem::temp_directory_path() / ("zuv-textfile-" + std::to_string(::getpid()));
    std::string bytes;
    for (int b = 0; b < 256; ++b)
        bytes += static_cast<char>(b);
    // Doubling from 256 bytes stops at 262144, so the byte pattern stays whole.
    while (bytes.size() < 200000)
        bytes += bytes; // more than one read
    // The temporary stream is closed at the end of this statement, so the bytes are flushed before
    // the read; binary mode prevents line-end translation.
    std::ofstream(path, std::ios::binary) << bytes;
    EXPECT_EQ(platform::ReadFileBytes(testsupport::Utf8(path)), bytes);
    std::filesystem::remove(path);
}

TEST(TextFile, UnreadableFileThrowsWithItsNameAndReason) {
#ifndef _WIN32
    const std::string missing = "/nonexistent-zuv-folder/x.txt";
    const std::string missingReason = std::strerror(ENOENT);
#else
    const std::string missing = "C:\\nonexistent-zuv-folder\\x.txt";
    const std::string missingReason = platform::ErrorText(3); // ERROR_PATH_NOT_FOUND
#endif
    try {
        platform::ReadFileBytes(missing);
        // FAIL returns from the test, so the folder case below runs only if this one threw.
        FAIL() << "no error";
    } catch (const platform::FileError& e) {
        EXPECT_EQ(std::string(e.what()), "Nem nyitható meg a fájl: " + missing + ": " + missingReason);
    }
    // A folder is expected to fail while being read, not when opened, hence the different message
    // prefix.
    const std::string folder = testsupport::Utf8(std::filesystem::temp_directory_path());
#ifndef _WIN32
    const std::string folderReason = std::strerror(EISDIR);
#else
    const std::string folderReason = "mappa, nem fájl";
#endif
    try {
        platform::ReadFileBytes(folder);
        FAIL() << "no error";
    } catch (const platform::FileError& e) {
        EXPECT_EQ(std::string(e.what()), "Hiba a fájl olvasása közben: " + folder + ": " + folderReason);
    }
}
