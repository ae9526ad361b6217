// A user's month, from start to the printed listing, driven through the windows' controls.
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
#include "support/Pdf.h"

using namespace commandstest;
using testutil::D;

namespace {

void ForEachGroup(const TItemV& row, const std::function<void(const TListV&)>& f) {
    for (const TListV& list : row.Lists()) {
        f(list);
        for (const TItemV& child : list.Views())
            ForEachGroup(child, f);
    }
}

const RecordedDialog* LastOfKind(const ScriptedDialogs& dialogs, RecordedDialog::Kind kind) {
    const RecordedDialog* found = nullptr;
    for (const RecordedDialog& d : dialogs.Log())
        if (d.kind == kind) found = &d;
    return found;
}

class UserMonth : public Commands {};

TEST_F(UserMonth, FromStartToThePrintedListing) {
    const TDoctorGrid& grid = *main.sgOrvosok;

    // Start: an empty report; the user types the code and picks April 2006.
    Start();
    EXPECT_EQ(main.lFile->text(), "-");
    SetHeader("1234", QDate(2006, 4, 15));

    // A new doctor: the template with every group open, the name field focused; every level filled.
    DoctorInput kovacs{.Nev = "Kovács Éva", .Pecset = "12345", .JogVege = QDate(2006, 4, 20)};
    int openGroups = 0;
    dialogs.ExpectWindow("frmOrvos", [&](QDialog& w) {
        EXPECT_EQ(w.windowTitle(), "Orvos adatai (2006.04)");
        EXPECT_EQ(QApplication::focusWidget(), Root(w).Fr->eNev);
        ForEachGroup(Root(w), [&](const TListV& group) { openGroups += group.IsExpanded() ? 1 : 0; });
        FillTemplate(w, kovacs);
        Click(w, "bbOk");
    });
    Click(main, "bbNew");
    EXPECT_EQ(openGroups, 5);
    ASSERT_EQ(Doctors().NrOfItems(), 1);
    {
        const TORVM& d = *Doctors().Items(0);
        EXPECT_EQ(d.Nev, "Kovács Éva");
        EXPECT_EQ(d.Pecset, "12345");
        const TSZVM& exam = *d.Szakvizsgak.Items(0);
        EXPECT_EQ(exam.MOKKod, "A1");
        EXPECT_EQ(platform::DateOf(exam.Megszerzes), D(2000, 1, 10));
        EXPECT_EQ(platform::DateOf(exam.ErvKezd), D(2000, 2, 1));
        const TINTM& rel = *d.Intezmenyek.Items(0);
        EXPECT_EQ(platform::DateOf(rel.ErvKezd), D(2001, 5, 1));
        const TSZEM& unit = *rel.Egysegek.Items(0);
        EXPECT_EQ(unit.FINKod, "123456789");
        EXPECT_TRUE(unit.Szakorvos);
        const TJOAM& status = *unit.Jogallasok.Items(0);
        EXPECT_EQ(status.Jogallas, 1);
        EXPECT_EQ(status.HetiOraszam, 7.25);
        const TUTJM& right = *status.Utalvanyok.Items(0);
        EXPECT_EQ(right.Jog, 2);
        EXPECT_TRUE(right.VanErvVege);
        EXPECT_EQ(platform::DateOf(right.ErvVege), D(2006, 4, 20));
    }
    EXPECT_EQ(CellText(grid, 0, 1), "Kovács Éva");

    // Two more doctors; each new one is appended and selected.
    AddDoctor({.Nev = "Nagy Ödön", .Pecset = "22222", .MOKKod = "B2"});
    AddDoctor({.Nev = "Tóth Gergő", .Pecset = "33333", .MOKKod = "C3"});
    ASSERT_EQ(Doctors().NrOfItems(), 3);
    EXPECT_EQ(grid.currentRow(), 2);
    EXPECT_EQ(CellText(grid, 2, 0), "33333");

    // Modify, type, close a group, cancel: the report is exactly as before.
    const std::string beforeCancel = Snapshot();
    TORVM* first = Doctors().Items(0);
    dialogs.ExpectWindow("frmOrvos", [&](QDialog& w) {
        EXPECT_EQ(w.windowTitle(), "Orvos adatai: Kovács Éva(2006.04)");
        EXPECT_NE(W(w).Doctor, first); // a copy
        Type(w, "eNev", "Valaki Más");
        TListV& exams = *Root(w).Lists().Items(0);
        Type(*exams.Views().Items(0)->Frame(), "eKod", "Z9");
        ClickPicture(exams.Header()->ExpandImage); // stores the exam into the copy
        EXPECT_FALSE(exams.IsExpanded());
        dialogs.AnswerMessage(mrYes); // "Elveti a módosításokat?"
        Click(w, "bbCancel");
    });
    DoubleClickCell(*main.sgOrvosok, 0, 1);
    EXPECT_EQ(Doctors().Items(0), first);
    EXPECT_EQ(Snapshot(), beforeCancel);
    EXPECT_EQ(CellText(grid, 0, 1), "Kovács Éva");

    // Modify the middle doctor and OK: it keeps its place and its row is selected.
    TORVM* middle = Doctors().Items(1);
    dialogs.ExpectWindow("frmOrvos", [&](QDialog& w) {
        Type(w, "eNev", "Nagy Ödön Péter");
        Click(w, "bbOk");
    });
    DoubleClickCell(*main.sgOrvosok, 1, 0);
    ASSERT_EQ(Doctors().NrOfItems(), 3);
    EXPECT_NE(Doctors().Items(1), middle);
    EXPECT_EQ(Doctors().Items(1)->Nev, "Nagy Ödön Péter");
    EXPECT_EQ(Doctors().Items(1)->Szakvizsgak.Items(0)->MOKKod, "B2");
    EXPECT_EQ(CellText(grid, 1, 1), "Nagy Ödön Péter");
    EXPECT_EQ(grid.currentRow(), 1);

    // March: the first doctor's right ends after the month. The check opens exactly its branch in error
    // mode on the report's own record and focuses the end picker with the rule's message.
    main.dtpIdoszak->setDate(QDate(2006, 3, 15));
    const TUTJM* right =
        first->Intezmenyek.Items(0)->Egysegek.Items(0)->Jogallasok.Items(0)->Utalvanyok.Items(0);
    dialogs.ExpectWindow("frmOrvos", [&](QDialog& w) {
        EXPECT_EQ(W(w).Doctor, first);
        EXPECT_EQ(w.windowTitle(), "Orvos adatai: Kovács Éva(2006.03)");
        EXPECT_EQ(dialogs.Last().Text, "A vége dátuma a tárgyhóra (2006.03) kell, hogy essen!");
        EXPECT_EQ(dialogs.Last().Type, TMsgDlgType::mtWarning);
        EXPECT_FALSE(Root(w).Lists().Items(0)->IsExpanded()); // the exams
        int open = 0;
        ForEachGroup(Root(w), [&](const TListV& group) { open += group.IsExpanded() ? 1 : 0; });
        EXPECT_EQ(open, 4); // relationships, units, legal statuses, rights
        TfrUTJDA& r = *RowOf<TUTJV>(w, *right).Fr;
        EXPECT_EQ(QApplication::focusWidget(), r.dtpErvVege);
        // The fix: the right has no end after all.
        r.cbErvVege->click();
        Click(w, "bbOk");
    });
    dialogs.AnswerMessage(mrOk);
    Click(main, "sbCheck");
    EXPECT_FALSE(right->VanErvVege);
    dialogs.AnswerMessage(mrOk);
    Click(main, "sbCheck");
    EXPECT_EQ(dialogs.Last().Text, "Minden szükséges mező ki van töltve, és a kezdő-, és végdátumok az "
                                   "időszaknak megfelelőek!");

    // Save: the report has no file yet, so save as, proposing the program's folder and the default name.
    const std::string march = Path("12340603.XML");
    dialogs.AnswerSaveFile(march);
    dialogs.AnswerMessage(mrOk);
    Click(main, "sbSave");
    const RecordedDialog* saveAs = LastOfKind(dialogs, RecordedDialog::Kind::SaveFile);
    ASSERT_NE(saveAs, nullptr);
    EXPECT_EQ(saveAs->File.FileName, ProgramFolder() + "12340603.XML");
    EXPECT_EQ(saveAs->File.Filter, "XML files (*.xml)|*.XML");
    EXPECT_EQ(saveAs->File.DefaultExt, "xml");
    EXPECT_TRUE(saveAs->File.OverwritePrompt);
    EXPECT_EQ(dialogs.Last().Text.rfind("A kiválasztott időszakban (2006.03) érvényes\r\n", 0), 0u);
    EXPECT_EQ(main.lFile->text(), "12340603.XML");
    EXPECT_EQ(main.lFile->toolTip().toStdString(), march);
    EXPECT_TRUE(main.Open()->DefaultNameInUse());
    const std::string marchBytes = ReadBytes(march);
    ASSERT_FALSE(marchBytes.empty());

    // April again: saving asks to rename; "Nem" saves nothing, "Igen" saves under the new name.
    main.dtpIdoszak->setDate(QDate(2006, 4, 15));
    dialogs.AnswerMessage(mrNo);
    Click(main, "sbSave");
    EXPECT_EQ(dialogs.Last().Text,
              "A jelenlegi állománynév (12340603.XML) nem felel meg a kiválasztott "
              "időszaknak (2006.04)\r\nKívánja az állományt 12340604.XML néven menteni?");
    EXPECT_EQ(dialogs.Last().Buttons,
              (std::vector<DialogButton>{{TMsgDlgBtn::mbYes, "Igen"}, {TMsgDlgBtn::mbNo, "Nem"}}));
    const std::string april = Path("12340604.XML");
    EXPECT_FALSE(std::filesystem::exists(april));
    EXPECT_EQ(ReadBytes(march), marchBytes);
    EXPECT_EQ(main.lFile->text(), "12340603.XML");

    dialogs.AnswerMessage(mrYes);
    dialogs.AnswerMessage(mrOk);
    Click(main, "sbSave");
    EXPECT_EQ(main.lFile->text(), "12340604.XML");
    EXPECT_EQ(main.lFile->toolTip().toStdString(), april);
    ASSERT_TRUE(std::filesystem::exists(april));
    EXPECT_EQ(ReadBytes(march), marchBytes);
    const std::string saved = Snapshot();

    // Load the saved file back: every field as saved.
    const auto load = [&](const std::string& file) {
        dialogs.AnswerOpenFile(file);
        dialogs.AnswerMessage(mrOk);
        Click(main, "sbLoad");
        EXPECT_EQ(dialogs.Last().Text, "A " + file + " állomány betöltése sikeresen megtörtént.");
    };
    load(april);
    const RecordedDialog* open = LastOfKind(dialogs, RecordedDialog::Kind::OpenFile);
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->File.InitialDir, ProgramFolder());
    EXPECT_EQ(open->File.Filter, "XML files (*.xml)|*.XML|All files (*.*)|*.*");
    EXPECT_EQ(Snapshot(), saved);
    EXPECT_EQ(main.eUKAKod->text(), "1234");
    EXPECT_EQ(main.dtpIdoszak->text(), "2006.04.");
    ASSERT_EQ(grid.rowCount(), 3);
    EXPECT_EQ(CellText(grid, 1, 1), "Nagy Ödön Péter");
    EXPECT_EQ(Doctors().Items(0)->Intezmenyek.Items(0)->Egysegek.Items(0)->Jogallasok.Items(0)->HetiOraszam,
              7.25);
    EXPECT_EQ(main.lFile->text(), "12340604.XML");
    EXPECT_TRUE(main.Open()->DefaultNameInUse());

    // An older text report: imported (with its notice on the rights), not an XML file.
    const std::string older = ZUV_SOURCE_DIR "/examples/minta.txt";
    dialogs.AnswerOpenFile(older);
    dialogs.AnswerMessage(mrOk); // the notice of the import
    dialogs.AnswerMessage(mrOk);
    Click(main, "sbLoad");
    EXPECT_EQ(dialogs.Last().Text, "A " + older + " állomány betöltése sikeresen megtörtént.");
    EXPECT_EQ(main.eUKAKod->text(), "K042");
    EXPECT_EQ(CellText(grid, 0, 1), "Dr. Kovácsné Szabó Ildikó");
    EXPECT_EQ(main.lFile->text(), "minta.txt");
    EXPECT_FALSE(main.Open()->DefaultNameInUse());

    // A broken XML file: the message list window under its heading and an empty line.
    // A copy (a file loaded is locked while open, and other tests load the same one).
    const std::string broken = Path("truncated.xml");
    std::filesystem::copy_file(ZUV_TEST_DATA "/xml/truncated.xml", broken);
    dialogs.AnswerMessage(mrNo); // the imported report is not to be saved first
    dialogs.AnswerOpenFile(broken);
    TStrings shown;
    dialogs.ExpectWindow("frmInfo", [&](QDialog& w) {
        shown = static_cast<TfrmInfo&>(w).Lines();
        Click(w, "bbOk");
    });
    Click(main, "sbLoad");
    ASSERT_GE(shown.size(), 3u);
    EXPECT_EQ(shown[0], "A " + broken + " állomány betöltése során a következő hibák történtek:");
    EXPECT_EQ(shown[1], "");
    EXPECT_EQ(shown[2].rfind("Hiba történt a " + broken + " nevű XML file betöltése közben : ", 0), 0u)
        << shown[2];
    EXPECT_TRUE(info.Lines().empty());
    EXPECT_TRUE(main.MessageList.empty());
    // What it left is not the file's content: a save asks for a name instead of writing over it.
    EXPECT_EQ(main.lFile->text(), "-");

    // Back to the saved report; print it to a PDF file and save the listing.
    dialogs.AnswerMessage(mrNo); // the partly loaded report is not to be saved first
    load(april);
    TStrings listing;
    Provider().WriteStatus(listing);
    const std::string pdf = Path("lista.pdf");
    const std::string text = Path("zuv.txt");
    dialogs.ExpectWindow("frmPrint", [&](QDialog& w) {
        auto& window = static_cast<TfrmPrint&>(w);
        EXPECT_EQ(window.Lines(), listing);
        EXPECT_EQ(window.memo->toPlainText().split(QLatin1Char('\n')).size(),
                  static_cast<int>(listing.size()));
        dialogs.AnswerPrintDialog(true, [&](QPrinter& printer) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(QString::fromStdString(pdf));
        });
        Click(w, "bbPrint");
        dialogs.AnswerSaveFile(text);
        Click(w, "bbSave");
        // Offered beside the report, under its name.
        EXPECT_EQ(dialogs.Last().File.FileName, april.substr(0, april.size() - 4) + ".txt");
        EXPECT_EQ(dialogs.Last().File.InitialDir, Path(""));
        Click(w, "bbKilepes");
    });
    Click(main, "sbPrint");
    if (testsupport::PdfTextReadable) {
        const std::string printed = testsupport::PdfText(pdf);
        EXPECT_NE(printed.find("Kovács Éva"), std::string::npos);
        EXPECT_NE(printed.find("Oldal: 1"), std::string::npos);
    } else {
        EXPECT_GE(testsupport::PdfPages(pdf), 1);
    }
    const std::string bytes = ReadBytes(text);
    EXPECT_EQ(bytes, ListingFileBytes(listing));
    EXPECT_NE(bytes.find("Kov\xE1"
                         "cs \xC9va"),
              std::string::npos); // Windows-1250
    EXPECT_NE(bytes.find("Nagy \xD6"
                         "d\xF6n P\xE9ter"),
              std::string::npos);
    for (std::size_t i = bytes.find('\n'); i != std::string::npos; i = bytes.find('\n', i + 1))
        ASSERT_TRUE(i > 0 && bytes[i - 1] == '\r') << "a line without CR LF at byte " << i;
    EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");

    // Delete a doctor: "Nem" keeps it, "Ok" removes it.
    main.sgOrvosok->setCurrentCell(1, 0);
    dialogs.AnswerMessage(mrNo);
    Click(main, "bbDelete");
    EXPECT_EQ(dialogs.Last().Text, "Biztosan törölni akarja a kiválasztott orvost?");
    EXPECT_EQ(dialogs.Last().Type, TMsgDlgType::mtConfirmation);
    EXPECT_EQ(dialogs.Last().Buttons,
              (std::vector<DialogButton>{{TMsgDlgBtn::mbYes, "Ok"}, {TMsgDlgBtn::mbNo, std::nullopt}}));
    ASSERT_EQ(Doctors().NrOfItems(), 3);
    dialogs.AnswerMessage(mrYes);
    Click(main, "bbDelete");
    ASSERT_EQ(Doctors().NrOfItems(), 2);
    EXPECT_EQ(Doctors().Items(1)->Nev, "Tóth Gergő");
    ASSERT_EQ(grid.rowCount(), 2);
    EXPECT_EQ(CellText(grid, 1, 1), "Tóth Gergő");
}

} // namespace
