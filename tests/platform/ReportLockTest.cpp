// The lock file beside an open report: its text, what it says about this program (free, its own, left
// behind by a crash, held by another program, or a name taken by something else), and taking, overriding
// and letting go of it, in a real folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/ReportLock.h"
#include "support/Files.h"

#ifdef _WIN32
#include "platform/windows/Windows.h"
#else
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

using namespace platform;
namespace fs = std::filesystem;
using testsupport::ReadBytes;
using testsupport::WriteBytes;

namespace {

// A process number that names no process (above what either system hands out).
constexpr long long NoProcess = 0x7ffffff0;

LockHolder Holder(std::string user, std::string computer, std::string machine, long long process,
                  long long since = 1714983330) {
    return {std::move(user), std::move(computer), std::move(machine), process, since};
}

TEST(ReportLock, TheTextCarriesTheHolderAndOnlyACompleteOneReadsAsALock) {
    const LockHolder kovacs = Holder("kovacs", "IRODA-3", "4f1c", 4242);
    EXPECT_EQ(LockText(kovacs), "ZUV zárolás\nfelhasznalo=kovacs\nszamitogep=IRODA-3\ngepazonosito=4f1c\n"
                                "folyamat=4242\nkezdete=1714983330\n");
    EXPECT_EQ(ParseLockText(LockText(kovacs)), kovacs);
    // No machine identity (a system without one), line breaks in a name kept to one line.
    const LockHolder plain = Holder("Kiss\nÉva", "gep", "", 7);
    EXPECT_EQ(ParseLockText(LockText(plain)), Holder("Kiss Éva", "gep", "", 7));

    struct Case {
        const char* what;
        std::string text;
    };
    const std::vector<Case> notLocks = {
        {"empty", ""},
        {"another marker", "ZUV\nfelhasznalo=a\nszamitogep=b\nfolyamat=1\nkezdete=2\n"},
        {"no user", "ZUV zárolás\nszamitogep=b\nfolyamat=1\nkezdete=2\n"},
        {"no computer", "ZUV zárolás\nfelhasznalo=a\nfolyamat=1\nkezdete=2\n"},
        {"no process", "ZUV zárolás\nfelhasznalo=a\nszamitogep=b\nkezdete=2\n"},
        {"process 0", "ZUV zárolás\nfelhasznalo=a\nszamitogep=b\nfolyamat=0\nkezdete=2\n"},
        {"process not a number", "ZUV zárolás\nfelhasznalo=a\nszamitogep=b\nfolyamat=12x\nkezdete=2\n"},
        {"no time", "ZUV zárolás\nfelhasznalo=a\nszamitogep=b\nfolyamat=1\n"},
        {"cut short", LockText(kovacs).substr(0, 40)},
    };
    for (const Case& c : notLocks)
        EXPECT_FALSE(ParseLockText(c.text)) << c.what;
    // Written on Windows with CR LF by hand: still a lock.
    EXPECT_EQ(ParseLockText("ZUV zárolás\r\nfelhasznalo=a\r\nszamitogep=b\r\nfolyamat=1\r\nkezdete=2\r\n"),
              Holder("a", "b", "", 1, 2));
}

TEST(ReportLock, TheLockIsAHiddenFileNamedAfterTheReportInItsFolder) {
    EXPECT_EQ(LockPathOf("/x/y/minta.xml"), "/x/y/.minta.xml.zuv-zar~");
    EXPECT_EQ(LockPathOf("minta.xml"), ".minta.xml.zuv-zar~");
#ifdef _WIN32
    EXPECT_EQ(LockPathOf("C:\\Jelentések\\K042.XML"), "C:\\Jelentések\\.K042.XML.zuv-zar~");
#endif
}

class ReportLockFolder : public ::testing::Test {
protected:
    std::string Report() const { return testsupport::Utf8(dir.path() / "minta.xml"); }
    fs::path LockFile() const { return testsupport::PathOf(LockPathOf(Report())); }
    void Plant(const LockHolder& holder) const { WriteBytes(LockFile(), LockText(holder)); }
    std::optional<LockHolder> Written() const { return ParseLockText(ReadBytes(LockFile())); }

    testsupport::ScratchDir dir{"zuv-lock"};
    const LockHolder me = CurrentLockHolder();
};

TEST_F(ReportLockFolder, ThisProgramTakesAFreeLockAndLetsGoOfIt) {
    EXPECT_EQ(InspectLock(Report(), me).Status, LockStatus::Free);
    ASSERT_TRUE(TakeLock(Report(), me));
    EXPECT_EQ(Written(), me);
    EXPECT_EQ(InspectLock(Report(), me).Status, LockStatus::Own);
    EXPECT_FALSE(me.User.empty());
    EXPECT_FALSE(me.Computer.empty());
    EXPECT_EQ(me.Process, CurrentProcessId());
#ifdef _WIN32
    const DWORD attributes = ::GetFileAttributesW(LockFile().c_str());
    ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES);
    EXPECT_TRUE(attributes & FILE_ATTRIBUTE_HIDDEN);
#else
    // Readable by everyone who sees the folder: the lock is there to tell the others.
    struct stat st {};
    ASSERT_EQ(::stat(LockFile().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);
#endif
    // Taken again (the same file loaded once more): still its own, nothing else beside it.
    EXPECT_TRUE(TakeLock(Report(), me));
    ReleaseLock(Report(), me);
    EXPECT_FALSE(fs::exists(LockFile()));
    EXPECT_TRUE(fs::is_empty(dir.path())) << "no temporary is left";
}

TEST_F(ReportLockFolder, WhatALockSaysAboutThisProgram) {
    LockHolder otherMachine = me;
    otherMachine.MachineId = me.MachineId + "-masik";
    otherMachine.Computer = "MASIK-GEP";
    LockHolder sameNameNoIdentity = Holder("valaki", me.Computer, "", NoProcess);
    LockHolder sameComputerDead = me;
    sameComputerDead.Process = NoProcess;
    LockHolder sameComputerRunning = me;
    sameComputerRunning.User = "masik";
    sameComputerRunning.Since = 1;
    // Another program on this computer that runs: this very one, seen as if by another process.
    LockHolder viewer = me;
    viewer.Process = NoProcess - 1;

    struct Case {
        const char* what;
        std::optional<std::string> text; // none: no lock file
        const LockHolder& inspector;
        LockStatus status;
    };
    const std::vector<Case> cases = {
        {"no lock", std::nullopt, me, LockStatus::Free},
        {"its own", LockText(me), me, LockStatus::Own},
        {"its process gone on this computer", LockText(sameComputerDead), me, LockStatus::LeftBehind},
        {"by name, its process gone", LockText(sameNameNoIdentity), me, LockStatus::LeftBehind},
        {"a program running here", LockText(sameComputerRunning), viewer, LockStatus::Held},
        {"another computer, whatever its process", LockText(otherMachine), me, LockStatus::Held},
        {"empty", std::string(), me, LockStatus::LeftBehind},
        {"not a lock", std::string("x\n"), me, LockStatus::LeftBehind},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(LockFile());
        if (c.text) WriteBytes(LockFile(), *c.text);
        const LockState state = InspectLock(Report(), c.inspector);
        EXPECT_EQ(state.Status, c.status);
        if (c.status == LockStatus::Held) {
            EXPECT_EQ(state.Holder, *ParseLockText(*c.text));
        }
    }
}

TEST_F(ReportLockFolder, ALockLeftBehindIsTakenOverAndAHeldOneOnlyWhenTheUserChoseToOverrideIt) {
    LockHolder dead = me;
    dead.Process = NoProcess;
    Plant(dead);
    EXPECT_TRUE(TakeLock(Report(), me));
    EXPECT_EQ(Written(), me);

    WriteBytes(LockFile(), "");
    EXPECT_TRUE(TakeLock(Report(), me)) << "a lock that cannot be read was left by a crash";
    EXPECT_EQ(Written(), me);

    const LockHolder other = Holder("masik", "MASIK-GEP", "mas-gep", 99);
    Plant(other);
    EXPECT_FALSE(TakeLock(Report(), me));
    EXPECT_EQ(Written(), other);
    const LockHolder someoneElse = Holder("harmadik", "MASIK-GEP", "mas-gep", 98);
    EXPECT_FALSE(TakeLock(Report(), me, someoneElse)) << "the user chose to override another holder";
    EXPECT_EQ(Written(), other);
    EXPECT_TRUE(TakeLock(Report(), me, other));
    EXPECT_EQ(Written(), me);

    // Taken over by another program meanwhile: letting go leaves that one's lock.
    Plant(other);
    ReleaseLock(Report(), me);
    EXPECT_EQ(Written(), other);
}

TEST_F(ReportLockFolder, ANameTakenByAFolderIsLeftAloneAndKeepsNoLock) {
    fs::create_directory(LockFile());
    EXPECT_EQ(InspectLock(Report(), me).Status, LockStatus::Unusable);
    EXPECT_FALSE(TakeLock(Report(), me));
    ReleaseLock(Report(), me);
    EXPECT_TRUE(fs::is_directory(LockFile()));
}

TEST_F(ReportLockFolder, ALinkOrPipeOfTheNameIsNeitherFollowedNorWaitedOn) {
#ifdef _WIN32
    GTEST_SKIP() << "no symbolic link or FIFO can be made in a folder here (Wine makes neither); a folder of "
                    "the name stands for them";
#else
    const fs::path elsewhere = dir.path() / "masik.txt";
    WriteBytes(elsewhere, "a felhasználó fájlja");
    fs::create_symlink(elsewhere, LockFile());
    EXPECT_EQ(InspectLock(Report(), me).Status, LockStatus::Unusable);
    EXPECT_FALSE(TakeLock(Report(), me));
    ReleaseLock(Report(), me);
    EXPECT_EQ(ReadBytes(elsewhere), "a felhasználó fájlja");
    EXPECT_TRUE(fs::is_symlink(LockFile()));

    fs::remove(LockFile());
    if (::mkfifo(LockFile().c_str(), 0600) != 0)
        GTEST_SKIP() << "no FIFO can be made in this folder (" << std::strerror(errno)
                     << "); the link was checked";
    EXPECT_EQ(InspectLock(Report(), me).Status, LockStatus::Unusable); // returns at once: no writer needed
    EXPECT_FALSE(TakeLock(Report(), me));
    EXPECT_TRUE(fs::is_fifo(LockFile()));
#endif
}

TEST(ReportLock, ProcessesThatRunAndThatDoNot) {
    EXPECT_TRUE(ProcessRuns(CurrentProcessId()));
    EXPECT_FALSE(ProcessRuns(NoProcess));
    EXPECT_FALSE(ProcessRuns(0));
    EXPECT_FALSE(ProcessRuns(-5));
#ifndef _WIN32
    // A child that has ended but was not waited for yet (a zombie) runs no more.
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ASSERT_GT(child, 0);
    siginfo_t info{};
    ASSERT_EQ(::waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOWAIT), 0); // ended, not reaped
    EXPECT_FALSE(ProcessRuns(child));
    int status = 0;
    ::waitpid(child, &status, 0);
#endif
}

} // namespace
