// The recovery folder trusts nothing it finds: only regular files of the user are read or written there,
// never through a link and never waiting on a pipe; anything else is skipped and said once. The folder and
// felretett/ are the user's own or not used (with the reason); a lock that cannot be read was left by a
// crash; the messages name the real cause (a full disk is a full disk).
#include <QCoreApplication>
#include <QDir>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "CommandsFixture.h"
#include "app/Recovery.h"
#include "platform/System.h"
#include "support/Files.h"

#ifndef _WIN32
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace commandstest;
namespace fs = std::filesystem;

namespace {

// Runs the program's main window over a recovery folder in the test's scratch directory, with
// unusual files, folders, owners or a full disk put in its way. LeaveCopy plays an earlier run
// that stopped without closing. StartWithRecovery then plays the next start, and whatever a test
// plants or answers has to be in place between the two. Results are read from the message list
// (Notes), the dialog log (Offered) and the folder itself (Names, Copy). The parameterized suites
// take each case as a pair of functions, one that plants an obstacle and one that checks it
// afterwards.
class RecoveryFolder : public Commands {
protected:
    // The member recovery is destroyed before the inherited main, so main has to let go of the
    // pointer first.
    ~RecoveryFolder() override { main.SetRecovery(nullptr); }

    // Gives the path alone. Tests that need the folder before anything is written there create it
    // themselves.
    std::string Folder() const { return Path("helyreallitas"); }
    fs::path In(const std::string& name) const { return fs::path(Folder()) / name; }
    // The recovery is attached before Start so that the start can look for left copies. Calls
    // queued to the main window are then delivered at once, so a test can check the offer and the
    // notes as soon as this returns.
    void StartWithRecovery() {
        main.SetRecovery(&recovery);
        Start();
        QCoreApplication::sendPostedEvents(&main, QEvent::MetaCall);
    }
    // Flush writes what is pending now instead of waiting for a timer. An empty path or a file
    // that does not exist gives nullopt, so the result also serves as a yes or no.
    std::optional<std::string> Copy() {
        recovery.Flush();
        const std::string path = recovery.CopyPath();
        if (path.empty() || !fs::exists(path)) return std::nullopt;
        return ReadBytes(path);
    }
    // A run before this one that made a copy of a changed report and stopped without closing; the copy's
    // name without its extension.
    std::string LeaveCopy() {
        // Declared before the recovery that watches it, so it is destroyed after it.
        TOpenReport report;
        TRecovery previous(Folder(), TRecoveryTiming{0, 0});
        previous.Watch(report, {});
        // The change comes after Watch, which gives Flush something unsaved to write.
        report.StoreHeader("4321", std::nullopt);
        previous.Flush();
        const fs::path copy = previous.CopyPath();
        EXPECT_TRUE(fs::exists(copy));
        // The stem is what the parts share: tests add .xml, .json or .lock to it to name the copy,
        // its record and its lock.
        return copy.stem().string();
    }
    // The notes in the message list that contain the text.
    std::size_t Notes(const std::string& text) const {
        // Counts messages, not occurrences: a line that holds the text twice adds one. Comparing
        // with 1 therefore proves both that something was told and that it was not repeated.
        std::size_t n = 0;
        for (const std::string& line : main.MessageList)
            n += line.find(text) != std::string::npos ? 1 : 0;
        return n;
    }
    // Recognises the offer by the opening words of its text, so the details after them may vary.
    bool Offered() const {
        for (const RecordedDialog& d : dialogs.Log())
            if (d.Text.starts_with("A program legutóbb nem mentett módosításokkal állt le")) return true;
        return false;
    }
    // System makes QDir list FIFOs and broken links too, and Hidden the dot files, so nothing
    // planted escapes the listing. The order by name lets tests compare with a fixed list or rely
    // on positions.
    std::vector<std::string> Names(const fs::path& folder) const {
        std::vector<std::string> names;
        for (const QString& n :
             QDir(QString::fromStdString(folder.string()))
                 .entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot,
                            QDir::Name))
            names.push_back(n.toStdString());
        return names;
    }

    // Folder() can be called here because the base class, which supplies Path, is already built.
    TRecovery recovery{Folder(), TRecoveryTiming{0, 0}};
};

// What takes the name of a copy's part, and is skipped.
struct Planted {
    const char* what;
    const char* part; // the part it replaces
    bool posixOnly;
    // Gets the name to take, already freed, and the test's scratch directory for any other file it
    // needs.
    std::function<void(const fs::path& name, const fs::path& scratch)> plant;
    // Runs after the start and after a new copy was written, with the same two paths as plant.
    std::function<void(const fs::path& name, const fs::path& scratch)> untouched;
};

class PlantedInTheFolder : public RecoveryFolder, public ::testing::WithParamInterface<Planted> {};

TEST_P(PlantedInTheFolder, IsSkippedAndToldOnceAndNeverWaitedOnOrFollowed) {
    const Planted& c = GetParam();
#ifdef _WIN32
    if (c.posixOnly)
        GTEST_SKIP()
            << "no FIFO or symbolic link can be made in a folder here (Wine makes neither); a folder of "
               "the copy's name stands for them";
#endif
    // A complete, genuine set is left first and a single part is then swapped, so a refusal can
    // come from that part alone.
    const std::string id = LeaveCopy();
    const fs::path name = In(id + c.part);
    // The name must be free: mkfifo and create_symlink fail on an existing one. Removing a part
    // that is not there is no error.
    fs::remove(name);
    c.plant(name, dir);
    StartWithRecovery(); // a pipe opened for reading would wait here for ever
    EXPECT_FALSE(Offered());
    const std::string shown = fs::path(name).filename().string();
    // The text stops at the opening bracket, leaving the reason that follows it open.
    EXPECT_EQ(Notes("A helyreállítási mappában a(z) " + shown + " nem a felhasználó közönséges fájlja ("), 1u)
        << ::testing::PrintToString(main.MessageList);
    // Asks for the left copies again after the start did: the planted part must still be refused,
    // without a second note.
    EXPECT_TRUE(recovery.TakeLeftCopies().empty());
    recovery.ReleaseLeftCopies();
    EXPECT_EQ(Notes(shown), 1u) << "told once";

    // This run's own copies go to names of their own; what was planted stays as it was.
    main.Open()->StoreHeader("1111", std::nullopt);
    ASSERT_TRUE(Copy());
    EXPECT_NE(fs::path(recovery.CopyPath()).stem().string(), id);
    c.untouched(name, dir);
    EXPECT_TRUE(dialogs.AllAnswered());
}

#ifndef _WIN32
// Mode 0600 gives the user full use of the pipe, so it is its kind and not its permissions that
// gets it skipped.
void MakeFifo(const fs::path& name, const fs::path&) {
    ASSERT_EQ(::mkfifo(name.c_str(), 0600), 0);
}
void StillFifo(const fs::path& name, const fs::path&) {
    EXPECT_TRUE(fs::is_fifo(name));
}
#else
// Stand in on Windows so that the table compiles; its posixOnly cases are skipped before these
// would be called.
void MakeFifo(const fs::path&, const fs::path&) {}
void StillFifo(const fs::path&, const fs::path&) {}
#endif

INSTANTIATE_TEST_SUITE_P(
    Recovery, PlantedInTheFolder,
    ::testing::Values(Planted{"a FIFO as the record", ".json", true, MakeFifo, StillFifo},
                      Planted{"a FIFO as the lock", ".lock", true, MakeFifo, StillFifo},
                      Planted{"a link to a file of the user as the copy", ".xml", true,
                              [](const fs::path& name, const fs::path& scratch) {
                                  // The target lies outside the recovery folder, so reading or
                                  // writing through the link would reach a file that is none of
                                  // the program's.
                                  testsupport::WriteBytes(scratch / "sajat.txt", "a felhasználó fájlja");
                                  fs::create_symlink(scratch / "sajat.txt", name);
                              },
                              [](const fs::path& name, const fs::path& scratch) {
                                  // is_symlink looks at the link itself; the target's unchanged
                                  // bytes show that nothing was written through it.
                                  EXPECT_TRUE(fs::is_symlink(name));
                                  EXPECT_EQ(ReadBytes(scratch / "sajat.txt"), "a felhasználó fájlja");
                              }},
                      Planted{"a folder as the copy", ".xml", false,
                              [](const fs::path& name, const fs::path&) { fs::create_directory(name); },
                              [](const fs::path& name, const fs::path&) {
                                  EXPECT_TRUE(fs::is_directory(name));
                              }}),
    [](const ::testing::TestParamInfo<Planted>& info) { return std::to_string(info.index); });

// felretett/ that cannot take the copies: the copy the user declines is kept aside in the folder itself,
// the reason told, and no start offers it again.
struct AsideFolder {
    const char* what;
    bool posixOnly;
    // Runs after LeaveCopy, which has made the recovery folder that aside lies in.
    std::function<void(const fs::path& aside, const fs::path& scratch)> make;
    std::function<void(const fs::path& aside, const fs::path& scratch)> untouched;
};

class UnusableAside : public RecoveryFolder, public ::testing::WithParamInterface<AsideFolder> {};

TEST_P(UnusableAside, KeepsTheDeclinedCopyInTheFolderUnderItsDate) {
    const AsideFolder& c = GetParam();
#ifdef _WIN32
    if (c.posixOnly) GTEST_SKIP() << "no symbolic link can be made here (Wine makes none)";
#endif
    LeaveCopy();
    const fs::path aside = In("felretett");
    c.make(aside, dir);
    // Queued before the start, because the offer is made and answered while StartWithRecovery
    // runs.
    dialogs.AnswerMessage(mrNo);
    StartWithRecovery();
    ASSERT_TRUE(Offered());
    std::vector<std::string> kept;
    for (const std::string& n : Names(Folder()))
        if (n.starts_with("felretett-")) kept.push_back(n);
    // The hyphen in the prefix keeps felretett itself out of the count. By name order .json comes
    // before .xml, so kept[0] is the record and kept[1] the copy.
    ASSERT_EQ(kept.size(), 2u) << ::testing::PrintToString(Names(Folder())); // the copy and its record
    EXPECT_TRUE(kept[0].ends_with(".json") && kept[1].ends_with(".xml")) << ::testing::PrintToString(kept);
    EXPECT_EQ(Notes("nem használható a félretett másolatoknak"), 1u)
        << ::testing::PrintToString(main.MessageList);
    EXPECT_EQ(Notes(QDir::toNativeSeparators(QString::fromStdString((In(kept[1])).string())).toStdString()),
              1u);
    c.untouched(aside, dir);
    // Declined is declined: the next start offers nothing.
    TRecovery next(Folder());
    // A second recovery over the same folder plays the next start; the files renamed to
    // felretett-... must not count as left copies.
    EXPECT_TRUE(next.TakeLeftCopies().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Recovery, UnusableAside,
    ::testing::Values(AsideFolder{
                          "a file", false,
                          [](const fs::path& aside, const fs::path&) { testsupport::WriteBytes(aside, "x"); },
                          [](const fs::path& aside, const fs::path&) { EXPECT_EQ(ReadBytes(aside), "x"); }},
                      AsideFolder{"a link to a folder of the user's files named like set-aside copies", true,
                                  [](const fs::path& aside, const fs::path& scratch) {
                                      fs::create_directory(scratch / "iratok");
                                      // Each file holds its own name, so one that is overwritten
                                      // or swapped shows up. Their names look like set-aside
                                      // copies, so a clean-up that followed the link would take
                                      // them for its own.
                                      for (const char* n :
                                           {"2020-01-01_10-00-00.xml", "2020-01-02_10-00-00.xml",
                                            "2020-01-03_10-00-00.xml", "2020-01-04_10-00-00.xml",
                                            "2020-01-05_10-00-00.xml", "2020-01-06_10-00-00.xml"})
                                          testsupport::WriteBytes(scratch / "iratok" / n, n);
                                      fs::create_directory_symlink(scratch / "iratok", aside);
                                  },
                                  [](const fs::path&, const fs::path& scratch) {
                                      std::size_t files = 0;
                                      for (const auto& e : fs::directory_iterator(scratch / "iratok")) {
                                          EXPECT_EQ(ReadBytes(e.path()), e.path().filename().string());
                                          ++files;
                                      }
                                      // The loop above passes over a deleted file in silence; the
                                      // count catches it.
                                      EXPECT_EQ(files, 6u);
                                  }}),
    [](const ::testing::TestParamInfo<AsideFolder>& info) { return std::to_string(info.index); });

TEST_F(RecoveryFolder, ALockThatCannotBeReadWasLeftByACrash) {
    for (const char* lock : {"", "nem zár\n"}) {
        SCOPED_TRACE(lock);
        const std::string id = LeaveCopy();
        // Replaces whatever lock there is with content that names no running program, which must
        // not hold the copy back.
        testsupport::WriteBytes(In(id + ".lock"), lock);
        TRecovery start(Folder());
        const std::vector<TLeftCopy> left = start.TakeLeftCopies();
        ASSERT_EQ(left.size(), 1u) << "offered";
        EXPECT_EQ(left[0].Id, id);
        ASSERT_TRUE(start.SetAside(left[0]));
        start.ReleaseLeftCopies();
        // Copy, record and lock are all gone from the folder, so the second round again finds
        // exactly one left copy.
        EXPECT_TRUE(Names(Folder()) == std::vector<std::string>{"felretett"})
            << ::testing::PrintToString(Names(Folder()));
    }
}

TEST_F(RecoveryFolder, IsTheUsersAloneOrNotUsed) {
#ifdef _WIN32
    GTEST_SKIP() << "the user's data folder is the user's own by its ACL on Windows; POSIX modes and owners "
                    "are checked on Linux";
#else
    // The user's own folder that allows more is made the user's alone, and so are the copies in it.
    fs::create_directories(Folder());
    // Set explicitly, since the umask would otherwise narrow the mode of a new folder.
    fs::permissions(Folder(), fs::perms::all);
    StartWithRecovery();
    main.Open()->StoreHeader("1111", std::nullopt);
    ASSERT_TRUE(Copy());
    struct stat st {};
    ASSERT_EQ(::stat(Folder().c_str(), &st), 0);
    // The mask 07777 also covers the set-id and sticky bits, so the mode must be exactly 0700.
    EXPECT_EQ(st.st_mode & 07777, 0700u);
    for (const std::string& part : {recovery.CopyPath(), recovery.RecordPath()}) {
        ASSERT_EQ(::stat(part.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u) << part;
    }
    // Tightening the user's own folder is no cause for a message.
    EXPECT_TRUE(main.MessageList.empty());
#endif
}

TEST_F(RecoveryFolder, OneOfAnotherUserIsNeitherReadNorWritten) {
#ifdef _WIN32
    GTEST_SKIP() << "no folder of another owner can be made for a test here";
#else
    if (::geteuid() != 0) GTEST_SKIP() << "only root can give a folder to another user";
    const std::string planted = LeaveCopy(); // as if that user had put it there
    // With the folder open to everyone and the test running as root, no permission stops the
    // program; it has to refuse because of the owner.
    fs::permissions(Folder(), fs::perms::all);
    ASSERT_EQ(::chown(Folder().c_str(), 65534, 65534), 0);
    const std::vector<std::string> before = Names(Folder());
    StartWithRecovery();
    EXPECT_FALSE(Offered());
    EXPECT_EQ(Notes("nem használható: a mappa más felhasználóé"), 1u)
        << ::testing::PrintToString(main.MessageList);
    main.Open()->StoreHeader("1111", std::nullopt);
    EXPECT_FALSE(Copy());
    EXPECT_EQ(Notes("A nem mentett módosításokról nem készülhetett helyreállítási másolat"), 1u);
    EXPECT_EQ(Names(Folder()), before) << "nothing written there";
    struct stat st {};
    ASSERT_EQ(::stat(Folder().c_str(), &st), 0);
    // Unlike the user's own folder in the test before, this one keeps its wide mode.
    EXPECT_EQ(st.st_mode & 07777, 0777u) << "another user's folder is not changed";
    EXPECT_EQ(st.st_uid, 65534u);
    ASSERT_EQ(::chown(Folder().c_str(), 0, 0), 0);
#endif
}

TEST_F(RecoveryFolder, AFullDiskIsToldAsAFullDisk) {
#ifdef _WIN32
    GTEST_SKIP() << "no small disk can be mounted for a test on Windows";
#else
    if (::geteuid() != 0) GTEST_SKIP() << "only root can mount a small file system";
    fs::create_directories(Folder());
    // The mount hides the folder under a small file system. mode=0700 and root as its owner keep
    // the ownership rules satisfied, so that the lack of space is the one obstacle.
    if (::mount("tmpfs", Folder().c_str(), "tmpfs", 0, "size=64k,mode=0700") != 0)
        GTEST_SKIP() << "tmpfs cannot be mounted here";
    // Unmounts however the test ends. The fixture's recovery is still alive then and may hold
    // files open, so MNT_DETACH is used: a plain unmount would fail as busy.
    struct Unmount {
        std::string at;
        ~Unmount() { ::umount2(at.c_str(), MNT_DETACH); }
    } unmount{Folder()};
    // 256 KiB is four times what the 64 KiB file system holds. It has to be filled before the
    // start, so that the recovery finds no room from the beginning.
    testsupport::WriteBytes(In("tele"), std::string(256 * 1024, 'x')); // fills it to the last block
    StartWithRecovery();
    main.Open()->StoreHeader("1111", std::nullopt);
    EXPECT_FALSE(Copy());
    // Taken from the platform for ENOSPC, as the system's wording can differ between machines.
    const std::string full = platform::ErrorText(ENOSPC);
    EXPECT_EQ(Notes("mappa nem írható: " + full), 1u) << ::testing::PrintToString(main.MessageList);
#endif
}

} // namespace
