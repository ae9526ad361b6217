// The check, file and doctor commands of the main window: the cases the month's walk does not meet.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#endif
#include <vector>

#include "CommandsFixture.h"

using namespace commandstest;
using testutil::AddTo;
using testutil::D;
using testutil::SetValidity;

namespace {

// Presses the main window's own buttons and checks the dialogs, the report in memory, the grid and
// the files that result. A dialog opens inside the click that causes it, so its answer is queued
// before that click, and a lambda given to ExpectWindow works the window while the command still
// waits. The recorded log then shows which dialogs came up and, by its length, that no further one
// did. Records added straight to the report reach the grid only after RefreshGrid.
class MainCommands : public Commands {
protected:
    // Start asserts that a report is open; when that fails, GoogleTest skips the test body, so the
    // tests can use Provider() and Doctors() without checking.
    void SetUp() override { Start(); }
    // Bypasses the doctor window, so nothing is validated and the grid is not refreshed. The
    // returned reference is the report's own record, which lets a test compare addresses later.
    TORVM& AddRecord(const char* pecset, const char* nev) {
        TORVM& d = AddTo(Doctors());
        d.Pecset = pecset;
        d.Nev = nev;
        return d;
    }
    // The dialog was the error about the empty code, and the focus went to the code field.
    void ExpectEmptyCodeError() {
        EXPECT_EQ(dialogs.Last().Text, "Az UKA kód nem lehet üres!");
        EXPECT_EQ(dialogs.Last().Type, TMsgDlgType::mtError);
        EXPECT_EQ(dialogs.Last().Buttons, (std::vector<DialogButton>{{TMsgDlgBtn::mbOK, "Ok"}}));
        EXPECT_EQ(QApplication::focusWidget(), main.eUKAKod);
    }
};

TEST_F(MainCommands, AnEmptyCodeStopsCheckSaveSaveAsAndPrint) {
    for (const char* button : {"sbCheck", "sbSave", "sbSaveAs", "sbPrint"}) {
        SetHeader("   ", QDate(2006, 3, 1));
        // Moves the focus away from the code field; otherwise the focus check would pass from the
        // second button on merely because the round before left it there.
        main.sbNew->setFocus();
        dialogs.ClearLog();
        dialogs.AnswerMessage(mrOk);
        Click(main, button);
        ASSERT_EQ(dialogs.Log().size(), 1u) << button; // nothing follows the error
        ExpectEmptyCodeError();
    }
    // Three spaces count as empty and are not kept, while a code with other characters keeps its
    // leading space, as the next test shows.
    EXPECT_EQ(Provider().UKAKod, "");
}

TEST_F(MainCommands, CheckStoresTheCodeAsTypedAndThePeriod) {
    // The last day of the month shows that the period is stored with its day, not moved to the
    // 1st.
    SetHeader(" 12", QDate(2006, 3, 31));
    dialogs.AnswerMessage(mrOk);
    EXPECT_TRUE(main.CheckReport(false));
    EXPECT_EQ(Provider().UKAKod, " 12");
    EXPECT_EQ(platform::DateOf(Provider().Idoszak), D(2006, 3, 31));
    EXPECT_EQ(dialogs.Last().Type, TMsgDlgType::mtInformation);
    EXPECT_EQ(dialogs.Last().Buttons, (std::vector<DialogButton>{{TMsgDlgBtn::mbOK, "Ok"}}));
    dialogs.ClearLog();
    EXPECT_TRUE(main.CheckReport(true)); // silent: nothing shown
    EXPECT_TRUE(dialogs.Log().empty());
}

TEST_F(MainCommands, AFailingDoctorStopsTheSaveInTheDoctorWindow) {
    AddRecord("11111", "Első");
    TORVM& failing = AddRecord("22222", "Második");
    // This exam has two faults: no code, and an end (27 February) two days before its start (1
    // March). The message expected below tells which one is reported.
    SetValidity(AddTo(failing.Szakvizsgak), D(2006, 3, 1), true, D(2006, 2, 27));
    AddTo(failing.Szakvizsgak).MOKKod = "B2";
    main.RefreshGrid();
    SetHeader("1234", QDate(2006, 3, 1));
    dialogs.ExpectWindow("frmOrvos", [&](QDialog& w) {
        // The window works on the report's own record here, unlike the modify command, which hands
        // it a copy. The name typed below must therefore not reach the record when the window is
        // cancelled.
        EXPECT_EQ(W(w).Doctor, &failing);
        EXPECT_FALSE(W(w).OpenAll);
        // The exam's own validation runs first: its empty code.
        EXPECT_EQ(dialogs.Last().Text, "A szakvizsga kódja nem lehet üres!");
        Type(w, "eNev", "Második Mária");
        dialogs.AnswerMessage(mrYes);
        Click(w, "bbCancel");
        EXPECT_EQ(dialogs.Last().Text, "Elveti a módosításokat?");
    });
    // Answers the validation error; it is queued before the click, so it comes ahead of the mrYes
    // that the lambda adds for the discard question.
    dialogs.AnswerMessage(mrOk);
    Click(main, "sbSave"); // no save dialog follows
    EXPECT_EQ(dialogs.Log().size(), 3u);
    // The error search stored the doctor's fields; closing does not undo it. The grid shows the record.
    EXPECT_EQ(failing.Nev, "Második");
    EXPECT_EQ(CellText(*main.sgOrvosok, 1, 1), "Második");
    EXPECT_EQ(main.sgOrvosok->currentRow(), 1);
}

TEST_F(MainCommands, NewReportAsksFirst) {
    AddRecord("11111", "Első");
    main.Open()->SetFile(Path("sajat.xml"), false);
    dialogs.AnswerMessage(mrNo);
    Click(main, "sbNew");
    EXPECT_EQ(dialogs.Last().Text,
              "Biztosan új adatokat kíván felvinnni?\r\nAz eddigi módosításai elvesznek.");
    EXPECT_EQ(dialogs.Last().Buttons,
              (std::vector<DialogButton>{{TMsgDlgBtn::mbYes, "Igen"}, {TMsgDlgBtn::mbNo, "Nem"}}));
    EXPECT_EQ(Doctors().NrOfItems(), 1);
    EXPECT_EQ(main.lFile->text(), "sajat.xml");

    // The flag is set to true this time, so that the false expected at the end can only come from
    // starting the new report.
    main.Open()->SetFile(Path("sajat.xml"), true);
    dialogs.AnswerMessage(mrYes);
    Click(main, "sbNew");
    EXPECT_EQ(Doctors().NrOfItems(), 0);
    EXPECT_EQ(main.RowRecord(0), nullptr);
    EXPECT_EQ(main.lFile->text(), "-");
    EXPECT_EQ(main.lFile->toolTip(), "-");
    EXPECT_FALSE(main.Open()->DefaultNameInUse());
}

TEST_F(MainCommands, AnOwnFileNameIsSavedWithoutAQuestionAndLowerCaseXmlLoads) {
    AddRecord("11111", "Első");
    SetHeader("1234", QDate(2006, 3, 1));
    const std::string own = Path("sajat.xml");
    dialogs.AnswerSaveFile(own);
    dialogs.AnswerMessage(mrOk);
    Click(main, "sbSaveAs");
    // The proposed name is the code followed by two digits each of year and month: 1234 and
    // 2006.03 give 12340603.XML. With no file yet, the program's folder is offered.
    EXPECT_EQ(dialogs.Log().front().File.FileName, ProgramFolder() + "12340603.XML");
    EXPECT_FALSE(main.Open()->DefaultNameInUse());

    dialogs.AnswerOpenFile(own);
    dialogs.AnswerMessage(mrOk);
    Click(main, "sbLoad");
    EXPECT_EQ(dialogs.Last().Text, "A " + own + " állomány betöltése sikeresen megtörtént.");
    EXPECT_EQ(CellText(*main.sgOrvosok, 0, 1), "Első");
    EXPECT_EQ(main.lFile->text(), "sajat.xml");
    EXPECT_FALSE(main.Open()->DefaultNameInUse());

    // Another period: saved under its own name, no question.
    main.dtpIdoszak->setDate(QDate(2007, 1, 1));
    dialogs.ClearLog();
    dialogs.AnswerMessage(mrOk);
    Click(main, "sbSave");
    ASSERT_EQ(dialogs.Log().size(), 1u);
    // rfind with position 0 matches only at the start of the text, so this is a prefix test; the
    // rest of the message is left open.
    EXPECT_EQ(dialogs.Last().Text.rfind("A kiválasztott időszakban (2007.01) érvényes", 0), 0u);
    EXPECT_NE(ReadBytes(own).find("idoszak=\"200701\""), std::string::npos);
    // The file and, while it is open, its lock: nothing else was written.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 2);
    EXPECT_TRUE(std::filesystem::exists(Path(".sajat.xml.zuv-zar~")));

    // Save as starts at the current file when it carries the default name.
    const std::string byDefault = Path("12340701.XML");
    dialogs.AnswerSaveFile(byDefault);
    dialogs.AnswerMessage(mrOk);
    Click(main, "sbSaveAs");
    EXPECT_TRUE(main.Open()->DefaultNameInUse());
    dialogs.ClearLog();
    dialogs.AnswerSaveFile(std::nullopt); // cancelled: nothing changes
    Click(main, "sbSaveAs");
    // The full path of the current file is offered, in the test's folder, not the program's folder
    // as at the first save.
    EXPECT_EQ(dialogs.Last().File.FileName, byDefault);
    EXPECT_EQ(main.lFile->text(), "12340701.XML");
}

TEST_F(MainCommands, ACancelledOpenDialogKeepsTheReport) {
    AddRecord("11111", "Első");
    dialogs.AnswerOpenFile(std::nullopt);
    Click(main, "sbLoad");
    EXPECT_EQ(Doctors().NrOfItems(), 1);
    EXPECT_EQ(main.lFile->text(), "-");
}

TEST_F(MainCommands, NewDoctorCancelledLeavesTheList) {
    AddRecord("11111", "Első");
    main.RefreshGrid();
    dialogs.ExpectWindow("frmOrvos", [&](QDialog& w) {
        Type(w, "eNev", "Új Név");
        dialogs.AnswerMessage(mrYes);
        Click(w, "bbCancel");
    });
    Click(main, "bbNew");
    ASSERT_EQ(Doctors().NrOfItems(), 1);
    EXPECT_EQ(Doctors().Items(0)->Nev, "Első");
    EXPECT_EQ(main.sgOrvosok->rowCount(), 1);
}

TEST_F(MainCommands, WithoutDoctorsModifyAndDeleteFindNone) {
    EXPECT_FALSE(main.bbModify->isEnabled());
    EXPECT_FALSE(main.bbDelete->isEnabled());
    dialogs.ExpectPlainMessage();
    DoubleClickCell(*main.sgOrvosok, 0, 0);
    EXPECT_EQ(dialogs.Last().Text, "Nem található orvos!");
    EXPECT_EQ(dialogs.Last().kind, RecordedDialog::Kind::PlainMessage);
    dialogs.ExpectPlainMessage();
    // Called directly because the button is disabled without doctors and a click on it would do
    // nothing.
    main.bbModifyClick();
    dialogs.ExpectPlainMessage();
    main.bbDeleteClick();
    EXPECT_EQ(dialogs.Log().size(), 3u);
}

TEST_F(MainCommands, ModifyEditsACopyAndCancelUndoesEverything) {
    TORVM& d = AddRecord("11111", "Első");
    TINTM& rel = AddTo(d.Intezmenyek);
    SetValidity(rel, D(2005, 1, 1));
    AddTo(rel.Egysegek).FINKod = "123456789";
    main.RefreshGrid();
    // Comparing the whole saved XML catches a change in any saved field, not just in the list
    // counted below.
    const std::string before = Snapshot();
    dialogs.ExpectWindow("frmOrvos", [&](QDialog& w) {
        EXPECT_NE(W(w).Doctor, &d);
        // An added record goes into the copy's list at once.
        TListV& relationships = *Root(w).Lists().Items(1);
        ClickPicture(relationships.Header()->AddImage);
        EXPECT_EQ(W(w).Doctor->Intezmenyek.NrOfItems(), 2);
        dialogs.AnswerMessage(mrYes);
        Click(w, "bbCancel");
    });
    Click(main, "bbModify");
    // The same address as before: cancelling drops the copy and leaves the original record in its
    // place.
    EXPECT_EQ(Doctors().Items(0), &d);
    EXPECT_EQ(d.Intezmenyek.NrOfItems(), 1);
    EXPECT_EQ(Snapshot(), before);
}

// A file the load command cannot read at all (an older report that would exceed the record limit, a FIFO)
// shows its message under the heading and leaves the open report and its file as they were.
TEST_F(MainCommands, AFileThatCannotBeReadKeepsTheOpenReport) {
    AddRecord("11111", "Első");
    std::string fanOut = "000000OVF001A12320050801H\r\n000000OVT002H12345Minta Eva\r\n";
    // 100000000 + i has nine digits for every i up to 999, so all lines keep the same width. The
    // file is only 2002 lines long; the limit concerns the records it would become.
    for (int i = 0; i < 1000; ++i)
        fanOut += "000000OVT005H12345" + std::to_string(100000000 + i) + " M 3820030201\r\n";
    for (int i = 0; i < 1000; ++i)
        fanOut += "000000OVT003H12345T20030201\r\n";
    const std::string huge = Path("huge.txt");
    std::ofstream(huge, std::ios::binary) << fanOut;
    std::vector<std::string> files{huge};
#ifndef _WIN32 // Windows has no FIFO in the file system (the core tests read NUL there instead)
    const std::string fifo = Path("pipe.xml");
    // Opening a FIFO for reading normally blocks until a writer appears, and none does here, so a
    // load that simply opened it would hang.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    files.push_back(fifo);
#endif
    const TItemM* shownBefore = main.RowRecord(0);

    for (const std::string& file : files) {
        dialogs.AnswerOpenFile(file);
        TStrings shown;
        dialogs.ExpectWindow("frmInfo", [&](QDialog& w) {
            shown = static_cast<TfrmInfo&>(w).Lines();
            Click(w, "bbOk");
        });
        Click(main, "sbLoad");
        // Checked after the window has closed, since an ASSERT inside the lambda would leave only
        // the lambda and the test would go on to index the lines.
        ASSERT_EQ(shown.size(), 3u) << file;
        EXPECT_EQ(shown[0], "A " + file + " állomány betöltése során a következő hibák történtek:");
        EXPECT_EQ(shown[2].rfind(file == huge
                                     ? "A fájl nem olvasható be: ebből a korábbi formátumú jelentésből"
                                     : "Hiba történt a " + file + " nevű XML file betöltése közben",
                                 0),
                  0u)
            << shown[2];
        ASSERT_EQ(Doctors().NrOfItems(), 1);
        EXPECT_EQ(Doctors().Items(0)->Nev.str(), "Első");
        EXPECT_EQ(main.RowRecord(0), shownBefore);
        EXPECT_EQ(main.lFile->text(), "-");
    }
}

} // namespace
