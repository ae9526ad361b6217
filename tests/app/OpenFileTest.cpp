// The report's file while it is open: the caption names it, with "*" while unsaved; a change another
// program makes to it is noticed (when the window is activated, and when the file system tells) and told
// once: with nothing unsaved the new content is offered, with unsaved changes the user is told at once;
// a save over it asks first. The content decides what a change is.
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QWindow>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "CommandsFixture.h"
#include "support/Files.h"

using namespace commandstest;
namespace fs = std::filesystem;

namespace {

const std::string ChangedText = "A fájlt a betöltése óta egy másik program vagy felhasználó módosította.";
const std::string OfferText = "A(z) minta.xml állományt a betöltése óta egy másik program vagy felhasználó "
                              "módosította.\r\nBetölti az új tartalmát?";
const std::string ToldText =
    "A(z) minta.xml állományt a betöltése óta egy másik program vagy felhasználó "
    "módosította.\r\nA jelentésben nem mentett módosítások vannak: mentéskor a program "
    "megkérdezi, felülírja-e a fájlt, vagy más néven menti a jelentést.";

class OpenFile : public Commands {
protected:
    // The sample report, loaded.
    std::string LoadSample() {
        const std::string file = Path("minta.xml");
        fs::copy_file(fs::path(ZUV_SOURCE_DIR) / "examples" / "minta.xml", file);
        dialogs.AnswerMessage(mrOk);
        main.LoadReport(file);
        EXPECT_EQ(main.Open()->FilePath(), file);
        dialogs.ClearLog();
        return file;
    }
    // Another program writes the file as a save does: a new file renamed over it.
    static void Rewrite(const std::string& file, const std::string& bytes) {
        testsupport::WriteBytes(file + ".uj", bytes);
        fs::rename(file + ".uj", file);
    }
    // The file with a doctor renamed (the first one: "Dr. Zs. Fehérvári Ödön"); with `sameSize`, "Dr."
    // becomes "Zs.", which takes as many bytes.
    static std::string Renamed(const std::string& file, bool sameSize = false,
                               const std::string& code = "51234") {
        std::string bytes = ReadBytes(file);
        const auto at = bytes.find("kod=\"" + code + "\" nev=\"Dr. ");
        if (at == std::string::npos) throw std::runtime_error("no doctor " + code + " in " + file);
        if (sameSize)
            bytes.replace(at + 17, 3, "Zs.");
        else
            bytes.insert(at + 21, "Zs. ");
        return bytes;
    }
    std::string Caption() { return main.windowHandle()->title().toStdString(); }
    // The window activated anew, as when the user comes back to it from another program.
    void Reactivate() {
        QApplication::setActiveWindow(nullptr);
        Activate(main);
    }
};

TEST_F(OpenFile, TheCaptionNamesTheFileWithAStarWhileUnsaved) {
    Start();
    EXPECT_EQ(Caption(), "ZUV - Kelvora");
    const std::string file = LoadSample();
    struct Step {
        const char* what;
        std::function<void()> action;
        const char* caption;
    };
    const std::vector<Step> steps = {
        {"loaded", [] {}, "minta.xml – ZUV - Kelvora"},
        {"a code typed, not stored", [&] { Type(main, "eUKAKod", "K043"); }, "*minta.xml – ZUV - Kelvora"},
        {"the code typed back", [&] { Type(main, "eUKAKod", "K042"); }, "minta.xml – ZUV - Kelvora"},
        {"a period chosen", [&] { main.dtpIdoszak->setDate(QDate(2024, 6, 1)); },
         "*minta.xml – ZUV - Kelvora"},
        {"the period chosen back", [&] { main.dtpIdoszak->setDate(QDate(2024, 5, 1)); },
         "minta.xml – ZUV - Kelvora"},
        {"a doctor deleted",
         [&] {
             dialogs.AnswerMessage(mrYes);
             Click(main, "bbDelete");
         },
         "*minta.xml – ZUV - Kelvora"},
        {"undone", [&] { Click(main, "sbUndo"); }, "minta.xml – ZUV - Kelvora"},
        {"redone", [&] { Click(main, "sbRedo"); }, "*minta.xml – ZUV - Kelvora"},
        {"saved",
         [&] {
             dialogs.AnswerMessage(mrOk);
             Click(main, "sbSave");
         },
         "minta.xml – ZUV - Kelvora"},
        {"saved under another name",
         [&] {
             dialogs.AnswerSaveFile(Path("masik.xml"));
             dialogs.AnswerMessage(mrOk);
             Click(main, "sbSaveAs");
         },
         "masik.xml – ZUV - Kelvora"},
        {"a new report",
         [&] {
             dialogs.AnswerMessage(mrYes);
             Click(main, "sbNew");
         },
         "ZUV - Kelvora"},
        {"a new report's change", [&] { Type(main, "eUKAKod", "1234"); }, "ZUV - Kelvora"},
    };
    for (const Step& step : steps) {
        step.action();
        EXPECT_EQ(Caption(), step.caption) << step.what;
    }
    EXPECT_TRUE(dialogs.AllAnswered());
}

TEST_F(OpenFile, AChangeByAnotherProgramIsOfferedOnceWhenNothingHereIsUnsaved) {
    Start();
    const std::string file = LoadSample();
    Rewrite(file, Renamed(file));
    dialogs.AnswerMessage(mrYes);
    Reactivate();
    ASSERT_EQ(dialogs.Log().size(), 1u);
    EXPECT_EQ(dialogs.Log()[0].Text, OfferText);
    EXPECT_EQ(dialogs.Log()[0].Buttons,
              (std::vector<DialogButton>{{TMsgDlgBtn::mbYes, "Igen"}, {TMsgDlgBtn::mbNo, "Nem"}}));
    // The new content, still the report's file, saved as it is.
    EXPECT_EQ(Doctors().Items(0)->Nev.str(), "Dr. Zs. Fehérvári Ödön");
    EXPECT_EQ(main.lFile->text(), "minta.xml");
    EXPECT_FALSE(main.HasUnsavedChanges());
    EXPECT_TRUE(main.Open()->HoldsLock());
    Reactivate();
    EXPECT_EQ(dialogs.Log().size(), 1u) << "told once";
    // Its own next save asks nothing.
    dialogs.AnswerMessage(mrYes);
    Click(main, "bbDelete");
    dialogs.ClearLog();
    dialogs.AnswerMessage(mrOk);
    Click(main, "sbSave");
    ASSERT_EQ(dialogs.Log().size(), 1u);
    EXPECT_EQ(dialogs.Log()[0].Text.rfind("A kiválasztott időszakban", 0), 0u);

    // Nem keeps what the window has; the save then asks.
    const std::string theirs = Renamed(file, false, "62817");
    Rewrite(file, theirs);
    dialogs.ClearLog();
    dialogs.AnswerMessage(mrNo);
    Reactivate();
    ASSERT_EQ(dialogs.Log().size(), 1u);
    EXPECT_EQ(Doctors().NrOfItems(), 2);
    dialogs.AnswerMessage(mrCancel);
    Click(main, "sbSave");
    EXPECT_EQ(dialogs.Last().Text, ChangedText);
    EXPECT_EQ(ReadBytes(file), theirs);
}

TEST_F(OpenFile, WithUnsavedChangesTheUserIsToldAtOnceAndTheSaveAsks) {
    Start();
    const std::string file = LoadSample();
    dialogs.AnswerMessage(mrYes);
    Click(main, "bbDelete");
    const std::string theirs = Renamed(file);
    Rewrite(file, theirs);
    dialogs.ClearLog();
    dialogs.AnswerMessage(mrOk);
    Reactivate();
    ASSERT_EQ(dialogs.Log().size(), 1u);
    EXPECT_EQ(dialogs.Log()[0].Text, ToldText);
    EXPECT_EQ(dialogs.Log()[0].Type, TMsgDlgType::mtWarning);
    EXPECT_EQ(Doctors().NrOfItems(), 2) << "the window keeps its changes";
    Reactivate();
    EXPECT_EQ(dialogs.Log().size(), 1u) << "told once";

    // The save asks; Felülírás writes this report over the other program's.
    dialogs.AnswerMessage(mrYes);
    dialogs.AnswerMessage(mrOk);
    Click(main, "sbSave");
    ASSERT_EQ(dialogs.Log().size(), 3u);
    EXPECT_EQ(dialogs.Log()[1].Text, ChangedText);
    EXPECT_FALSE(main.HasUnsavedChanges());
    EXPECT_EQ(ReadBytes(file), Snapshot());
    // From now on the file is what this program wrote: no question, no notice.
    Reactivate();
    dialogs.AnswerMessage(mrYes);
    Click(main, "bbDelete");
    dialogs.ClearLog();
    dialogs.AnswerMessage(mrOk);
    Click(main, "sbSave");
    EXPECT_EQ(dialogs.Log().size(), 1u);
}

// Open only for reading, the notice does not promise the question: the save asks for another name.
TEST_F(OpenFile, ReadOnlyWithUnsavedChangesTheNoticeSaysTheSaveAsksForAName) {
    Start();
    const std::string file = LoadSample();
    main.Open()->SetReadOnly(true);
    dialogs.AnswerMessage(mrYes);
    Click(main, "bbDelete");
    Rewrite(file, Renamed(file));
    dialogs.ClearLog();
    dialogs.AnswerMessage(mrOk);
    Reactivate();
    ASSERT_EQ(dialogs.Log().size(), 1u);
    EXPECT_EQ(dialogs.Log()[0].Text,
              "A(z) minta.xml állományt a betöltése óta egy másik program vagy felhasználó "
              "módosította.\r\nA jelentésben nem mentett módosítások vannak: csak "
              "olvasásra nyitotta meg, ezért mentéskor a program más nevet kér.");
    dialogs.AnswerSaveFile(std::nullopt);
    Click(main, "sbSave");
    ASSERT_EQ(dialogs.Log().size(), 2u);
    EXPECT_EQ(dialogs.Log()[1].kind, RecordedDialog::Kind::SaveFile);
}

TEST_F(OpenFile, TheContentDecidesWhatAChangeIs) {
    Start();
    struct Case {
        const char* what;
        std::function<void(const std::string& file)> outside;
        bool noticed; // when the window is activated
        bool asked;   // by the save
    };
    const std::vector<Case> cases = {
        {"the same bytes written again",
         [](const std::string& file) {
             const std::string bytes = ReadBytes(file);
             Rewrite(file, bytes);
             fs::last_write_time(file, fs::last_write_time(file) + std::chrono::seconds(5));
         },
         false, false},
        {"other bytes of the same size at the same time",
         [](const std::string& file) {
             // The time as the program reads it, set back through the same toolkit (Windows keeps times in
             // other units than the C++ library rounds them to).
             const QString name = QString::fromStdString(file);
             const QDateTime time = QFileInfo(name).lastModified();
             testsupport::WriteBytes(file, Renamed(file, true));
             QFile written(name);
             ASSERT_TRUE(written.open(QIODevice::ReadWrite));
             ASSERT_TRUE(written.setFileTime(time, QFileDevice::FileModificationTime));
         },
         false, true},
        {"removed", [](const std::string& file) { fs::remove(file); }, false, false},
        {"rewritten", [](const std::string& file) { Rewrite(file, Renamed(file)); }, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(Path("minta.xml"));
        const std::string file = LoadSample();
        dialogs.AnswerMessage(mrYes);
        Click(main, "bbDelete");
        c.outside(file);
        dialogs.ClearLog();
        if (c.noticed) dialogs.AnswerMessage(mrOk);
        Reactivate();
        EXPECT_EQ(dialogs.Log().size(), c.noticed ? 1u : 0u);
        dialogs.ClearLog();
        if (c.asked) dialogs.AnswerMessage(mrYes);
        dialogs.AnswerMessage(mrOk);
        Click(main, "sbSave");
        ASSERT_EQ(dialogs.Log().size(), c.asked ? 2u : 1u);
        if (c.asked) {
            EXPECT_EQ(dialogs.Log()[0].Text, ChangedText);
        }
        EXPECT_EQ(ReadBytes(file), Snapshot());
        ASSERT_TRUE(dialogs.AllAnswered());
    }
}

TEST_F(OpenFile, TheFileSystemTellsOfAChangeWithoutTheWindowBeingActivated) {
    Start();
    const std::string file = LoadSample();
    // Each time the watched file is replaced (as a save replaces it) or written into.
    const std::vector<std::function<void()>> changes = {
        [&] { Rewrite(file, Renamed(file)); },
        [&] { testsupport::WriteBytes(file, ReadBytes(file) + "\r\n"); },
    };
    for (std::size_t i = 0; i < changes.size(); ++i) {
        SCOPED_TRACE(i);
        dialogs.ClearLog();
        dialogs.AnswerMessage(mrNo);
        changes[i]();
        // The notice arrives as an event of the file system; nothing here waits longer than it takes.
        QElapsedTimer waited;
        waited.start();
        while (dialogs.Log().empty() && waited.elapsed() < 10000)
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
        ASSERT_EQ(dialogs.Log().size(), 1u);
        EXPECT_EQ(dialogs.Log()[0].Text, OfferText);
    }
}

} // namespace
