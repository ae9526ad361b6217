// The recovery copy of unsaved work: it stands while the report holds changes that no save wrote and goes
// with a save, a new report, a clean load and a normal close; a copy left by a run that ended otherwise
// (killed) is offered first at the next start; two programs at once keep their own copies.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "CommandsFixture.h"
#include "app/Recovery.h"
#include "platform/AtomicFile.h"
#include "support/Files.h"

using namespace commandstest;
using testutil::D;
namespace fs = std::filesystem;

namespace {

// Set for the child program of the kill test: the copies' folder and the report it edits.
constexpr char ChildFolderVariable[] = "ZUV_TEST_RECOVERY_FOLDER";
constexpr char ChildReportVariable[] = "ZUV_TEST_RECOVERY_REPORT";

const std::vector<DialogButton> IgenNem = {{TMsgDlgBtn::mbYes, "Igen"}, {TMsgDlgBtn::mbNo, "Nem"}};

class RecoveryCopy : public Commands {
protected:
    // The window lets go of the recovery before the recovery goes.
    ~RecoveryCopy() override { main.SetRecovery(nullptr); }

    std::string Folder() const {
        const char* child = std::getenv(ChildFolderVariable);
        return child != nullptr ? std::string(child) : Path("helyreallitas");
    }
    // Shown and activated with the recovery copy, and what the first activation queued is done.
    void StartWithRecovery() {
        main.SetRecovery(&recovery);
        Start();
        QCoreApplication::sendPostedEvents(&main, QEvent::MetaCall);
    }
    // This run's copy once every copy asked for is written: its bytes, or nothing when there is none.
    std::optional<std::string> Copy() {
        recovery.Flush();
        const std::string path = recovery.CopyPath();
        if (path.empty() || !fs::exists(path)) return std::nullopt;
        return ReadBytes(path);
    }
    // The copies, records and locks in the folder (not the ones set aside).
    std::vector<std::string> FolderFiles() const {
        std::vector<std::string> names;
        for (const QString& n : QDir(QString::fromStdString(Folder())).entryList(QDir::Files, QDir::Name))
            names.push_back(n.toStdString());
        return names;
    }
    std::string WriteReport(const std::string& name, const std::vector<std::string>& doctors) {
        TEuSzolgM doc;
        doc.Szolgaltato().UKAKod = "1234";
        doc.Szolgaltato().Idoszak = D(2006, 3, 1);
        for (const std::string& nev : doctors) {
            TORVM& d = testutil::AddTo(doc.Szolgaltato().Orvosok);
            d.Pecset = std::to_string(10000 + doc.Szolgaltato().Orvosok.NrOfItems());
            d.Nev = nev;
        }
        XmlDocument xml;
        const std::string path = Path(name);
        EXPECT_TRUE(doc.SaveToXML(xml, path, true).Written);
        return path;
    }
    // A run before this one that made a copy of a changed report and then stopped without closing: its
    // lock is gone with it, its copy and record stay. The report's XML file as a save would write it.
    std::string LeaveCopy(const std::string& fileName, const std::string& nev) {
        TOpenReport report;
        TRecovery previous(Folder(), TRecoveryTiming{0, 0});
        previous.Watch(report, [&] { return TRecoveryRecord{fileName, Path(fileName), false, {}, {}}; });
        report.StoreHeader("4321", D(2006, 5, 1));
        auto d = std::make_unique<TORVM>();
        d->Pecset = "55555";
        d->Nev = nev;
        report.AddDoctor(std::move(d));
        previous.Flush();
        EXPECT_FALSE(previous.CopyPath().empty());
        const std::string saved = Path("previous-saved.xml");
        EXPECT_TRUE(report.Save(saved, true).Written);
        std::string bytes = ReadBytes(saved);
        fs::remove(saved);
        return bytes;
    }
    // The offer as the user sees it: the moment of the copy from its record, as ÉÉÉÉ.HH.NN. ÓÓ:PP.
    static void ExpectOffer(const RecordedDialog& d, const fs::path& record) {
        QFile file(QString::fromStdString(record.string()));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << record;
        const QDateTime moment = QDateTime::fromString(
            QJsonDocument::fromJson(file.readAll()).object().value("idopont").toString(), Qt::ISODateWithMs);
        ASSERT_TRUE(moment.isValid());
        EXPECT_EQ(d.Text, "A program legutóbb nem mentett módosításokkal állt le (" +
                              moment.toLocalTime().toString("yyyy.MM.dd. HH:mm").toStdString() +
                              "). Visszaállítja a jelentést?");
        EXPECT_EQ(d.Type, TMsgDlgType::mtConfirmation);
        EXPECT_EQ(d.Buttons, IgenNem);
    }
    fs::path OnlyRecord() const {
        for (const std::string& n : FolderFiles())
            if (n.ends_with(".json")) return fs::path(Folder()) / n;
        ADD_FAILURE() << "no record in the folder";
        return {};
    }

    TRecovery recovery{Folder(), TRecoveryTiming{0, 0}};
};

TEST_F(RecoveryCopy, EachChangeMakesTheCopyAndEachSaveNewCleanLoadAndCloseRemoveIt) {
    StartWithRecovery();
    const std::string clean = WriteReport("tiszta.xml", {"Első", "Második"});
    const std::string bad = Path("hibas.xml");
    testsupport::WriteBytes(
        bad, "<?xml version=\"1.0\"?><zuv ukakod=\"1234\" idoszak=\"200603\"><orvos "
             "kod=\"1\" nev=\"N\"><intezmeny belepett=\"tegnap\" kilepett=\"\"/></orvos></zuv>");
    const std::string older = Path("regi.txt");
    testsupport::WriteBytes(older, "000000OVF001123420060301H\r\n000000OVT002H11111R\xE9gi Orvos\r\n");

    const auto load = [&](const std::string& file) {
        if (main.HasUnsavedChanges()) dialogs.AnswerMessage(mrNo); // not saved before the load
        dialogs.AnswerOpenFile(file);
        if (file == bad)
            dialogs.ExpectWindow("frmInfo", [](QDialog& w) { Click(w, "bbOk"); });
        else
            dialogs.AnswerMessage(mrOk);
        Click(main, "sbLoad");
    };
    struct Case {
        const char* what;
        std::function<void()> command;
        bool copy;
    };
    const std::vector<Case> cases = {
        {"a load without problems", [&] { load(clean); }, false},
        {"the header stored by the check",
         [&] {
             Type(main, "eUKAKod", "5678");
             main.dtpIdoszak->setDate(QDate(2006, 4, 1));
             dialogs.AnswerMessage(mrOk);
             Click(main, "sbCheck");
         },
         true},
        {"a save",
         [&] {
             dialogs.AnswerMessage(mrOk);
             Click(main, "sbSave");
         },
         false},
        {"a new doctor", [&] { AddDoctor({.Nev = "Új", .Pecset = "22222", .JogKezd = QDate(2006, 1, 2)}); },
         true},
        {"save as",
         [&] {
             dialogs.AnswerSaveFile(Path("masik.xml"));
             dialogs.AnswerMessage(mrOk);
             Click(main, "sbSaveAs");
         },
         false},
        {"a modified doctor",
         [&] {
             dialogs.ExpectWindow("frmOrvos", [](QDialog& w) {
                 Type(w, "eNev", "Módosított");
                 Click(w, "bbOk");
             });
             Click(main, "bbModify");
         },
         true},
        {"a new report",
         [&] {
             dialogs.AnswerMessage(mrYes);
             Click(main, "sbNew");
         },
         false},
        {"a deleted doctor",
         [&] {
             load(clean);
             dialogs.AnswerMessage(mrYes);
             Click(main, "bbDelete");
         },
         true},
        {"a load with problems", [&] { load(bad); }, true},
        {"a clean load over it", [&] { load(clean); }, false},
        {"an import", [&] { load(older); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.command();
        ASSERT_TRUE(dialogs.AllAnswered());
        EXPECT_EQ(main.Open()->IsModified(), c.copy);
        const std::optional<std::string> copy = Copy();
        ASSERT_EQ(copy.has_value(), c.copy);
        // The copy is the report's file as a save would write it, beside its record.
        if (copy) {
            EXPECT_EQ(*copy, Snapshot());
        }
        EXPECT_EQ(fs::exists(recovery.RecordPath()), c.copy);
    }
    // A normal close, after the user's answer to the unsaved-changes question: Mégse keeps the program
    // and the copy; Nem closes without saving, and the copy goes with the changes given up.
    ASSERT_TRUE(Copy());
    dialogs.AnswerMessage(mrCancel);
    CloseByTitleBar(main);
    EXPECT_TRUE(Copy()) << "a close the user called off keeps the copy";
    dialogs.AnswerMessage(mrNo);
    CloseByTitleBar(main);
    EXPECT_FALSE(Copy());
    // Only this run's lock is left, until the program ends.
    EXPECT_EQ(FolderFiles().size(), 1u);
    EXPECT_TRUE(FolderFiles().front().ends_with(".lock"));
}

TEST_F(RecoveryCopy, ACopyThatCannotBeWrittenIsNotedOnceInTheMessageListWithoutAMessageBox) {
    StartWithRecovery();
    const std::string note = "A nem mentett módosításokról nem készülhetett helyreállítási másolat";
    const auto notes = [&] {
        std::size_t n = 0;
        for (const std::string& line : main.MessageList)
            n += line.starts_with(note) ? 1 : 0;
        return n;
    };
    // A file where the folder should be: no copy can be made there at all.
    testsupport::WriteBytes(Folder(), "");
    main.Open()->StoreHeader("1111", std::nullopt);
    EXPECT_FALSE(Copy());
    main.Open()->StoreHeader("2222", std::nullopt);
    EXPECT_FALSE(Copy());
    EXPECT_EQ(notes(), 1u);
    EXPECT_TRUE(info.isVisible());
    EXPECT_EQ(info.Lines(), main.MessageList);
    EXPECT_TRUE(dialogs.Log().empty());

    // The writer fails: noted once more only after a copy that could be written.
    fs::remove(Folder());
    main.Open()->StoreHeader("3333", std::nullopt);
    EXPECT_TRUE(Copy());
    platform::SetWriteFaultHook([](const char* call) { return std::string(call) == "write" ? ENOSPC : 0; });
    main.Open()->StoreHeader("4444", std::nullopt);
    recovery.Flush();
    main.Open()->StoreHeader("5555", std::nullopt);
    recovery.Flush();
    platform::SetWriteFaultHook({});
    EXPECT_EQ(notes(), 2u);
    EXPECT_NE(main.MessageList.back().find("masolat-"), std::string::npos) << main.MessageList.back();
    EXPECT_TRUE(dialogs.Log().empty());
    // The copy on the disk is still the last one written whole.
    const std::optional<std::string> copy = Copy();
    ASSERT_TRUE(copy);
    EXPECT_NE(copy->find("3333"), std::string::npos);
    main.Open()->StoreHeader("6666", std::nullopt);
    ASSERT_TRUE(Copy());
    EXPECT_EQ(*Copy(), Snapshot());
}

TEST_F(RecoveryCopy, AChangeWhileTheSnapshotIsTakenStartsItOver) {
    StartWithRecovery();
    TOpenReport& report = *main.Open();
    for (int i = 0; i < 1000; ++i) {
        auto d = std::make_unique<TORVM>();
        d->Pecset = std::to_string(10000 + i);
        d->Nev = "Orvos " + std::to_string(i);
        report.AddDoctor(std::move(d));
    }
    // The snapshot is taken a part at a time: the first part now, the rest in later turns.
    for (int turn = 0; turn < 100 && !recovery.TakingSnapshot(); ++turn)
        QCoreApplication::processEvents();
    ASSERT_TRUE(recovery.TakingSnapshot());
    report.RemoveDoctor(report.Report().Orvosok.Items(0));
    EXPECT_FALSE(recovery.TakingSnapshot());
    const std::optional<std::string> copy = Copy();
    ASSERT_TRUE(copy);
    EXPECT_EQ(*copy, Snapshot());
    EXPECT_EQ(copy->find("\"Orvos 0\""), std::string::npos);
}

// A clone, once written, goes back to the window's thread and is freed there a part at a time (a report of
// thousands of doctors freed at once holds the window); a change meanwhile makes its own copy as ever.
TEST_F(RecoveryCopy, AWrittenCloneIsFreedAPartAtATime) {
    StartWithRecovery();
    TOpenReport& report = *main.Open();
    for (int i = 0; i < 1000; ++i) {
        auto d = std::make_unique<TORVM>();
        d->Pecset = std::to_string(10000 + i);
        d->Nev = "Orvos " + std::to_string(i);
        report.AddDoctor(std::move(d));
    }
    const std::string expected = Snapshot();
    // Until the copy is written and told.
    for (int turn = 0; turn < 100000; ++turn) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
        if (!recovery.TakingSnapshot() && fs::exists(recovery.CopyPath()) &&
            ReadBytes(recovery.CopyPath()) == expected && recovery.Pending())
            break;
    }
    ASSERT_EQ(ReadBytes(recovery.CopyPath()), expected);
    int turns = 0;
    while (recovery.Pending() && turns < 100) {
        QCoreApplication::processEvents();
        if (++turns == 2) report.RemoveDoctor(report.Report().Orvosok.Items(0));
    }
    EXPECT_GE(turns, 4); // 1,000 doctors, a few hundred a turn
    const std::optional<std::string> copy = Copy();
    ASSERT_TRUE(copy);
    EXPECT_EQ(*copy, Snapshot());
    EXPECT_EQ(copy->find("\"Orvos 0\""), std::string::npos);
}

TEST_F(RecoveryCopy, ALeftCopyIsOfferedFirstAndIgenOpensItUnsavedUnderItsFileName) {
    const std::string saved = LeaveCopy("jelentes.xml", "Visszaállított Orvos");
    const fs::path record = OnlyRecord();
    dialogs.AnswerMessage(mrYes);
    main.SetRecovery(&recovery);
    Start();
    EXPECT_TRUE(dialogs.Log().empty()) << "the offer comes after the activation, not inside it";
    QCoreApplication::sendPostedEvents(&main, QEvent::MetaCall);
    ASSERT_EQ(dialogs.Log().size(), 1u);
    ExpectOffer(dialogs.Log()[0], record);

    // The report as the stopped run held it, unsaved, under its own file name: the next save goes there.
    EXPECT_EQ(Snapshot(), saved);
    EXPECT_TRUE(main.HasUnsavedChanges());
    EXPECT_EQ(main.Open()->FileCaption(), "jelentes.xml");
    EXPECT_EQ(main.Open()->FileHint(), Path("jelentes.xml"));
    // The copy is this run's own now: renewed by its changes, removed by its save, offered by no other.
    TRecovery other(Folder());
    EXPECT_TRUE(other.TakeLeftCopies().empty());
    main.Open()->StoreHeader("8765", std::nullopt);
    const std::optional<std::string> copy = Copy();
    ASSERT_TRUE(copy);
    EXPECT_EQ(*copy, Snapshot());
    std::size_t copies = 0;
    for (const std::string& n : FolderFiles())
        copies += n.ends_with(".xml") ? 1 : 0;
    EXPECT_EQ(copies, 1u);
}

TEST_F(RecoveryCopy, NemSetsTheCopiesAsideKeepingTheNewestFewAndStartsAsUsual) {
    constexpr int Left = TRecovery::KeptAside + 2;
    for (int i = 0; i < Left; ++i)
        LeaveCopy("jelentes" + std::to_string(i) + ".xml", "Orvos " + std::to_string(i));
    for (int i = 0; i < Left; ++i)
        dialogs.AnswerMessage(mrNo);
    const std::string clean = WriteReport("tiszta.xml", {"Első"});
    main.OpenAtStart(clean);
    dialogs.AnswerMessage(mrOk);
    StartWithRecovery();
    ASSERT_EQ(dialogs.Log().size(), static_cast<std::size_t>(Left + 1));
    for (int i = 0; i < Left; ++i)
        EXPECT_EQ(dialogs.Log()[static_cast<std::size_t>(i)].Buttons, IgenNem);
    EXPECT_EQ(dialogs.Last().Text, "A " + clean + " állomány betöltése sikeresen megtörtént.");
    EXPECT_FALSE(main.HasUnsavedChanges());
    EXPECT_EQ(FolderFiles().size(), 0u);
    std::vector<std::string> aside;
    for (const auto& e : fs::directory_iterator(fs::path(Folder()) / "felretett"))
        aside.push_back(e.path().filename().string());
    std::sort(aside.begin(), aside.end());
    EXPECT_EQ(aside.size(), static_cast<std::size_t>(2 * TRecovery::KeptAside))
        << ::testing::PrintToString(aside);
    // Each under its date, with its record; the newest are kept.
    for (const std::string& n : aside)
        EXPECT_TRUE(
            std::regex_match(n, std::regex(R"(\d{4}-\d{2}-\d{2}_\d{2}-\d{2}-\d{2}(_\d+)?\.(xml|json))")))
            << n;
    std::string kept;
    for (const std::string& n : aside)
        if (n.ends_with(".xml")) kept += ReadBytes(fs::path(Folder()) / "felretett" / n);
    for (int i = 0; i < Left; ++i)
        EXPECT_EQ(kept.find("\"Orvos " + std::to_string(i) + "\"") != std::string::npos,
                  i >= Left - TRecovery::KeptAside)
            << i;
}

// The child program of the kill test: loads the report, deletes a doctor, waits until its copy is written,
// writes aside what a save would write now, tells the parent and waits to be killed.
TEST_F(RecoveryCopy, ChildProgramEditsAndIsKilled) {
    const char* report = std::getenv(ChildReportVariable);
    if (report == nullptr) GTEST_SKIP() << "the kill test runs this as its child program";
    StartWithRecovery();
    dialogs.AnswerMessage(mrOk);
    main.LoadReport(report);
    dialogs.AnswerMessage(mrYes);
    Click(main, "bbDelete");
    ASSERT_TRUE(Copy());
    ASSERT_TRUE(main.Open()->Save(std::string(report) + ".mentve", true).Written);
    std::cout << "kesz" << std::endl;
    std::getchar(); // until killed
    ADD_FAILURE() << "not killed";
}

TEST_F(RecoveryCopy, AKilledProgramsCopyIsOfferedAtTheNextStartAndIgenGivesWhatASaveWouldHave) {
    const std::string report = Path("minta.xml");
    fs::copy_file(fs::path(ZUV_SOURCE_DIR) / "examples" / "minta.xml", report);
    const std::string original = ReadBytes(report);

    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(ChildFolderVariable, QString::fromStdString(Folder()));
    env.insert(ChildReportVariable, QString::fromStdString(report));
    env.insert("QT_QPA_PLATFORM", "offscreen");
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(),
                {"--gtest_filter=RecoveryCopy.ChildProgramEditsAndIsKilled"});
    ASSERT_TRUE(child.waitForStarted(-1));
    QByteArray told;
    while (!told.contains("kesz") && child.waitForReadyRead(-1))
        told += child.readAll();
    ASSERT_TRUE(told.contains("kesz")) << told.toStdString();

    // Two programs at once: the running program's copy is not offered, and this one keeps its own.
    {
        TOpenReport doc;
        TRecovery own(Folder(), TRecoveryTiming{0, 0});
        EXPECT_TRUE(own.TakeLeftCopies().empty());
        own.ReleaseLeftCopies();
        own.Watch(doc, {});
        doc.StoreHeader("9999", std::nullopt);
        own.Flush();
        ASSERT_FALSE(own.CopyPath().empty());
        EXPECT_TRUE(fs::exists(own.CopyPath()));
        std::size_t copies = 0;
        for (const std::string& n : FolderFiles())
            copies += n.ends_with(".xml") ? 1 : 0;
        EXPECT_EQ(copies, 2u);
        doc.NewReport();
        own.Flush();
        EXPECT_FALSE(fs::exists(own.CopyPath()));
    }
    child.kill(); // SIGKILL; TerminateProcess on Windows
    ASSERT_TRUE(child.waitForFinished(-1));
    EXPECT_EQ(ReadBytes(report), original) << "the killed program saved nothing";

    dialogs.AnswerMessage(mrYes);
    StartWithRecovery();
    ASSERT_EQ(dialogs.Log().size(), 1u);
    EXPECT_TRUE(dialogs.Log()[0].Text.starts_with("A program legutóbb nem mentett módosításokkal állt le ("));
    EXPECT_EQ(dialogs.Log()[0].Buttons, IgenNem);
    EXPECT_EQ(Doctors().NrOfItems(), 2);
    EXPECT_TRUE(main.HasUnsavedChanges());
    EXPECT_EQ(main.Open()->FileCaption(), "minta.xml");

    dialogs.AnswerMessage(mrOk);
    Click(main, "sbSave");
    EXPECT_EQ(ReadBytes(report), ReadBytes(report + ".mentve"));
    EXPECT_FALSE(Copy());
    for (const std::string& n : FolderFiles())
        EXPECT_TRUE(n.ends_with(".lock")) << n;
}

} // namespace
