// What a restored recovery copy may put over the user's file, and what a copy holds. A copy that does not
// read whole is never opened as the user's file; one whose file changed since (or is open elsewhere now)
// opens without the file; a restored report given up is set aside, never deleted. A copy also holds what
// is typed but not yet in the report: the header's typed values and the doctor window's edits, also when
// the program is killed with the doctor window open.
#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "CommandsFixture.h"
#include "app/Recovery.h"
#include "platform/ReportLock.h"
#include "support/Files.h"

using namespace commandstest;
namespace fs = std::filesystem;

namespace {

constexpr char ChildFolderVariable[] = "ZUV_TEST_RESTORE_FOLDER";
constexpr char ChildReportVariable[] = "ZUV_TEST_RESTORE_REPORT";

class Restoring : public Commands {
protected:
    ~Restoring() override { main.SetRecovery(nullptr); }

    std::string Folder() const {
        const char* child = std::getenv(ChildFolderVariable);
        return child != nullptr ? std::string(child) : Path("helyreallitas");
    }
    void StartWithRecovery() {
        main.SetRecovery(&recovery);
        Start();
        QCoreApplication::sendPostedEvents(&main, QEvent::MetaCall);
    }
    // This run's copy once every copy asked for is written, or nothing.
    std::optional<std::string> Copy() {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall); // what the windows told of typing
        recovery.Flush();
        const std::string path = recovery.CopyPath();
        if (path.empty() || !fs::exists(path)) return std::nullopt;
        return ReadBytes(path);
    }
    // A report to open, as minta.xml: the sample report, or the file `from`.
    std::string Sample(const std::string& from = {}) {
        const std::string file = Path("minta.xml");
        fs::copy_file(from.empty() ? fs::path(ZUV_SOURCE_DIR) / "examples" / "minta.xml" : fs::path(from),
                      file, fs::copy_options::overwrite_existing);
        return file;
    }
    // A run before this one that had `file` open (none: a new report), added a doctor and stopped without
    // closing: its copy and record stay. The report as the copy holds it, as a save writes it.
    std::string LeaveCopy(const std::string& file) {
        TOpenReport report;
        TStrings messages;
        if (!file.empty()) {
            EXPECT_EQ(report.Load(file, messages).Status, ReadStatus::Clean);
        }
        TRecovery previous(Folder(), TRecoveryTiming{0, 0});
        previous.Watch(report, [&] {
            return TRecoveryRecord{
                report.FileCaption(), report.FileHint(), report.DefaultNameInUse(), {}, report.Fingerprint()};
        });
        auto doctor = std::make_unique<TORVM>();
        doctor->Pecset = "55555";
        doctor->Nev = "Visszaállított Orvos";
        report.AddDoctor(std::move(doctor));
        previous.Flush();
        leftCopy_ = previous.CopyPath();
        EXPECT_TRUE(fs::exists(leftCopy_));
        const std::string saved = Path("elozo-mentes.xml");
        EXPECT_TRUE(report.Save(saved, true).Written);
        std::string bytes = ReadBytes(saved);
        fs::remove(saved);
        return bytes;
    }
    // The copies, records and locks left in the folder, and those set aside.
    std::vector<std::string> Names(const fs::path& folder) const {
        std::vector<std::string> names;
        if (!fs::is_directory(folder)) return names;
        for (const QString& n :
             QDir(QString::fromStdString(folder.string())).entryList(QDir::Files, QDir::Name))
            names.push_back(n.toStdString());
        return names;
    }
    std::vector<std::string> Copies() const {
        std::vector<std::string> copies;
        for (const std::string& n : Names(Folder()))
            if (n.ends_with(".xml")) copies.push_back(n);
        return copies;
    }
    std::vector<fs::path> AsideCopies() const {
        std::vector<fs::path> aside;
        for (const std::string& n : Names(fs::path(Folder()) / "felretett"))
            if (n.ends_with(".xml")) aside.push_back(fs::path(Folder()) / "felretett" / n);
        return aside;
    }
    static std::string Native(const std::string& path) {
        return QDir::toNativeSeparators(QString::fromStdString(path)).toStdString();
    }

    std::string leftCopy_;
    TRecovery recovery{Folder(), TRecoveryTiming{0, 0}};
};

TEST_F(Restoring, ACopyThatDoesNotReadWholeIsNeverOpenedAsTheUsersFile) {
    const std::string file = Sample();
    const std::string original = ReadBytes(file);
    LeaveCopy(file);
    const std::string whole = ReadBytes(leftCopy_);
    const std::string damaged = whole.substr(0, whole.size() / 2);
    testsupport::WriteBytes(leftCopy_, damaged);

    dialogs.AnswerMessage(mrYes);
    dialogs.AnswerMessage(mrOk);
    StartWithRecovery();
    ASSERT_EQ(dialogs.Log().size(), 2u);
    const std::string& told = dialogs.Log()[1].Text;
    EXPECT_NE(told.find("-kor készült helyreállítási másolat sérült, nem olvasható be hiánytalanul, ezért a "
                        "program nem nyitja meg a(z) minta.xml jelentésként."),
              std::string::npos)
        << told;
    // Set aside as it is, where the message says.
    ASSERT_EQ(AsideCopies().size(), 1u);
    EXPECT_EQ(ReadBytes(AsideCopies()[0]), damaged);
    EXPECT_NE(told.find("A program félretette: " + Native(AsideCopies()[0].string())), std::string::npos)
        << told;
    EXPECT_TRUE(Copies().empty());

    // The window keeps what it had: the empty report, no file; saving asks for a name.
    EXPECT_EQ(main.lFile->text(), "-");
    EXPECT_EQ(Doctors().NrOfItems(), 0);
    EXPECT_FALSE(main.HasUnsavedChanges());
    Type(main, "eUKAKod", "K042");
    dialogs.AnswerSaveFile(std::nullopt);
    Click(main, "sbSave");
    EXPECT_EQ(dialogs.Last().kind, RecordedDialog::Kind::SaveFile);
    EXPECT_EQ(ReadBytes(file), original);
}

// Since the copy was made, the file: `after` does to it what another program did.
struct FileSince {
    const char* what;
    std::function<void(const std::string& file)> after;
    std::string why; // empty: the restored report keeps its file
};

class RestoredFile : public Restoring, public ::testing::WithParamInterface<FileSince> {};

TEST_P(RestoredFile, GoesBackToItsFileOnlyWhereNothingNewerIsThere) {
    const FileSince& c = GetParam();
    const std::string file = Sample();
    const std::string restored = LeaveCopy(file);
    c.after(file);
    const std::string before = ReadBytes(file);

    dialogs.AnswerMessage(mrYes);
    if (!c.why.empty()) dialogs.AnswerMessage(mrOk);
    StartWithRecovery();
    EXPECT_EQ(Snapshot(), restored);
    EXPECT_TRUE(main.HasUnsavedChanges());
    if (c.why.empty()) {
        ASSERT_EQ(dialogs.Log().size(), 1u);
        EXPECT_EQ(main.lFile->text(), "minta.xml");
        EXPECT_TRUE(main.Open()->HoldsLock()) << "the lock of the run that stopped does not block";
        // The save goes where the user meant it to, without a question.
        dialogs.ClearLog();
        dialogs.AnswerMessage(mrOk);
        Click(main, "sbSave");
        ASSERT_EQ(dialogs.Log().size(), 1u);
        EXPECT_EQ(ReadBytes(file), restored);
    } else {
        ASSERT_EQ(dialogs.Log().size(), 2u);
        EXPECT_EQ(
            dialogs.Log()[1].Text,
            c.why +
                "\r\nEzért a visszaállított jelentés állomány nélkül nyílik meg: mentéskor új nevet kér, és "
                "nem írja felül a(z) minta.xml állományt.");
        EXPECT_EQ(main.lFile->text(), "-");
        dialogs.AnswerSaveFile(std::nullopt);
        Click(main, "sbSave");
        EXPECT_EQ(dialogs.Last().kind, RecordedDialog::Kind::SaveFile);
        EXPECT_EQ(ReadBytes(file), before);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Restore, RestoredFile,
    ::testing::Values(
        FileSince{"unchanged, its stopped run's lock left",
                  [](const std::string& file) {
                      platform::LockHolder crashed = platform::CurrentLockHolder();
                      crashed.Process = 0x7ffffff0;
                      testsupport::WriteBytes(platform::LockPathOf(file), platform::LockText(crashed));
                  },
                  ""},
        FileSince{"saved again by another program",
                  [](const std::string& file) {
                      TEuSzolgM other;
                      XmlDocument xml;
                      TStrings messages;
                      other.LoadFromXML(xml, file, messages);
                      other.Szolgaltato().Orvosok.Delete(0);
                      other.SaveToXML(xml, file, true);
                  },
                  "A(z) minta.xml állományt a másolat készítése óta egy másik program vagy felhasználó "
                  "módosította."},
        FileSince{"open in another program",
                  [](const std::string& file) {
                      const platform::LockHolder other{"masik", "MASIK-GEP", "mas-gep", 4321, 1714983330};
                      testsupport::WriteBytes(platform::LockPathOf(file), platform::LockText(other));
                  },
                  "A(z) minta.xml állományt most masik használja a(z) MASIK-GEP számítógépen."}),
    [](const ::testing::TestParamInfo<FileSince>& info) { return std::to_string(info.index); });

// After the restore, what gives the restored report up: the copy is set aside with what it holds.
struct GivingUp {
    const char* what;
    std::function<void(Restoring& test)> beforeStart; // the answers after the offer's Igen, and so on
    std::function<void(Restoring& test)> after;
    bool setAside;
};

class RestoredGivenUp : public Restoring, public ::testing::WithParamInterface<GivingUp> {
public:
    TfrmMain& Main() { return main; }
    ScriptedGuiDialogs& Dialogs() { return dialogs; }
    std::string Other() { return Sample(); }
    std::string In(const std::string& name) const { return Path(name); }
};

TEST_P(RestoredGivenUp, IsSetAsideNotDeleted) {
    const GivingUp& c = GetParam();
    LeaveCopy("");
    const std::string copy = ReadBytes(leftCopy_);
    dialogs.AnswerMessage(mrYes);
    c.beforeStart(*this);
    StartWithRecovery();
    c.after(*this);
    EXPECT_TRUE(dialogs.AllAnswered());
    Copy();
    if (c.setAside) {
        ASSERT_EQ(AsideCopies().size(), 1u);
        EXPECT_EQ(ReadBytes(AsideCopies()[0]), copy);
        EXPECT_TRUE(fs::exists(AsideCopies()[0].replace_extension(".json")));
    } else {
        EXPECT_TRUE(AsideCopies().empty());
    }
    EXPECT_TRUE(Copies().empty()) << ::testing::PrintToString(Names(Folder()));
}

INSTANTIATE_TEST_SUITE_P(
    Restore, RestoredGivenUp,
    ::testing::Values(GivingUp{"a report named at start, Nem to saving first",
                               [](Restoring& t) {
                                   auto& r = static_cast<RestoredGivenUp&>(t);
                                   r.Main().OpenAtStart(r.Other());
                                   r.Dialogs().AnswerMessage(mrNo); // "Menti a betöltés előtt?"
                                   r.Dialogs().AnswerMessage(mrOk); // loaded
                               },
                               [](Restoring& t) {
                                   auto& r = static_cast<RestoredGivenUp&>(t);
                                   EXPECT_EQ(r.Main().lFile->text(), "minta.xml");
                               },
                               true},
                      GivingUp{"a new report", [](Restoring&) {},
                               [](Restoring& t) {
                                   auto& r = static_cast<RestoredGivenUp&>(t);
                                   r.Dialogs().AnswerMessage(mrYes);
                                   Click(r.Main(), "sbNew");
                               },
                               true},
                      GivingUp{"closed without saving", [](Restoring&) {},
                               [](Restoring& t) {
                                   auto& r = static_cast<RestoredGivenUp&>(t);
                                   r.Dialogs().AnswerMessage(mrNo); // "Menti kilépés előtt?"
                                   CloseByTitleBar(r.Main());
                               },
                               true},
                      GivingUp{"saved: the user's file now, the copy goes", [](Restoring&) {},
                               [](Restoring& t) {
                                   auto& r = static_cast<RestoredGivenUp&>(t);
                                   Type(r.Main(), "eUKAKod", "K042");
                                   r.Dialogs().AnswerSaveFile(r.In("uj.xml"));
                                   r.Dialogs().AnswerMessage(mrOk);
                                   Click(r.Main(), "sbSave");
                               },
                               false}),
    [](const ::testing::TestParamInfo<GivingUp>& info) { return std::to_string(info.index); });

TEST_F(Restoring, TheHeaderTypedButNotStoredIsInTheCopy) {
    StartWithRecovery();
    dialogs.AnswerMessage(mrOk);
    main.LoadReport(Sample());
    EXPECT_FALSE(Copy());
    Type(main, "eUKAKod", "K043");
    std::optional<std::string> copy = Copy();
    ASSERT_TRUE(copy);
    EXPECT_NE(copy->find("ukakod=\"K043\""), std::string::npos);
    EXPECT_EQ(Provider().UKAKod.str(), "K042") << "typed, not stored";
    EXPECT_FALSE(main.Open()->IsModified());
    main.dtpIdoszak->setDate(QDate(2024, 6, 1));
    copy = Copy();
    ASSERT_TRUE(copy);
    EXPECT_NE(copy->find("ukakod=\"K043\" idoszak=\"202406\""), std::string::npos);
    // Typed back as the report holds it: nothing unsaved, no copy.
    Type(main, "eUKAKod", "K042");
    main.dtpIdoszak->setDate(QDate(2024, 5, 1));
    EXPECT_FALSE(Copy());
}

// Where the doctor window's doctor stands in the copy while it is open with typed edits.
struct EditedInWindow {
    const char* what;
    std::string report;                        // the file loaded
    std::function<void(Restoring& test)> open; // opens the window (it runs its script)
    int index;                                 // of the doctor in the copy
    int doctors;                               // in the copy
};

class DoctorWindowEdits : public Restoring, public ::testing::WithParamInterface<EditedInWindow> {
public:
    TfrmMain& Main() { return main; }
    ScriptedGuiDialogs& Dialogs() { return dialogs; }
};

TEST_P(DoctorWindowEdits, AreInTheCopyWhileTheWindowIsOpen) {
    const EditedInWindow& c = GetParam();
    StartWithRecovery();
    dialogs.AnswerMessage(mrOk);
    main.LoadReport(Sample(c.report));
    const std::string stored = Snapshot();
    dialogs.ExpectWindow("frmOrvos", [&](QDialog& w) {
        const std::string before = W(w).Doctor->Nev.str();
        Type(w, "eNev", "Dr. Begépelt Név");
        const std::optional<std::string> copy = Copy();
        ASSERT_TRUE(copy);
        TEuSzolgM copied;
        XmlDocument xml;
        TStrings messages;
        testsupport::WriteBytes(Path("masolat.xml"), *copy);
        ASSERT_EQ(copied.LoadFromXML(xml, Path("masolat.xml"), messages), 0);
        ASSERT_EQ(copied.Szolgaltato().Orvosok.NrOfItems(), c.doctors);
        EXPECT_EQ(copied.Szolgaltato().Orvosok.Items(c.index)->Nev.str(), "Dr. Begépelt Név");
        // Typed only: neither the window's doctor nor the report holds it yet.
        EXPECT_EQ(W(w).Doctor->Nev.str(), before);
        EXPECT_EQ(Snapshot(), stored);
        dialogs.AnswerMessage(mrYes); // "Elveti a módosításokat?"
        Click(w, "bbCancel");
    });
    c.open(*this);
    EXPECT_TRUE(dialogs.AllAnswered());
    EXPECT_FALSE(Copy()) << "the typing given up: nothing is unsaved";
    EXPECT_EQ(Snapshot(), stored);
}

INSTANTIATE_TEST_SUITE_P(
    Restore, DoctorWindowEdits,
    ::testing::Values(
        EditedInWindow{"Módosítás: in the doctor's place", "",
                       [](Restoring& t) {
                           auto& r = static_cast<DoctorWindowEdits&>(t);
                           r.Main().sgOrvosok->setCurrentCell(1, 0);
                           Click(r.Main(), "bbModify");
                       },
                       1, 3},
        EditedInWindow{"Új orvos: after the others", "",
                       [](Restoring& t) { Click(static_cast<DoctorWindowEdits&>(t).Main(), "bbNew"); }, 3, 4},
        EditedInWindow{"the check's window: the report's own doctor, in its place",
                       std::string(ZUV_TEST_DATA) + "/problems/minta-ket-hiba.xml",
                       [](Restoring& t) {
                           auto& r = static_cast<DoctorWindowEdits&>(t);
                           r.Dialogs().AnswerMessage(mrOk); // the window's message on the failing record
                           Click(r.Main(), "sbCheck");
                       },
                       0, 3}),
    [](const ::testing::TestParamInfo<EditedInWindow>& info) { return std::to_string(info.index); });

// The child program of the kill test: loads the report, types a UKA code without storing it, opens the
// second doctor and types a name, waits until its copy is written, tells the parent and waits inside the
// doctor window to be killed.
TEST_F(Restoring, ChildTypesAndIsKilled) {
    const char* report = std::getenv(ChildReportVariable);
    if (report == nullptr) GTEST_SKIP() << "the kill test runs this as its child program";
    StartWithRecovery();
    dialogs.AnswerMessage(mrOk);
    main.LoadReport(report);
    Type(main, "eUKAKod", "K043");
    main.sgOrvosok->setCurrentCell(1, 0);
    dialogs.ExpectWindow("frmOrvos", [&](QDialog& w) {
        Type(w, "eNev", "Dr. Begépelt Név");
        ASSERT_TRUE(Copy());
        std::cout << "kesz" << std::endl;
        std::getchar(); // until killed
        ADD_FAILURE() << "not killed";
        Click(w, "bbOk");
    });
    Click(main, "bbModify");
}

TEST_F(Restoring, WhatWasTypedWhenTheProgramWasKilledComesBack) {
    const std::string report = Sample();
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(ChildFolderVariable, QString::fromStdString(Folder()));
    env.insert(ChildReportVariable, QString::fromStdString(report));
    env.insert("QT_QPA_PLATFORM", "offscreen");
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=Restoring.ChildTypesAndIsKilled"});
    ASSERT_TRUE(child.waitForStarted(-1));
    QByteArray told;
    while (!told.contains("kesz") && child.waitForReadyRead(-1))
        told += child.readAll();
    ASSERT_TRUE(told.contains("kesz")) << told.toStdString();
    const long long process = child.processId();
    child.kill(); // SIGKILL; TerminateProcess on Windows
    ASSERT_TRUE(child.waitForFinished(-1));
    RemoveFolder(FolderOf(process, "ChildTypesAndIsKilled"));

    dialogs.AnswerMessage(mrYes);
    StartWithRecovery();
    ASSERT_EQ(dialogs.Log().size(), 1u);
    EXPECT_EQ(main.lFile->text(), "minta.xml");
    EXPECT_TRUE(main.HasUnsavedChanges());
    EXPECT_EQ(Provider().UKAKod.str(), "K043");
    ASSERT_EQ(Doctors().NrOfItems(), 3);
    EXPECT_EQ(Doctors().Items(1)->Nev.str(), "Dr. Begépelt Név");
    EXPECT_EQ(Doctors().Items(0)->Nev.str(), "Dr. Fehérvári Ödön");
}

} // namespace
