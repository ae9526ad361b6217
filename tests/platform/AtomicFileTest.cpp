/*
 * Checks that an atomic save replaces the whole content of its target, keeps the target's
 * permissions or hidden attribute, and on failure leaves the old file with nothing beside it. Each
 * test starts with an empty scratch folder, so counting its entries reveals a leftover temporary.
 * Failures are provoked through a write fault hook, which teardown clears before it removes the
 * folder.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>
#ifdef _WIN32
#include "platform/windows/Windows.h"
#endif

#include "platform/AtomicFile.h"
#include "support/Files.h"

namespace fs = std::filesystem;

namespace {

using testsupport::DiskFull;
using testsupport::Utf8;

std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

struct AtomicFile : ::testing::Test {
    // The process id keeps parallel test processes apart; tests within one process share the path,
    // so SetUp empties it first.
    fs::path dir = fs::temp_directory_path() / ("zuv-atomic-" + std::to_string(::getpid()));
    void SetUp() override {
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        platform::SetWriteFaultHook(nullptr);
        testsupport::MakeRemovable(dir);
        fs::remove_all(dir);
    }
    int EntriesIn() const { return static_cast<int>(std::distance(fs::directory_iterator(dir), {})); }
};

TEST_F(AtomicFile, WritesAndReplaces) {
    const auto target = Utf8(dir / "a.xml");
#ifndef _WIN32
    platform::WriteFileAtomically(target, "first");
    EXPECT_EQ(Slurp(target), "first");
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // The explicit length 7 carries the NUL into the string; without it the literal would end at
    // "sec".
    platform::WriteFileAtomically(target, std::string("sec\0ond", 7));
    EXPECT_EQ(Slurp(target), std::string("sec\0ond", 7));
    EXPECT_EQ(fs::status(target).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
#else
    // Windows has no mode bits: the replaced file keeps its attributes (here: hidden) instead.
    platform::WriteFileAtomically(target, "first");
    EXPECT_EQ(Slurp(target), "first");
    ASSERT_TRUE(::SetFileAttributesW(fs::path(dir / "a.xml").c_str(), FILE_ATTRIBUTE_HIDDEN));
    platform::WriteFileAtomically(target, std::string("sec\0ond", 7));
    EXPECT_EQ(Slurp(target), std::string("sec\0ond", 7));
    EXPECT_TRUE(::GetFileAttributesW(fs::path(dir / "a.xml").c_str()) & FILE_ATTRIBUTE_HIDDEN);
#endif
    EXPECT_EQ(EntriesIn(), 1);
}

TEST_F(AtomicFile, EveryFailingCallLeavesTheOldFileAndNoTemporary) {
    const auto target = Utf8(dir / "a.xml");
    platform::WriteFileAtomically(target, "old content");
    for (const char* call : {"open", "write", "fsync", "close", "rename"}) {
        // The hook returns an error for the chosen call and 0 for the others, so each round fails
        // at a different stage of the save.
        platform::SetWriteFaultHook([call](const char* c) { return std::string(c) == call ? DiskFull : 0; });
        EXPECT_THROW(platform::WriteFileAtomically(target, "new content"), platform::FileError) << call;
        EXPECT_EQ(Slurp(target), "old content") << call;
        EXPECT_EQ(EntriesIn(), 1) << call;
    }
}

TEST_F(AtomicFile, UnwritableTargets) {
    EXPECT_THROW(platform::WriteFileAtomically(Utf8(dir / "missing" / "a.xml"), "x"), platform::FileError);
    fs::create_directories(dir / "sub");
    try {
        platform::WriteFileAtomically(Utf8(dir / "sub"), "x");
        ADD_FAILURE() << "a folder was overwritten";
    } catch (const platform::FileError& e) {
        // The message must contain the target's path as UTF-8, so the user can tell which save
        // failed.
        EXPECT_NE(std::string(e.what()).find(Utf8(dir / "sub")), std::string::npos);
    }
    EXPECT_TRUE(fs::is_directory(dir / "sub"));
}

} // namespace
