/*
 * Drives a real TfrmMain through its widgets and checks what the user would see: the report made
 * at first activation, the doctor grid, the header fields, the exit question, the layout and the
 * keys. A test calls Start, often writes straight into the report through Provider(), and then
 * calls RefreshGrid or ShowHeader to bring the controls into line with it. Dialogs are answered by
 * script, so an answer or a window handler has to be queued before the click or key that raises
 * the dialog. What was asked is read back afterwards from the recorded dialogs.
 */
#include <QApplication>
#include <QDateTimeEdit>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <gtest/gtest.h>

#include "app/About.h"
#include "app/DoctorGrid.h"
#include "app/Main.h"
#include "editor/doctor/Orvos.h"
#include "gui/EditorPictures.h"
#include "guisupport/GuiTest.h"
#include "guisupport/ScriptedGuiDialogs.h"
#include "model/ORVM.h"
#include "model/Utils.h"
#include "support/ModelBuilders.h"

using namespace guitest;
using testutil::DT;

namespace {

class MainWindowTest : public ::testing::Test {
protected:
    // Shown and activated, as at program start.
    void Start() {
        w.show();
        Activate(w);
        // Activation creates the report, not the constructor, so Provider() may be used only after
        // this. ASSERT_NE returns from the function it stands in, which is why Start returns void.
        ASSERT_NE(w.Open(), nullptr);
    }
    TEUSM& Provider() { return w.Open()->Report(); }
    // Changes the report alone; the grid shows the doctor after a refresh. Tests keep the address
    // of the returned record and compare it with RowRecord, so adding further doctors must not
    // move the earlier ones.
    TORVM& AddDoctor(const char* pecset, const char* nev) {
        TORVM& doctor = testutil::AddTo(Provider().Orvosok);
        doctor.Pecset = pecset;
        doctor.Nev = nev;
        return doctor;
    }
    // The question for a report without unsaved changes; a changed report gets the save question
    // instead, as the test of the doctor commands shows. Reads the last recorded dialog, so call
    // it before another one is raised.
    void ExpectExitQuestion() {
        const RecordedDialog& d = dialogs.Last();
        EXPECT_EQ(d.Text, "Biztosan kilép?");
        EXPECT_EQ(d.Type, TMsgDlgType::mtConfirmation);
        // Compared as a vector, so the order of the buttons counts as well as their captions.
        EXPECT_EQ(d.Buttons,
                  (std::vector<DialogButton>{{TMsgDlgBtn::mbYes, "Igen"}, {TMsgDlgBtn::mbNo, "Nem"}}));
    }

    // Declared before the window, so it is constructed first and destroyed last: the scripted
    // dialogs are there for the window's whole life.
    ScriptedGuiDialogs dialogs;
    TfrmMain w;
};

TEST_F(MainWindowTest, FirstActivationCreatesTheDocumentLaterOnesDoNot) {
    EXPECT_EQ(w.Open(), nullptr);
    Start();
    // Kept to compare addresses later: the same pointer means that no second report was made.
    TOpenReport* report = w.Open();
    EXPECT_EQ(w.eUKAKod->text(), "");
    // The picker shows year and month with a closing dot: the first seven characters, such as
    // "2006.03", plus "." give "2006.03.".
    EXPECT_EQ(w.dtpIdoszak->text(),
              QString::fromStdString(DateToText(".", Provider().Idoszak).substr(0, 7) + "."));
    // Written to the report without ShowHeader, as a probe: if a later activation showed the
    // header again, the field would read "1234" instead of staying empty.
    Provider().UKAKod = "1234";

    // Another window has to take the activation first, or activating the main window would be no
    // change.
    QWidget other;
    other.show();
    Activate(other);
    Activate(w);
    // A modal window over the main window closes: the main window is activated again.
    TfrmAbout about;
    w.SetWindows({&about});
    dialogs.ExpectWindow("frmAbout", [](QDialog& window) { Click(window, "BitBtn1"); });
    Click(w, "sbInfo");
    EXPECT_EQ(QApplication::activeWindow(), &w);

    EXPECT_EQ(w.Open(), report);
    EXPECT_EQ(Provider().UKAKod, "1234");
    EXPECT_EQ(w.eUKAKod->text(), ""); // no second ShowHeader
}

TEST_F(MainWindowTest, GridWithoutDoctors) {
    Start();
    const TDoctorGrid& grid = *w.sgOrvosok;
    // An empty list still leaves one row. It is blank and RowRecord gives null for it, which is
    // how it differs from a doctor's row.
    ASSERT_EQ(grid.rowCount(), 1);
    EXPECT_EQ(grid.model()->headerData(0, Qt::Horizontal).toString(), "Kód");
    EXPECT_EQ(grid.model()->headerData(1, Qt::Horizontal).toString(), "Név");
    EXPECT_EQ(CellText(grid, 0, 0), "");
    EXPECT_EQ(CellText(grid, 0, 1), "");
    EXPECT_EQ(w.RowRecord(0), nullptr);
    EXPECT_EQ(w.SelectedOrvos(), nullptr);
    // A new doctor needs no selection, while modifying and deleting do.
    EXPECT_TRUE(w.bbNew->isEnabled());
    EXPECT_FALSE(w.bbModify->isEnabled());
    EXPECT_FALSE(w.bbDelete->isEnabled());
}

TEST_F(MainWindowTest, GridWithThreeDoctors) {
    Start();
    TORVM* doctors[] = {&AddDoctor("11111", "Első Éva"), &AddDoctor("22222", "Második Ödön"),
                        &AddDoctor("33333", "Harmadik Ő")};
    w.RefreshGrid();
    const TDoctorGrid& grid = *w.sgOrvosok;
    ASSERT_EQ(grid.rowCount(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(CellText(grid, i, 0).toStdString(), doctors[i]->Pecset.str());
        EXPECT_EQ(CellText(grid, i, 1).toStdString(), doctors[i]->Nev.str());
        EXPECT_EQ(w.RowRecord(i), doctors[i]);
    }
    EXPECT_TRUE(w.bbModify->isEnabled());
    EXPECT_TRUE(w.bbDelete->isEnabled());
    // No row was chosen here: the refresh itself leaves the first one current.
    EXPECT_EQ(w.SelectedOrvos(), doctors[0]);

    w.RefreshGridAndSelect(doctors[2]);
    EXPECT_EQ(grid.currentRow(), 2);
    EXPECT_EQ(w.SelectedOrvos(), doctors[2]);
    // In no list, so the search by address fails. The current row was 2 and becomes 0, not left
    // where it was.
    TORVM stranger;
    w.RefreshGridAndSelect(&stranger); // held by no row: the row the grid has
    EXPECT_EQ(grid.currentRow(), 0);

    // After the list shrinks no row refers to a record that is gone.
    Provider().Orvosok.Delete(2);
    // Deleted from the end, so index 1 still means the second doctor. From here on only doctors[0]
    // may be compared with the rows.
    Provider().Orvosok.Delete(1);
    w.RefreshGridAndSelect(nullptr);
    ASSERT_EQ(grid.rowCount(), 1);
    EXPECT_EQ(w.RowRecord(0), doctors[0]);
    Provider().Orvosok.Clear();
    w.RefreshGrid();
    // Back to the single blank row, which must not keep the address of the doctor it showed
    // before.
    EXPECT_EQ(w.RowRecord(0), nullptr);
    EXPECT_EQ(CellText(grid, 0, 0), "");
    EXPECT_FALSE(w.bbModify->isEnabled());
    EXPECT_FALSE(w.bbDelete->isEnabled());
}

TEST_F(MainWindowTest, HeaderShownAndPeriodStored) {
    Start();
    Provider().UKAKod = "1234";
    // The time of day is set although the picker cannot show it, so that the store below can be
    // seen to keep it.
    Provider().Idoszak = DT(2006, 3, 15, 10, 30);
    w.ShowHeader();
    EXPECT_EQ(w.eUKAKod->text(), "1234");
    EXPECT_EQ(w.dtpIdoszak->text(), "2006.03.");

    // The display stops at the month, but the picker holds a whole date. The stored value takes
    // day 30 from here and 10:30 from the report.
    w.dtpIdoszak->setDate(QDate(2006, 4, 30));
    // Six characters typed into a field that takes four: "987654" is cut to "9876".
    Type(w, "eUKAKod", "987654");
    EXPECT_EQ(w.eUKAKod->text(), "9876");
    // With false the period is stored and the code is not: the field reads "9876" while the report
    // keeps "1234".
    w.StoreHeader(false);                                   // as the doctor commands store it
    EXPECT_EQ(Provider().Idoszak, DT(2006, 4, 30, 10, 30)); // the whole date-time, time of day kept
    EXPECT_EQ(Provider().UKAKod, "1234");                   // the code is stored by the check only
}

TEST_F(MainWindowTest, ExitAsksAndNemKeepsTheWindowOpen) {
    Start();
    dialogs.AnswerMessage(mrNo);
    Click(w, "bbExit");
    ExpectExitQuestion();
    EXPECT_TRUE(w.isVisible());

    // One answer serves one dialog, so it is queued again. The title bar must lead to the same
    // question as the button.
    dialogs.AnswerMessage(mrNo);
    CloseByTitleBar(w);
    ExpectExitQuestion();
    EXPECT_TRUE(w.isVisible());

    dialogs.AnswerMessage(mrYes);
    CloseByTitleBar(w);
    EXPECT_FALSE(w.isVisible());
}

TEST_F(MainWindowTest, IgenToExitClosesTheWindow) {
    Start();
    dialogs.AnswerMessage(mrYes);
    Click(w, "bbExit");
    ExpectExitQuestion();
    EXPECT_FALSE(w.isVisible());
}

TEST_F(MainWindowTest, ControlsWhereTheyBelong) {
    // The exact pixel positions hold only where the design figures apply; elsewhere the test is
    // skipped before the window is shown.
    ZUV_SKIP_WITHOUT_DESIGN_FIGURES();
    Start();
    EXPECT_EQ(w.windowTitle(), "ZUV - Kelvora");
    EXPECT_EQ(w.size(), QSize(450, 376));
    EXPECT_EQ(w.minimumSize(), QSize(450, 376));
    struct Place {
        const char* name;
        QRect rect; // an empty size: only the position is fixed
    };
    // Positions count from each control's own parent. The bands fill the window exactly: 61 + 32 +
    // 26 + 216 + 41 = 376 in height, and grid and side panel 352 + 98 = 450 in width.
    const Place places[] = {
        {"pTop", {0, 0, 450, 61}},      {"sbNew", {8, 2, 45, 55}},       {"sbLoad", {60, 2, 65, 55}},
        {"sbSave", {132, 2, 65, 55}},   {"sbSaveAs", {204, 2, 65, 55}},  {"sbCheck", {295, 2, 65, 55}},
        {"sbPrint", {367, 2, 65, 55}},  {"pEUS", {0, 61, 450, 32}},      {"lUKAKod", {10, 8, 0, 0}},
        {"eUKAKod", {65, 5, 51, 21}},   {"lIdoszak", {160, 8, 0, 0}},    {"dtpIdoszak", {211, 5, 75, 20}},
        {"pKereses", {0, 93, 450, 26}}, {"lKereses", {10, 5, 0, 0}},     {"eKereses", {65, 2, 180, 21}},
        {"lTalalat", {253, 5, 0, 0}},   {"Panel1", {352, 119, 98, 216}}, {"bbNew", {4, 0, 89, 25}},
        {"bbModify", {4, 44, 89, 25}},  {"bbDelete", {8, 148, 85, 25}},  {"sgOrvosok", {0, 119, 352, 216}},
        {"pAlso", {0, 335, 450, 41}},   {"sbInfo", {10, 10, 20, 20}},    {"lVerzio", {42, 7, 0, 0}},
        {"lFile1", {42, 20, 0, 0}},     {"lFile", {92, 20, 0, 0}},       {"bbExit", {352, 10, 85, 25}},
        {"sbHelp", {321, 10, 25, 25}},
    };
    for (const Place& p : places) {
        const QWidget& c = Find(w, p.name);
        EXPECT_EQ(c.pos(), p.rect.topLeft()) << p.name;
        // A rectangle such as {10, 8, 0, 0} counts as empty but still has its corner at (10, 8),
        // so the position is checked either way.
        if (!p.rect.isEmpty()) {
            EXPECT_EQ(c.size(), p.rect.size()) << p.name;
        }
        // A child counts as visible only if its parents are shown too, so this relies on Start.
        EXPECT_TRUE(c.isVisible()) << p.name;
    }
    EXPECT_EQ(w.eUKAKod->maxLength(), 4);
    EXPECT_EQ(w.dtpIdoszak->displayFormat(), "yyyy.MM.");
    EXPECT_TRUE(w.dtpIdoszak->calendarPopup());
    EXPECT_EQ(w.lVerzio->text().toStdString(), "Verzió: " + ProgramVersionText());
    EXPECT_EQ(w.lFile->text(), "-");
    EXPECT_EQ(w.lFile->toolTip(), "-");
    EXPECT_EQ(w.bbNew->text(), "Új orvos");
    EXPECT_EQ(w.bbModify->text(), "Módosítás");
    EXPECT_EQ(w.bbDelete->text(), "Törlés");
    EXPECT_EQ(w.bbExit->text(), "Kilépés");

    // The hint's first line is the command's own text; its keys on the second.
    const std::pair<const char*, const char*> hints[] = {
        {"sbNew", "Új állomány\nCtrl+N"},
        {"sbLoad", "Állomány betöltése\nCtrl+O"},
        {"sbSave", "Állomány mentése\nCtrl+S"},
        {"sbSaveAs", "Állomány mentése más néven\nCtrl+Shift+S"},
        {"sbCheck", "Ellenőrzés\nF9"},
        {"sbPrint", "Nyomtatás\nCtrl+P"},
        {"sbInfo", "Névjegy"},
        {"sbHelp", "Felhasználói kézikönyv\nF1"}};
    for (const auto& [name, hint] : hints) {
        EXPECT_EQ(Find<QToolButton>(w, name).toolTip(), QString::fromUtf8(hint)) << name;
        EXPECT_TRUE(Find<QToolButton>(w, name).text().isEmpty()) << name;
    }
    // The standard keys are resolved by the platform, while the hints above fix the text the user
    // reads; both have to agree.
    EXPECT_EQ(w.sbNew->shortcut(), QKeySequence(QKeySequence::New));
    EXPECT_EQ(w.sbLoad->shortcut(), QKeySequence(QKeySequence::Open));
    EXPECT_EQ(w.sbSave->shortcut(), QKeySequence(QKeySequence::Save));
    EXPECT_EQ(w.sbPrint->shortcut(), QKeySequence(QKeySequence::Print));
    EXPECT_EQ(w.sbSaveAs->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    EXPECT_EQ(w.sbCheck->shortcut(), QKeySequence(Qt::Key_F9));

    // The hidden panel holds the editor's pictures, shared with the editor.
    EXPECT_FALSE(w.Panel2->isVisible());
    const std::tuple<QLabel*, TEditorPicture, int> pictures[] = {{w.iExpand, TEditorPicture::iExpand, 10},
                                                                 {w.iCollapse, TEditorPicture::iCollapse, 10},
                                                                 {w.iEmpty, TEditorPicture::iEmpty, 10},
                                                                 {w.iAdd, TEditorPicture::iAdd, 11},
                                                                 {w.iRemove, TEditorPicture::iRemove, 11}};
    for (const auto& [label, which, side] : pictures) {
        EXPECT_EQ(label->parentWidget(), w.Panel2);
        EXPECT_EQ(EditorPicture(which).size(), QSize(side, side));
        // Equal cache keys mean the label shares the very same pixmap data; a second copy with
        // equal pixels would fail.
        EXPECT_EQ(label->pixmap().cacheKey(), EditorPicture(which).cacheKey())
            << label->objectName().toStdString();
    }
}

TEST_F(MainWindowTest, ResizingKeepsAnchorsAndWidensOnlyTheNameColumn) {
    ZUV_SKIP_WITHOUT_DESIGN_FIGURES();
    Start();
    const int nameWidth = w.sgOrvosok->columnWidth(1);
    EXPECT_EQ(w.sgOrvosok->columnWidth(0), 40);
    // 45 is the first column's 40 and 5 more that the name column leaves free.
    EXPECT_EQ(nameWidth, w.sgOrvosok->viewport()->width() - 45);

    // The window grows by 150 in width and 124 in height. Right-anchored controls move by 150 (295
    // to 445), bottom-anchored ones by 124 (148 to 272), and the grid stretches both ways to 502
    // by 340.
    w.resize(600, 500);
    EXPECT_EQ(w.sbCheck->pos(), QPoint(445, 2));
    EXPECT_EQ(w.sbPrint->pos(), QPoint(517, 2));
    EXPECT_EQ(w.sbNew->pos(), QPoint(8, 2));
    EXPECT_EQ(w.bbExit->pos(), QPoint(502, 10));
    EXPECT_EQ(w.bbDelete->pos(), QPoint(8, 272));
    EXPECT_EQ(w.bbModify->pos(), QPoint(4, 44));
    EXPECT_EQ(w.sgOrvosok->geometry(), QRect(0, 119, 502, 340));
    EXPECT_EQ(w.pAlso->geometry(), QRect(0, 459, 600, 41));
    EXPECT_EQ(w.sgOrvosok->columnWidth(0), 40);
    EXPECT_EQ(w.sgOrvosok->columnWidth(1), nameWidth + 150);

    // Below the minimum size, so Qt holds the window at 450 by 376.
    w.resize(300, 200);
    EXPECT_EQ(w.size(), QSize(450, 376));
}

TEST_F(MainWindowTest, KeyboardLeavesTheGridAndModifiesOnEnter) {
    TfrmOrvos orvos;
    w.SetWindows({.Orvos = &orvos});
    Start();
    AddDoctor("11111", "Első");
    AddDoctor("22222", "Második");
    w.RefreshGrid();
    EXPECT_FALSE(w.sgOrvosok->tabKeyNavigation());

    // Tab from the grid goes on to "Kilépés" instead of the next cell.
    w.sgOrvosok->setFocus();
    // sendEvent handles the key before it returns and does not take ownership, so the event can
    // live on the stack and the focus be checked at once.
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QApplication::sendEvent(w.sgOrvosok, &tab);
    EXPECT_EQ(QApplication::focusWidget(), w.bbExit);

    // Enter and Return on a row open the doctor window on that doctor.
    for (const int key : {Qt::Key_Return, Qt::Key_Enter}) {
        w.sgOrvosok->setFocus();
        // Row 1 and not 0, so a window opened on the first doctor would fail the title check.
        w.sgOrvosok->setCurrentCell(1, 1);
        // Filled while the doctor window is open and checked after it closes; the handler runs
        // inside sendEvent, so the reference stays valid.
        std::string name;
        dialogs.ExpectWindow("frmOrvos", [&](QDialog& window) {
            name = window.windowTitle().toStdString();
            Click(window, "bbCancel");
        });
        QKeyEvent enter(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(w.sgOrvosok, &enter);
        EXPECT_NE(name.find("Második"), std::string::npos) << name;
    }
}

TEST_F(MainWindowTest, DoctorCommandsHaveKeysAndFocusedButtonsTakeEnter) {
    TfrmOrvos orvos;
    w.SetWindows({.Orvos = &orvos});
    Start();
    AddDoctor("11111", "Első");
    AddDoctor("22222", "Második");
    w.RefreshGrid();

    // The doctor buttons' hints: the caption, then the key.
    EXPECT_EQ(w.bbNew->toolTip(), "Új orvos\nInsert");
    EXPECT_EQ(w.bbModify->toolTip(), "Módosítás\nEnter");
    EXPECT_EQ(w.bbDelete->toolTip(), "Törlés\nDelete");
    // Insert anywhere in the window: a new doctor.
    w.eUKAKod->setFocus();
    // Cancelled, so no doctor is added: the count below is still 2.
    dialogs.ExpectWindow("frmOrvos", [](QDialog& window) { Click(window, "bbCancel"); });
    QKeyEvent insert(QEvent::KeyPress, Qt::Key_Insert, Qt::NoModifier);
    QApplication::sendEvent(w.eUKAKod, &insert);

    // Delete on a row: the delete command, its question first.
    w.sgOrvosok->setFocus();
    // The second row is chosen so that finding "Első" left at the end proves the selected doctor
    // went, not the first.
    w.sgOrvosok->setCurrentCell(1, 0);
    dialogs.AnswerMessage(mrNo);
    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QApplication::sendEvent(w.sgOrvosok, &del);
    EXPECT_EQ(dialogs.Last().Text, "Biztosan törölni akarja a kiválasztott orvost?");
    EXPECT_EQ(Provider().Orvosok.NrOfItems(), 2);
    dialogs.AnswerMessage(mrYes);
    QApplication::sendEvent(w.sgOrvosok, &del);
    ASSERT_EQ(Provider().Orvosok.NrOfItems(), 1);
    EXPECT_EQ(Provider().Orvosok.Items(0)->Nev, "Első");

    // Enter and Return on a focused button click it.
    for (const int key : {Qt::Key_Return, Qt::Key_Enter}) {
        w.bbNew->setFocus();
        dialogs.ExpectWindow("frmOrvos", [](QDialog& window) { Click(window, "bbCancel"); });
        QKeyEvent enter(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(w.bbNew, &enter);
        // For a window, the recorded text is its object name, so this shows that the key opened
        // the doctor window.
        EXPECT_EQ(dialogs.Last().Text, "frmOrvos");
    }
    w.bbExit->setFocus();
    // The deletion left the report changed, so leaving asks about saving instead of the plain exit
    // question, and Cancel keeps the window open.
    dialogs.AnswerMessage(mrCancel);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(w.bbExit, &enter);
    EXPECT_EQ(dialogs.Last().Text, "A jelentés nem mentett módosításokat tartalmaz. Menti kilépés előtt?");
    EXPECT_TRUE(w.isVisible());

    // A new report puts the focus on the grid's first row.
    w.eUKAKod->setFocus();
    dialogs.AnswerMessage(mrYes);
    Click(w, "sbNew");
    // The focus was put in the code field just before, so it can be on the grid only because the
    // command moved it.
    EXPECT_EQ(QApplication::focusWidget(), w.sgOrvosok);
    EXPECT_EQ(w.sgOrvosok->currentRow(), 0);
}

} // namespace
