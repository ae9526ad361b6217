/*
 * Checks the bytes a listing turns into and how they reach the disk. Expected files are spelled
 * out byte by byte and read back in binary mode, so encoding and line ends are both compared.
 * Failures are provoked by a write hook and by a missing folder, and must surface as
 * platform::FileError.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "listing/ListingFile.h"
#include "platform/AtomicFile.h"
#include "support/Files.h"

namespace {

std::string ReadBytes(const std::filesystem::path& path) {
    // Binary mode keeps CR LF pairs as they are on Windows, where text mode would turn them into a
    // single LF.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

struct ListingFile : ::testing::Test {
    std::filesystem::path dir;
    ListingFile() {
        dir = std::filesystem::temp_directory_path() /
              ("zuv-listing-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
    }
    ~ListingFile() override {
        // The hook is global, so it is cleared here too: a test that ends early would otherwise
        // make writes in later tests fail.
        platform::SetWriteFaultHook(nullptr);
        std::filesystem::remove_all(dir);
    }
};

TEST_F(ListingFile, Windows1250WithCrLfAfterEveryLine) {
    const TStrings lines = {"Árvíztűrő tükörfúrógép", "", "Kelt.: \u2026 év", "€ → 日", "  blanks kept  "};
    // The ellipsis becomes the single byte 85 and the euro sign 80, while the arrow and the CJK
    // character have no place in Windows-1250 and turn into one question mark each. An empty line
    // still yields its CR LF.
    const std::string expected = "\xC1rv\xEDzt\xFBr\xF5 t\xFCk\xF6rf\xFAr\xF3g\xE9p\r\n"
                                 "\r\n"
                                 "Kelt.: \x85 \xE9v\r\n"
                                 "\x80 ? ?\r\n"
                                 "  blanks kept  \r\n";
    EXPECT_EQ(ListingFileBytes(lines), expected);
    EXPECT_EQ(ListingFileBytes({}), "");

    const auto file = dir / "zuv.txt";
    WriteListingFile(testsupport::Utf8(file), lines);
    EXPECT_EQ(ReadBytes(file), expected);
    WriteListingFile(testsupport::Utf8(file), {"rövidebb"}); // overwritten without a question
    EXPECT_EQ(ReadBytes(file), "r\xF6videbb\r\n");
}

TEST_F(ListingFile, FailedWriteKeepsTheOldFile) {
    const auto file = dir / "zuv.txt";
    WriteListingFile(testsupport::Utf8(file), {"régi"});
    // A non-zero return makes the named call fail with that error; 0 lets the other calls proceed.
    platform::SetWriteFaultHook(
        [](const char* call) { return std::string(call) == "write" ? testsupport::DiskFull : 0; });
    EXPECT_THROW(WriteListingFile(testsupport::Utf8(file), {"új"}), platform::FileError);
    platform::SetWriteFaultHook(nullptr);
    EXPECT_EQ(ReadBytes(file), "r\xE9gi\r\n");
    // One entry means that the failed attempt left no temporary file beside the old listing.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()),
              1);

    try {
        WriteListingFile(testsupport::Utf8(dir / "nincs" / "zuv.txt"), {"x"});
        FAIL() << "no error";
    } catch (const platform::FileError& e) {
        // The message must name the target path, so that the user can tell which file could not be
        // written.
        EXPECT_NE(std::string(e.what()).find(testsupport::Utf8(std::filesystem::path("nincs") / "zuv.txt")),
                  std::string::npos)
            << e.what();
    }
}

} // namespace
