// What the user typed or saved is not lost without a question: the load command asks about unsaved
// changes, the rename on save asks before replacing another file, the period picker keeps every period,
// and a text value with a line break keeps every listing line one line.
#include <QPlainTextEdit>
#include <QPrinter>
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <functional>
#include <memory>

#include "CommandsFixture.h"
#include "gui/ListingView.h"
#include "listing/ListingFile.h"
#include "support/Files.h"
#include "support/Pdf.h"

using namespace commandstest;
using testutil::D;

namespace {

const char* const UnsavedQuestion = "A jelentés nem mentett módosításokat tartalmaz. Menti a betöltés előtt?";

using testsupport::PdfText;
using testsupport::WriteBytes;

class NothingLost : public Commands {
protected:
    void SetUp() override { Start(); }

    // A report of its own, written aside as an XML file.
    std::string WriteReport(const std::string& name, const std::string& code, TDateTime period,
                            const std::vector<std::string>& doctors) {
        TEuSzolgM doc;
        doc.Szolgaltato().UKAKod = code;
        doc.Szolgaltato().Idoszak = period;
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
    // The load command up to a successful load of the file, the question answered as given (none: the
    // command must not ask).
    void Load(const std::string& file, std::optional<int> answer = std::nullopt) {
        dialogs.ClearLog();
        if (answer) dialogs.AnswerMessage(*answer);
        dialogs.AnswerOpenFile(file);
        dialogs.AnswerMessage(mrOk);
        Click(main, "sbLoad");
        ASSERT_EQ(dialogs.Log().size(), answer ? 3u : 2u);
        if (answer) ExpectUnsavedQuestion(dialogs.Log().front());
        EXPECT_EQ(dialogs.Last().Text, "A " + file + " állomány betöltése sikeresen megtörtént.");
    }
    static void ExpectUnsavedQuestion(const RecordedDialog& d) {
        EXPECT_EQ(d.Text, UnsavedQuestion);
        EXPECT_EQ(d.Type, TMsgDlgType::mtConfirmation);
        EXPECT_EQ(d.Buttons, (std::vector<DialogButton>{{TMsgDlgBtn::mbYes, "Igen"},
                                                        {TMsgDlgBtn::mbNo, "Nem"},
                                                        {TMsgDlgBtn::mbCancel, "Mégse"}}));
    }
    // The question answered with Nem when the report holds unsaved changes.
    std::optional<int> NemIfAsked() const {
        return main.HasUnsavedChanges() ? std::optional<int>(mrNo) : std::nullopt;
    }
    // A new doctor whose records all fit the months the tests use.
    static DoctorInput Doctor(const char* nev, const char* pecset) {
        return {.Nev = nev, .Pecset = pecset, .JogKezd = QDate(2006, 1, 2)};
    }
    std::vector<std::string> Names() {
        std::vector<std::string> names;
        for (const TORVM& d : Doctors())
            names.push_back(d.Nev.str());
        return names;
    }
};

TEST_F(NothingLost, LoadAsksAboutUnsavedChangesAndEachAnswerDoesItsPart) {
    const std::string other = WriteReport("masik.xml", "9999", D(2006, 5, 1), {"Másik Orvos"});
    const std::string otherBytes = ReadBytes(other);
    SetHeader("1234", QDate(2006, 3, 1));
    AddDoctor(Doctor("Új Orvos", "11111"));
    ASSERT_TRUE(main.HasUnsavedChanges());

    // Mégse: nothing happens, not even the open dialog.
    dialogs.ClearLog();
    dialogs.AnswerMessage(mrCancel);
    Click(main, "sbLoad");
    ASSERT_EQ(dialogs.Log().size(), 1u);
    ExpectUnsavedQuestion(dialogs.Last());
    EXPECT_EQ(Names(), std::vector<std::string>{"Új Orvos"});
    EXPECT_EQ(main.eUKAKod->text(), "1234");
    EXPECT_EQ(main.lFile->text(), "-");

    // Igen on a report without a file: save as; cancelling it saves nothing and loads nothing.
    dialogs.ClearLog();
    dialogs.AnswerMessage(mrYes);
    dialogs.AnswerSaveFile(std::nullopt);
    Click(main, "sbLoad");
    ASSERT_EQ(dialogs.Log().size(), 2u);
    EXPECT_EQ(dialogs.Last().kind, RecordedDialog::Kind::SaveFile);
    EXPECT_EQ(Names(), std::vector<std::string>{"Új Orvos"});
    EXPECT_TRUE(main.HasUnsavedChanges());

    // Igen: saved as the save command saves (here through save as), then loaded.
    const std::string mine = Path("sajat.xml");
    ASSERT_TRUE(main.CheckReport(true)); // the header into the report, as the save will store it
    const std::string before = Snapshot();
    dialogs.ClearLog();
    dialogs.AnswerMessage(mrYes);
    dialogs.AnswerSaveFile(mine);
    dialogs.AnswerMessage(mrOk); // the save summary
    dialogs.AnswerOpenFile(other);
    dialogs.AnswerMessage(mrOk);
    Click(main, "sbLoad");
    EXPECT_EQ(dialogs.Log().size(), 5u);
    EXPECT_EQ(ReadBytes(mine), before);
    EXPECT_EQ(Names(), std::vector<std::string>{"Másik Orvos"});
    EXPECT_EQ(main.lFile->text(), "masik.xml");
    EXPECT_FALSE(main.HasUnsavedChanges());

    // Nem: the change is dropped, the file loaded; no file is written.
    dialogs.ExpectWindow("frmOrvos", [&](QDialog& w) {
        Type(w, "eNev", "Másik Orvos Péter");
        Click(w, "bbOk");
    });
    Click(main, "bbModify");
    Load(mine, mrNo);
    EXPECT_EQ(Names(), std::vector<std::string>{"Új Orvos"});
    EXPECT_EQ(ReadBytes(other), otherBytes);
    EXPECT_EQ(ReadBytes(mine), before);

    // Igen on a report with its own XML file: saved under that name without a further question.
    AddDoctor(Doctor("Harmadik Orvos", "33333"));
    const std::string withThird = Snapshot();
    dialogs.ClearLog();
    dialogs.AnswerMessage(mrYes);
    dialogs.AnswerMessage(mrOk); // the save summary
    dialogs.AnswerOpenFile(other);
    dialogs.AnswerMessage(mrOk);
    Click(main, "sbLoad");
    ASSERT_EQ(dialogs.Log().size(), 4u);
    ExpectUnsavedQuestion(dialogs.Log()[0]);
    EXPECT_EQ(dialogs.Log()[1].Text.rfind("A kiválasztott időszakban (2006.03) érvényes", 0), 0u);
    EXPECT_EQ(ReadBytes(mine), withThird);
    EXPECT_EQ(Names(), std::vector<std::string>{"Másik Orvos"});
}

TEST_F(NothingLost, ClosingWithUnsavedChangesAsksToSaveAndEachAnswerDoesItsPart) {
    const auto expectCloseQuestion = [&](const RecordedDialog& d) {
        EXPECT_EQ(d.Text, "A jelentés nem mentett módosításokat tartalmaz. Menti kilépés előtt?");
        EXPECT_EQ(d.Type, TMsgDlgType::mtConfirmation);
        EXPECT_EQ(d.Buttons, (std::vector<DialogButton>{{TMsgDlgBtn::mbYes, "Igen"},
                                                        {TMsgDlgBtn::mbNo, "Nem"},
                                                        {TMsgDlgBtn::mbCancel, "Mégse"}}));
    };
    // Unsaved: only the header typed (not yet stored), then a doctor.
    Type(main, "eUKAKod", "1234");
    ASSERT_TRUE(main.HasUnsavedChanges());
    const std::array<std::function<void()>, 3> ways = {[&] { Click(main, "bbExit"); },
                                                       [&] { CloseByTitleBar(main); }, [&] { main.close(); }};
    for (const auto& close : ways) {
        dialogs.ClearLog();
        dialogs.AnswerMessage(mrCancel);
        close();
        ASSERT_EQ(dialogs.Log().size(), 1u);
        expectCloseQuestion(dialogs.Last());
        EXPECT_TRUE(main.isVisible());
    }
    main.dtpIdoszak->setDate(QDate(2006, 3, 1));
    AddDoctor(Doctor("Új Orvos", "11111"));

    // Igen, but the save as dialog cancelled: nothing written, the program stays open.
    dialogs.ClearLog();
    dialogs.AnswerMessage(mrYes);
    dialogs.AnswerSaveFile(std::nullopt);
    Click(main, "bbExit");
    ASSERT_EQ(dialogs.Log().size(), 2u);
    expectCloseQuestion(dialogs.Log().front());
    EXPECT_TRUE(main.isVisible());
    EXPECT_TRUE(main.HasUnsavedChanges());

    // Igen: saved (through save as, the report has no file yet), then closed.
    const std::string file = Path("12340603.XML");
    dialogs.ClearLog();
    dialogs.AnswerMessage(mrYes);
    dialogs.AnswerSaveFile(file);
    dialogs.AnswerMessage(mrOk); // the save summary
    CloseByTitleBar(main);
    EXPECT_EQ(dialogs.Log().size(), 3u);
    EXPECT_FALSE(main.isVisible());
    EXPECT_FALSE(main.HasUnsavedChanges());
    const std::string saved = ReadBytes(file);
    EXPECT_NE(saved.find("11111"), std::string::npos); // the doctor's code

    // Saved: the plain question stays, Nem keeps the program, Igen closes it.
    Start();
    dialogs.ClearLog();
    dialogs.AnswerMessage(mrNo);
    Click(main, "bbExit");
    ASSERT_EQ(dialogs.Log().size(), 1u);
    EXPECT_EQ(dialogs.Last().Text, "Biztosan kilép?");
    EXPECT_EQ(dialogs.Last().Buttons,
              (std::vector<DialogButton>{{TMsgDlgBtn::mbYes, "Igen"}, {TMsgDlgBtn::mbNo, "Nem"}}));
    EXPECT_TRUE(main.isVisible());

    // Nem to the unsaved question: closed without saving.
    AddDoctor(Doctor("Második Orvos", "22222"));
    dialogs.ClearLog();
    dialogs.AnswerMessage(mrNo);
    Click(main, "bbExit");
    ASSERT_EQ(dialogs.Log().size(), 1u);
    expectCloseQuestion(dialogs.Last());
    EXPECT_FALSE(main.isVisible());
    EXPECT_EQ(ReadBytes(file), saved);
}

TEST_F(NothingLost, AfterMegsemEnterInANewDoctorStoresItWithItsChecks) {
    SetHeader("1234", QDate(2006, 3, 1));
    // Mégsem clicked by the mouse: the button had the focus when the window closed.
    dialogs.ExpectWindow("frmOrvos", [&](QDialog& w) {
        W(w).bbCancel->setFocus(Qt::MouseFocusReason);
        Click(w, "bbCancel");
    });
    Click(main, "bbNew");
    ASSERT_EQ(Doctors().NrOfItems(), 0);

    dialogs.ExpectWindow("frmOrvos", [&](QDialog& w) {
        EXPECT_TRUE(W(w).bbOk->isDefault());
        EXPECT_FALSE(W(w).bbCancel->isDefault());
        // Enter with the name empty: the checks refuse, the window stays open on the name.
        dialogs.AnswerMessage(mrOk);
        PressKey(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(dialogs.Last().Text, "Az orvos neve nem lehet üres!");
        EXPECT_EQ(QApplication::focusWidget(), Root(w).Fr->eNev);

        FillTemplate(w, Doctor("Enter Orvos", "44444"));
        // Enter on Mégsem still confirms with OK: only Esc and the button's own click cancel.
        W(w).bbCancel->setFocus(Qt::TabFocusReason);
        EXPECT_FALSE(W(w).bbCancel->isDefault());
        const TORVM& d = W(w).Editor->Doctor();
        TfrUTJDA& right =
            *RowOf<TUTJV>(
                 w, *d.Intezmenyek.Items(0)->Egysegek.Items(0)->Jogallasok.Items(0)->Utalvanyok.Items(0))
                 .Fr;
        right.dtpErvKezd->setFocus(Qt::TabFocusReason);
        PressKey(QApplication::focusWidget(), Qt::Key_Enter);
        EXPECT_FALSE(w.isVisible());
    });
    Click(main, "bbNew");
    ASSERT_EQ(Doctors().NrOfItems(), 1);
    EXPECT_EQ(Doctors().Items(0)->Nev, "Enter Orvos");
    EXPECT_EQ(Doctors().Items(0)->Szakvizsgak.Items(0)->MOKKod, "A1");

    // From every kind of control of a window the focus can be in, Enter confirms; on Mégsem it cancels.
    for (const char* control : {"eNev", "cbJogallas", "cbSzakorvos", "bbOk"}) {
        dialogs.ExpectWindow("frmOrvos", [&](QDialog& w) {
            FillTemplate(w, Doctor("Orvos", "55555"));
            QWidget& c = Find<QWidget>(w, control);
            c.setFocus(Qt::TabFocusReason);
            ASSERT_EQ(QApplication::focusWidget(), &c) << control;
            PressKey(&c, Qt::Key_Return);
            EXPECT_FALSE(w.isVisible()) << control;
            if (w.isVisible()) w.reject();
        });
        Click(main, "bbNew");
    }
    EXPECT_EQ(Doctors().NrOfItems(), 5);

    // Esc, and Enter on Mégsem, cancel: the typed doctor goes once the question is answered Igen.
    for (const bool esc : {true, false}) {
        dialogs.ExpectWindow("frmOrvos", [&](QDialog& w) {
            FillTemplate(w, Doctor("Orvos", "66666"));
            dialogs.AnswerMessage(mrYes);
            if (esc) {
                PressKey(QApplication::focusWidget(), Qt::Key_Escape);
            } else {
                QWidget& cancel = Find<QWidget>(w, "bbCancel");
                cancel.setFocus(Qt::TabFocusReason);
                PressKey(&cancel, Qt::Key_Return);
            }
            EXPECT_EQ(dialogs.Last().Text, "Elveti a módosításokat?");
            EXPECT_FALSE(w.isVisible());
        });
        Click(main, "bbNew");
        EXPECT_EQ(Doctors().NrOfItems(), 5);
    }
}

TEST_F(NothingLost, EveryCommandThatChangesTheReportMarksItAndSaveLoadAndNewClearIt) {
    const std::string clean = WriteReport("tiszta.xml", "1234", D(2006, 3, 1), {"Első", "Második"});
    const std::string bad = Path("hibas.xml");
    WriteBytes(bad, "<?xml version=\"1.0\"?><zuv ukakod=\"1234\" idoszak=\"200603\"><orvos kod=\"1\" "
                    "nev=\"N\"><intezmeny belepett=\"tegnap\" kilepett=\"\"/></orvos></zuv>");
    const std::string older = Path("regi.txt");
    WriteBytes(older, "000000OVF001123420060301H\r\n000000OVT002H11111R\xE9gi Orvos\r\n");

    const std::function<void()> loadClean = [&] { Load(clean, NemIfAsked()); };
    struct Case {
        const char* what;
        std::function<void()> command;
        bool unsaved;
    };
    const std::vector<Case> cases = {
        {"a load without problems", loadClean, false},
        {"typing the code", [&] { Type(main, "eUKAKod", "5678"); }, true},
        {"typing it back", [&] { Type(main, "eUKAKod", "1234"); }, false},
        {"picking another period", [&] { main.dtpIdoszak->setDate(QDate(2006, 4, 1)); }, true},
        {"a save",
         [&] {
             dialogs.AnswerMessage(mrOk); // under its own name: no rename question
             Click(main, "sbSave");
         },
         false},
        {"a check without changes",
         [&] {
             dialogs.AnswerMessage(mrOk);
             Click(main, "sbCheck");
         },
         false},
        {"a new doctor", [&] { AddDoctor(Doctor("Új", "22222")); }, true},
        {"save as",
         [&] {
             dialogs.AnswerSaveFile(Path("masolat.xml"));
             dialogs.AnswerMessage(mrOk);
             Click(main, "sbSaveAs");
         },
         false},
        {"OK on a doctor without a change",
         [&] {
             dialogs.ExpectWindow("frmOrvos", [](QDialog& w) { Click(w, "bbOk"); });
             Click(main, "bbModify");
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
             loadClean();
             dialogs.AnswerMessage(mrYes);
             Click(main, "bbDelete");
         },
         true},
        {"a load with problems",
         [&] {
             dialogs.AnswerMessage(mrNo);
             dialogs.AnswerOpenFile(bad);
             dialogs.ExpectWindow("frmInfo", [](QDialog& w) { Click(w, "bbOk"); });
             Click(main, "sbLoad");
         },
         true},
        {"an import without problems",
         [&] {
             dialogs.AnswerMessage(mrNo);
             dialogs.AnswerOpenFile(older);
             dialogs.AnswerMessage(mrOk);
             Click(main, "sbLoad");
             EXPECT_EQ(Names(), std::vector<std::string>{"Régi Orvos"});
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.command();
        EXPECT_EQ(main.HasUnsavedChanges(), c.unsaved);
    }
    // The question comes exactly when the state says so.
    Load(clean, mrNo);
    Load(clean);
}

TEST_F(NothingLost, RenameOnSaveAsksBeforeReplacingAnotherFile) {
    // The report of March under its default name, and another report already saved as April's file.
    SetHeader("1234", QDate(2006, 3, 1));
    AddDoctor(Doctor("Márciusi", "11111"));
    const std::string march = Path("12340603.XML");
    dialogs.AnswerSaveFile(march);
    dialogs.AnswerMessage(mrOk);
    Click(main, "sbSaveAs");
    ASSERT_TRUE(main.Open()->DefaultNameInUse());
    const std::string april = WriteReport("12340604.XML", "1234", D(2006, 4, 1), {"Áprilisi"});
    const std::string marchBytes = ReadBytes(march);
    const std::string aprilBytes = ReadBytes(april);

    // Nem to the replace question: both files untouched, nothing saved, the label as it was.
    main.dtpIdoszak->setDate(QDate(2006, 4, 1));
    dialogs.ClearLog();
    dialogs.AnswerMessage(mrYes);
    dialogs.AnswerMessage(mrNo);
    Click(main, "sbSave");
    ASSERT_EQ(dialogs.Log().size(), 2u);
    EXPECT_EQ(dialogs.Last().Text, "12340604.XML már létezik.\r\nSzeretné lecserélni?");
    EXPECT_EQ(dialogs.Last().Type, TMsgDlgType::mtWarning);
    EXPECT_EQ(dialogs.Last().Buttons,
              (std::vector<DialogButton>{{TMsgDlgBtn::mbYes, "Igen"}, {TMsgDlgBtn::mbNo, "Nem"}}));
    EXPECT_EQ(ReadBytes(march), marchBytes);
    EXPECT_EQ(ReadBytes(april), aprilBytes);
    EXPECT_EQ(main.lFile->text(), "12340603.XML");
    EXPECT_EQ(main.lFile->toolTip().toStdString(), march);
    EXPECT_TRUE(main.HasUnsavedChanges());

    // Igen to both: April's file holds this report now; March's file is untouched.
    dialogs.ClearLog();
    dialogs.AnswerMessage(mrYes);
    dialogs.AnswerMessage(mrYes);
    dialogs.AnswerMessage(mrOk);
    Click(main, "sbSave");
    EXPECT_EQ(dialogs.Log().size(), 3u);
    EXPECT_EQ(ReadBytes(april), Snapshot());
    EXPECT_EQ(ReadBytes(march), marchBytes);
    EXPECT_EQ(main.lFile->text(), "12340604.XML");
    EXPECT_FALSE(main.HasUnsavedChanges());

    // Back to March: its file is the report's file only by its old name; the rename asks again.
    main.dtpIdoszak->setDate(QDate(2006, 3, 1));
    dialogs.ClearLog();
    dialogs.AnswerMessage(mrYes);
    dialogs.AnswerMessage(mrNo);
    Click(main, "sbSave");
    EXPECT_EQ(dialogs.Last().Text, "12340603.XML már létezik.\r\nSzeretné lecserélni?");
    EXPECT_EQ(ReadBytes(march), marchBytes);
}

TEST_F(NothingLost, ThePeriodPickerKeepsEveryPeriodThroughLoadCheckAndSave) {
    struct Case {
        int year;
        int month;
        const char* shown;
        const char* written;
    };
    const Case cases[] = {{1, 1, "0001.01.", "idoszak=\"000101\""},
                          {99, 12, "0099.12.", "idoszak=\"009912\""},
                          {1700, 5, "1700.05.", "idoszak=\"170005\""},
                          {1752, 9, "1752.09.", "idoszak=\"175209\""},
                          {9999, 12, "9999.12.", "idoszak=\"999912\""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        const std::string file = WriteReport("idoszak.xml", "1234", D(c.year, c.month, 1), {"Orvos"});
        const std::string bytes = ReadBytes(file);
        ASSERT_NE(bytes.find(c.written), std::string::npos);
        Load(file, NemIfAsked());
        EXPECT_EQ(main.dtpIdoszak->text(), c.shown);
        EXPECT_FALSE(main.HasUnsavedChanges());

        dialogs.AnswerMessage(mrOk);
        Click(main, "sbCheck");
        EXPECT_EQ(Provider().Idoszak, D(c.year, c.month, 1));
        EXPECT_FALSE(main.HasUnsavedChanges());

        // Saved under its own name without a question: the same bytes.
        dialogs.AnswerMessage(mrOk);
        Click(main, "sbSave");
        EXPECT_EQ(ReadBytes(file), bytes);
    }

    // A period picked by the user is stored as picked.
    main.dtpIdoszak->setDate(QDate(1600, 2, 1));
    dialogs.AnswerMessage(mrOk);
    Click(main, "sbCheck");
    EXPECT_EQ(platform::DateOf(Provider().Idoszak), D(1600, 2, 1));
}

TEST_F(NothingLost, ALineBreakInANameKeepsEveryListingLineOneLine) {
    const std::string file = Path("kezi.xml");
    WriteBytes(file, "<?xml version=\"1.0\" encoding=\"ISO-8859-2\"?>\r\n"
                     "<zuv verzio=\"1\" ukakod=\"1234\" idoszak=\"200603\">"
                     "<orvos kod=\"1&#13;2\" nev=\"Els\xF5&#10;M\xE1sodik&#13;Harmadik\"/></zuv>\r\n");
    Load(file);
    ASSERT_EQ(Doctors().Items(0)->Nev, "Első\nMásodik\rHarmadik");

    TStrings listed;
    int blocks = 0;
    const std::string pdf = Path("lista.pdf");
    const std::string text = Path("zuv.txt");
    dialogs.ExpectWindow("frmPrint", [&](QDialog& w) {
        auto& window = static_cast<TfrmPrint&>(w);
        listed = window.Lines();
        blocks = static_cast<int>(window.memo->toPlainText().split(QLatin1Char('\n')).size());
        dialogs.AnswerPrintDialog(true, [&](QPrinter& printer) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(QString::fromStdString(pdf));
        });
        Click(w, "bbPrint");
        dialogs.AnswerSaveFile(text);
        Click(w, "bbSave");
        Click(w, "bbKilepes");
    });
    Click(main, "sbPrint");

    // The window: one shown line per listing line, the name on its line with blanks for the breaks.
    EXPECT_EQ(blocks, static_cast<int>(listed.size()));
    EXPECT_EQ(listed.size(), 36u); // header 8, doctor 4, closing 24
    EXPECT_EQ(listed[9], "Orvosi bélyegző száma: 1 2");
    EXPECT_EQ(listed[10], "Orvos neve: Első Második Harmadik");

    // The printout: the name on one line.
    if (testsupport::PdfTextReadable) {
        EXPECT_NE(PdfText(pdf).find("Orvos neve: Első Második Harmadik"), std::string::npos);
    }

    // The file: every line ends in CR LF, there is no other CR or LF.
    const std::string bytes = ReadBytes(text);
    EXPECT_EQ(bytes, ListingFileBytes(listed));
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\r'), 36);
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'), 36);
    for (std::size_t i = bytes.find('\n'); i != std::string::npos; i = bytes.find('\n', i + 1))
        ASSERT_TRUE(i > 0 && bytes[i - 1] == '\r') << "a line without CR LF at byte " << i;
    EXPECT_NE(bytes.find("Orvos neve: Els\xF5 M\xE1sodik Harmadik\r\n"), std::string::npos);
}

} // namespace
