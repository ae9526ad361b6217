// One report file, two copies of the program: the second opener is told who has the file and since when;
// read-only never saves over it; a lock left by a program that was killed does not block; a save after the
// other program's save asks first, and cancelled leaves the other program's bytes as they are.
//
// Two real processes: this test program runs itself as the other program (ChildProgram), which loads the
// file, may change and save it, and waits to be told to close or to be killed.
//
// The folder is a local one, or a network share: tests/share/run-on-sshfs.sh serves a folder through a
// local sshd, mounts it twice with sshfs (two computers' views of one share) and runs these tests with
// ZUV_TEST_SHARE_FOLDER naming the first mount and ZUV_TEST_SHARE_OTHER the second, which the other
// program uses.
#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QWindow>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include "CommandsFixture.h"
#include "platform/ReportLock.h"
#include "support/Files.h"

using namespace commandstest;
namespace fs = std::filesystem;

namespace {

constexpr char ChildRoleVariable[] = "ZUV_TEST_SHARED_ROLE";
constexpr char ChildFileVariable[] = "ZUV_TEST_SHARED_FILE";

std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::string(value) : std::string();
}

// The other program: this test program again, in one of the roles of ChildProgram.
class OtherProgram {
public:
    OtherProgram(const std::string& role, const std::string& file) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(ChildRoleVariable, QString::fromStdString(role));
        env.insert(ChildFileVariable, QString::fromStdString(file));
        env.insert("QT_QPA_PLATFORM", "offscreen");
        process_.setProcessEnvironment(env);
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=SharedFile.ChildProgram"});
        EXPECT_TRUE(process_.waitForStarted(-1));
        process = process_.processId();
    }
    ~OtherProgram() {
        if (process_.state() != QProcess::NotRunning) Kill();
    }
    // Until the program says `word` (it has done its part).
    void WaitFor(const char* word) {
        while (!told_.contains(word) && process_.waitForReadyRead(-1))
            told_ += process_.readAllStandardOutput();
        ASSERT_TRUE(told_.contains(word)) << told_.toStdString();
    }
    // Closes it as its user does; its test passes.
    void Close() {
        process_.write("\n");
        process_.closeWriteChannel();
        ASSERT_TRUE(process_.waitForFinished(-1));
        told_ += process_.readAllStandardOutput();
        EXPECT_EQ(process_.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process_.exitCode(), 0) << told_.toStdString();
    }
    // SIGKILL; TerminateProcess on Windows. What the killed program left in its scratch folder goes.
    void Kill() {
        process_.kill();
        process_.waitForFinished(-1);
        Commands::RemoveFolder(Commands::FolderOf(process, "ChildProgram"));
    }

private:
    long long process = 0;
    QProcess process_;
    QByteArray told_;
};

class SharedFile : public Commands {
protected:
    SharedFile() {
        const std::string share = Environment("ZUV_TEST_SHARE_FOLDER");
        const std::string name = std::string("kozos-") + std::to_string(QCoreApplication::applicationPid()) +
                                 "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
        folder_ = share.empty() ? dir / "kozos" : fs::path(share) / name;
        const std::string other = Environment("ZUV_TEST_SHARE_OTHER");
        otherFolder_ = other.empty() ? folder_ : fs::path(other) / name;
        const std::string served = Environment("ZUV_TEST_SHARE_SERVED");
        if (!served.empty()) servedFolder_ = fs::path(served) / name;
        fs::create_directories(folder_);
    }
    ~SharedFile() override {
        std::error_code ec;
        fs::remove_all(folder_, ec);
    }

    // The sample report in the shared folder, as this program sees it and as the other one does.
    std::string Report() {
        const fs::path file = folder_ / "minta.xml";
        if (!fs::exists(file)) fs::copy_file(fs::path(ZUV_SOURCE_DIR) / "examples" / "minta.xml", file);
        return file.string();
    }
    std::string OthersView(const std::string& file) const {
        return (otherFolder_ / fs::path(file).filename()).string();
    }
    std::string InFolder(const std::string& name) const { return (folder_ / name).string(); }
    // The two programs see the share through separate mounts, as two computers do.
    bool SeparateViews() const { return otherFolder_ != folder_; }
    // Where the test itself looks at a file: in the served folder when there is a share (a mount may show
    // what it has cached), else the file itself.
    std::string Served(const std::string& path) const {
        return servedFolder_.empty() ? path : (servedFolder_ / fs::path(path).filename()).string();
    }
    std::string ServedBytes(const std::string& path) const { return ReadBytes(Served(path)); }
    std::optional<platform::LockHolder> LockHolderOf(const std::string& file) const {
        return platform::ParseLockText(ServedBytes(platform::LockPathOf(file)));
    }
    // The window activated anew, as when the user comes back to it from another program.
    void Reactivate() {
        QApplication::setActiveWindow(nullptr);
        Activate(main);
    }
    static std::string Caption(QWidget& window) { return window.windowHandle()->title().toStdString(); }

    // The other program's question, as the second opener sees it.
    static void ExpectToldWhoHasIt(const RecordedDialog& d, const std::string& file,
                                   const platform::LockHolder& holder) {
        const std::string since = QDateTime::fromSecsSinceEpoch(holder.Since)
                                      .toLocalTime()
                                      .toString("yyyy.MM.dd. HH:mm")
                                      .toStdString();
        EXPECT_EQ(d.Text.rfind("A(z) " + fs::path(file).filename().string() + " állományt " + since +
                                   " óta " + holder.User + " használja a(z) " + holder.Computer +
                                   " számítógépen.",
                               0),
                  0u)
            << d.Text;
        EXPECT_EQ(d.Type, TMsgDlgType::mtWarning);
        const std::vector<DialogButton> buttons = {{TMsgDlgBtn::mbYes, "Csak olvasásra", true},
                                                   {TMsgDlgBtn::mbNo, "Megnyitás így is"},
                                                   {TMsgDlgBtn::mbCancel, "Mégse"}};
        EXPECT_EQ(d.Buttons, buttons);
    }

    fs::path folder_, otherFolder_, servedFolder_;
};

// The other program. "holder": loads the file and keeps it open until told to close. "saver": loads the
// file over the first program's lock (Megnyitás így is), deletes the first doctor and saves.
TEST_F(SharedFile, ChildProgram) {
    const std::string role = Environment(ChildRoleVariable);
    const std::string file = Environment(ChildFileVariable);
    if (role.empty()) GTEST_SKIP() << "the two-program tests run this as their other program";
    Start();
    if (role == "saver") dialogs.AnswerMessage(mrNo);
    dialogs.AnswerMessage(mrOk);
    main.LoadReport(file);
    ASSERT_EQ(main.Open()->FilePath(), file);
    ASSERT_TRUE(main.Open()->HoldsLock());
    if (role == "saver") {
        ASSERT_EQ(dialogs.Log().size(), 2u);
        EXPECT_EQ(dialogs.Log()[0].Buttons[1].Caption, "Megnyitás így is");
        dialogs.AnswerMessage(mrYes);
        Click(main, "bbDelete");
        dialogs.AnswerMessage(mrOk);
        Click(main, "sbSave");
        ASSERT_FALSE(main.HasUnsavedChanges());
        std::cout << "mentve" << std::endl;
    } else {
        std::cout << "kesz" << std::endl;
    }
    std::string line;
    std::getline(std::cin, line); // until told to close, or killed
    dialogs.AnswerMessage(mrYes);
    CloseByTitleBar(main);
    EXPECT_FALSE(main.Open()->HoldsLock());
}

TEST_F(SharedFile, TheSecondProgramIsToldWhoHasTheFileAndReadOnlyNeverSavesOverIt) {
    Start();
    const std::string file = Report();
    const std::string original = ServedBytes(file);
    OtherProgram other("holder", OthersView(file));
    other.WaitFor("kesz");
    const std::optional<platform::LockHolder> holder = LockHolderOf(file);
    ASSERT_TRUE(holder);

    // Mégse: nothing is opened, the other program's lock stays.
    dialogs.AnswerMessage(mrCancel);
    main.LoadReport(file);
    ASSERT_EQ(dialogs.Log().size(), 1u);
    ExpectToldWhoHasIt(dialogs.Log()[0], file, *holder);
    EXPECT_EQ(main.lFile->text(), "-");
    EXPECT_EQ(Doctors().NrOfItems(), 0);
    EXPECT_EQ(LockHolderOf(file), holder);

    // Csak olvasásra: opened, the caption says so, the lock is still the other program's.
    dialogs.AnswerMessage(mrYes);
    dialogs.AnswerMessage(mrOk);
    main.LoadReport(file);
    EXPECT_EQ(Doctors().NrOfItems(), 3);
    EXPECT_TRUE(main.Open()->ReadOnly());
    EXPECT_EQ(Caption(main), "minta.xml (csak olvasásra) – ZUV - Kelvora");
    EXPECT_EQ(LockHolderOf(file), holder);

    // A change, then Ctrl+S: the save asks for a name, and the file itself is refused.
    dialogs.AnswerMessage(mrYes);
    Click(main, "bbDelete");
    dialogs.ClearLog();
    dialogs.AnswerSaveFile(file);
    dialogs.AnswerMessage(mrOk);
    dialogs.AnswerSaveFile(std::nullopt);
    Click(main, "sbSave");
    ASSERT_EQ(dialogs.Log().size(), 3u);
    EXPECT_EQ(dialogs.Log()[0].kind, RecordedDialog::Kind::SaveFile);
    EXPECT_EQ(dialogs.Log()[1].Text,
              "A(z) minta.xml állományt csak olvasásra nyitotta meg, ezért a jelentés nem "
              "menthető rá.\r\nVálasszon más nevet.");
    EXPECT_EQ(dialogs.Log()[2].kind, RecordedDialog::Kind::SaveFile);
    EXPECT_EQ(ServedBytes(file), original);
    EXPECT_TRUE(main.HasUnsavedChanges());

    // Under another name: written there, which is the report's file from now on, with its own lock.
    const std::string mine = InFolder("sajat.xml");
    dialogs.AnswerSaveFile(mine);
    dialogs.AnswerMessage(mrOk);
    Click(main, "sbSave");
    EXPECT_FALSE(main.HasUnsavedChanges());
    EXPECT_FALSE(main.Open()->ReadOnly());
    EXPECT_EQ(Caption(main), "sajat.xml – ZUV - Kelvora");
    EXPECT_EQ(TOpenReport::LockOf(mine).Status, platform::LockStatus::Own);
    EXPECT_EQ(ServedBytes(file), original);
    EXPECT_EQ(LockHolderOf(file), holder);

    // The other program closes: its lock goes with it.
    other.Close();
    EXPECT_FALSE(fs::exists(Served(platform::LockPathOf(file))));
    EXPECT_EQ(ServedBytes(file), original);
}

TEST_F(SharedFile, TheLockOfAProgramThatWasKilledDoesNotBlock) {
    Start();
    const std::string file = Report();
    {
        OtherProgram other("holder", OthersView(file));
        other.WaitFor("kesz");
        other.Kill();
    }
    ASSERT_TRUE(fs::exists(Served(platform::LockPathOf(file)))) << "a killed program leaves its lock";
    dialogs.AnswerMessage(mrOk);
    main.LoadReport(file);
    ASSERT_EQ(dialogs.Log().size(), 1u) << "no question about a program that no longer runs";
    EXPECT_EQ(dialogs.Log()[0].Text, "A " + file + " állomány betöltése sikeresen megtörtént.");
    EXPECT_FALSE(main.Open()->ReadOnly());
    ASSERT_TRUE(LockHolderOf(file));
    EXPECT_EQ(LockHolderOf(file)->Process, platform::CurrentProcessId());
}

TEST_F(SharedFile, ASaveAfterTheOtherProgramsSaveAsksAndCancelledKeepsItsBytes) {
    Start();
    const std::string file = Report();
    const std::string original = ServedBytes(file);
    dialogs.AnswerMessage(mrOk);
    main.LoadReport(file);
    ASSERT_TRUE(main.Open()->HoldsLock());

    OtherProgram other("saver", OthersView(file));
    other.WaitFor("mentve");
    const std::string theirs = ServedBytes(file);
    ASSERT_NE(theirs, original);
    EXPECT_EQ(theirs.find("kod=\"51234\""), std::string::npos)
        << "the other program deleted the first doctor";

    if (!SeparateViews()) {
        // Nothing changed here yet: the window offers the new content, once (told by the file system, or
        // seen when the window is activated). Through another mount of a share the window may learn of it
        // only when the mount's cached file attributes expire; the save reads the file in any case.
        dialogs.AnswerMessage(mrNo);
        QCoreApplication::processEvents();
        Reactivate();
        ASSERT_EQ(dialogs.Log().size(), 2u);
        EXPECT_EQ(dialogs.Log()[1].Text, "A(z) minta.xml állományt a betöltése óta egy másik program vagy "
                                         "felhasználó módosította.\r\nBetölti az új tartalmát?");
        Reactivate();
        EXPECT_EQ(dialogs.Log().size(), 2u);
    }

    // A change here, then Ctrl+S: the question, and Mégse writes nothing.
    Type(main, "eUKAKod", "K043");
    dialogs.ClearLog();
    dialogs.AnswerMessage(mrCancel);
    Click(main, "sbSave");
    ASSERT_EQ(dialogs.Log().size(), 1u);
    EXPECT_EQ(dialogs.Log()[0].Text,
              "A fájlt a betöltése óta egy másik program vagy felhasználó módosította.");
    EXPECT_EQ(dialogs.Log()[0].Type, TMsgDlgType::mtWarning);
    const std::vector<DialogButton> buttons = {{TMsgDlgBtn::mbYes, "Felülírás"},
                                               {TMsgDlgBtn::mbNo, "Mentés más néven"},
                                               {TMsgDlgBtn::mbCancel, "Mégse", true}};
    EXPECT_EQ(dialogs.Log()[0].Buttons, buttons);
    EXPECT_EQ(ServedBytes(file), theirs);
    EXPECT_TRUE(main.HasUnsavedChanges());

    // Under another name: the other program's file keeps its bytes.
    const std::string mine = InFolder("sajat.xml");
    dialogs.AnswerMessage(mrNo);
    dialogs.AnswerSaveFile(mine);
    dialogs.AnswerMessage(mrOk);
    Click(main, "sbSave");
    EXPECT_FALSE(main.HasUnsavedChanges());
    EXPECT_EQ(main.lFile->text(), "sajat.xml");
    EXPECT_NE(ServedBytes(mine).find("ukakod=\"K043\""), std::string::npos);
    EXPECT_NE(ServedBytes(mine).find("kod=\"51234\""), std::string::npos);
    EXPECT_EQ(ServedBytes(file), theirs);
    other.Close();
    EXPECT_EQ(ServedBytes(file), theirs);
}

} // namespace
