// The problem list ("Hibalista") in the desktop program: its rows over a real report, the doctor window it
// opens on a row's record (exactly where the check opens for its record), the list walked again after the
// doctor window, copying rows, and the command's answers when there is nothing to list.
#include <QClipboard>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>

#include "app/CommandsFixture.h"
#include "app/ProblemList.h"
#include "editor/TreePanel.h"

using namespace commandstest;

namespace {

const std::string Sample = std::string(ZUV_TEST_DATA) + "/problems/minta-ket-hiba.xml";
const std::string CheckPassed =
    "Minden szükséges mező ki van töltve, és a kezdő-, és végdátumok az időszaknak megfelelőek!";

class ProblemList : public Commands {
protected:
    // A copy of the file, loaded (a file loaded is locked while open, and other tests load the same one).
    void Load(const std::string& file) {
        const std::string copy = Path(std::filesystem::path(file).filename().string());
        std::filesystem::copy_file(file, copy, std::filesystem::copy_options::overwrite_existing);
        dialogs.AnswerMessage(mrOk); // loaded without problems
        main.LoadReport(copy);
    }
    static TfrmProblemList& L(QDialog& w) { return static_cast<TfrmProblemList&>(w); }

    // The rows of the list as the user reads them: code, name, where and message.
    static std::vector<std::vector<std::string>> Rows(TfrmProblemList& list) {
        std::vector<std::vector<std::string>> rows;
        const QAbstractItemModel& model = *list.sgHibak->model();
        for (int r = 0; r < model.rowCount(); ++r) {
            std::vector<std::string> row;
            for (int c = 0; c < model.columnCount(); ++c)
                row.push_back(model.index(r, c).data().toString().toStdString());
            rows.push_back(row);
        }
        return rows;
    }

    TORVM& Doctor(int i) { return *Doctors().Items(i); }
    // The first legal status of the doctor's first relationship and unit.
    TJOAM& Status(int doctor) {
        return *Doctor(doctor).Intezmenyek.Items(0)->Egysegek.Items(0)->Jogallasok.Items(0);
    }

    // What the doctor window shows on opening in error mode: its doctor, the message, the focused control
    // and the row it lies in, and the groups open.
    struct Opened {
        const TORVM* doctor = nullptr;
        std::string message;
        std::string focus;
        bool focusInRow = false;
        int openGroups = 0;
        friend bool operator==(const Opened&, const Opened&) = default;
    };
    Opened Capture(QDialog& w, const TItemM& record) {
        Opened o;
        o.doctor = W(w).Doctor;
        if (dialogs.Last().kind == RecordedDialog::Kind::Message) o.message = dialogs.Last().Text;
        QWidget* focus = QApplication::focusWidget();
        o.focus = focus != nullptr ? focus->objectName().toStdString() : std::string();
        TItemV* row = W(w).Editor->FindView(&record);
        o.focusInRow = row != nullptr && focus != nullptr && row->Panel()->isAncestorOf(focus);
        std::function<void(const TItemV&)> count = [&](const TItemV& v) {
            for (const TListV& list : v.Lists()) {
                o.openGroups += list.IsExpanded() ? 1 : 0;
                for (const TItemV& child : list.Views())
                    count(child);
            }
        };
        count(Root(w));
        return o;
    }
};

const std::vector<std::string> ExamRow = {
    "51234", "Dr. Fehérvári Ödön", "Szakvizsga 084",
    "A visszavonás dátuma nem lehet korábbi, mint a bejelentés dátuma!"};
const std::vector<std::string> RightRow = {
    "62817", "Dr. Szőllősi Hajnalka",
    "Szolgáltatói kapcsolat 2015.09.01. › Szervezeti egység 104200220 › Jogállás K › Utalványozási jog S",
    "A vége dátuma a tárgyhóra (2024.05) kell, hogy essen!"};
const std::vector<std::string> WarningRow = {
    "70455", "Dr. Kútvölgyi Bence",
    "Szolgáltatói kapcsolat 2024.05.06. › Szervezeti egység 104200110 › Jogállás H › Utalványozási jog E",
    "Figyelmeztetés: A kezdet dátuma (2024.06.03.) a tárgyhó (2024.05) utánra esik."};

TEST_F(ProblemList, TheFirstRowOpensWhereTheCheckOpens) {
    Start();
    Load(Sample);
    const TSZVM& exam = *Doctor(0).Szakvizsgak.Items(1);

    Opened byCheck;
    dialogs.ExpectWindow("frmOrvos", [&](QDialog& w) {
        byCheck = Capture(w, exam);
        Click(w, "bbCancel");
    });
    dialogs.AnswerMessage(mrOk);
    Click(main, "sbCheck");
    EXPECT_EQ(byCheck.doctor, &Doctor(0));
    EXPECT_EQ(byCheck.message, ExamRow[3]);
    EXPECT_TRUE(byCheck.focusInRow);

    Opened byList;
    dialogs.ExpectWindow("frmProblemList", [&](QDialog& w) {
        TfrmProblemList& list = L(w);
        EXPECT_EQ(w.windowTitle(), "Hibalista");
        EXPECT_EQ(Rows(list), (std::vector<std::vector<std::string>>{ExamRow, RightRow, WarningRow}));
        EXPECT_EQ(list.lOsszesen->text(), "Összesen: 2 hiba 2 orvosnál, 1 figyelmeztetés 1 orvosnál.");
        EXPECT_EQ(list.sgHibak->currentIndex().row(), 0);
        EXPECT_EQ(QApplication::focusWidget(), list.sgHibak);
        dialogs.ExpectWindow("frmOrvos", [&](QDialog& d) {
            byList = Capture(d, exam);
            Click(d, "bbCancel");
        });
        dialogs.AnswerMessage(mrOk);
        PressKey(list.sgHibak, Qt::Key_Return);
        PressKey(list.sgHibak, Qt::Key_Escape); // closes the list
    });
    Click(main, "bbProblemList");
    EXPECT_EQ(byList, byCheck);
    EXPECT_TRUE(dialogs.AllAnswered());
}

TEST_F(ProblemList, ARowFixedWithOkGoesACancelLeavesTheListAndAWarningOpensItsRow) {
    Start();
    Load(Sample);
    TUTJM& rightS = *Status(1).Utalvanyok.Items(1);
    const TUTJM& rightE = *Status(2).Utalvanyok.Items(1);

    dialogs.ExpectWindow("frmProblemList", [&](QDialog& w) {
        TfrmProblemList& list = L(w);
        QTableView& grid = *list.sgHibak;
        // The second row: the right that ends before the month, opened by a double click on its branch.
        dialogs.ExpectWindow("frmOrvos", [&](QDialog& d) {
            EXPECT_EQ(W(d).Doctor, &Doctor(1));
            EXPECT_EQ(dialogs.Last().Text, RightRow[3]);
            TfrUTJDA& r = *RowOf<TUTJV>(d, rightS).Fr;
            EXPECT_EQ(QApplication::focusWidget(), r.dtpErvVege);
            r.dtpErvVege->setDate(QDate(2024, 5, 15));
            Click(d, "bbOk");
        });
        dialogs.AnswerMessage(mrOk);
        DoubleClickCell(grid, 1, 2);
        // Walked again: the fixed row is gone, the current row stays at its place.
        EXPECT_EQ(Rows(list), (std::vector<std::vector<std::string>>{ExamRow, WarningRow}));
        EXPECT_EQ(grid.currentIndex().row(), 1);
        EXPECT_EQ(list.lOsszesen->text(), "Összesen: 1 hiba 1 orvosnál, 1 figyelmeztetés 1 orvosnál.");

        // Cancel: the list stays as it was.
        grid.setCurrentIndex(grid.model()->index(0, 0));
        dialogs.ExpectWindow("frmOrvos", [&](QDialog& d) {
            Type(d, "eNev", "Dr. Más Név"); // typed, not stored
            dialogs.AnswerMessage(mrYes);   // given up
            Click(d, "bbCancel");
        });
        dialogs.AnswerMessage(mrOk);
        PressKey(&grid, Qt::Key_Enter);
        EXPECT_EQ(Rows(list), (std::vector<std::vector<std::string>>{ExamRow, WarningRow}));
        EXPECT_EQ(grid.currentIndex().row(), 0);

        // A warning's record passes its row's tests: its row is opened and focused, nothing is said.
        grid.setCurrentIndex(grid.model()->index(1, 0));
        EXPECT_EQ(list.lReszletek->text().toStdString(),
                  "70455 Dr. Kútvölgyi Bence › " + WarningRow[2] + "\n" + WarningRow[3]);
        const std::size_t shown = dialogs.Log().size();
        dialogs.ExpectWindow("frmOrvos", [&](QDialog& d) {
            EXPECT_EQ(dialogs.Log().size(), shown + 1); // the window alone
            TfrUTJDA& r = *RowOf<TUTJV>(d, rightE).Fr;
            EXPECT_TRUE(r.isAncestorOf(QApplication::focusWidget()));
            Click(d, "bbCancel");
        });
        Click(w, "bbOpen");
        Click(w, "bbKilepes");
    });
    Click(main, "bbProblemList");
    EXPECT_EQ(platform::DateOf(rightS.ErvVege), platform::EncodeDate(2024, 5, 15));
    EXPECT_EQ(Doctor(0).Nev, "Dr. Fehérvári Ödön");
    // The main grid shows the doctor last opened.
    EXPECT_EQ(main.SelectedOrvos(), &Doctor(2));
    EXPECT_TRUE(main.HasUnsavedChanges());
    EXPECT_TRUE(dialogs.AllAnswered());
}

TEST_F(ProblemList, ARecordRemovedInTheDoctorWindowDropsItsRowOnOkAndComesBackWhenGivenUp) {
    Start();
    Load(Sample);
    dialogs.ExpectWindow("frmProblemList", [&](QDialog& w) {
        TfrmProblemList& list = L(w);
        const std::vector<std::vector<std::string>> all = Rows(list);
        // In error mode the window works on the report's own records: a removal is made at once, and
        // given up with the rest when Mégsem's question is answered Igen.
        for (const bool ok : {false, true}) {
            list.sgHibak->setCurrentIndex(list.sgHibak->model()->index(1, 0));
            dialogs.ExpectWindow("frmOrvos", [&](QDialog& d) {
                dialogs.AnswerMessage(mrYes);
                ClickPicture(RowOf<TUTJV>(d, *Status(1).Utalvanyok.Items(1)).RemoveImage());
                QCoreApplication::sendPostedEvents(); // the removal, carried out after the click
                EXPECT_EQ(Status(1).Utalvanyok.NrOfItems(), 1);
                if (!ok) dialogs.AnswerMessage(mrYes);
                Click(d, ok ? "bbOk" : "bbCancel");
            });
            dialogs.AnswerMessage(mrOk);
            PressKey(list.sgHibak, Qt::Key_Return);
            EXPECT_EQ(Status(1).Utalvanyok.NrOfItems(), ok ? 1 : 2);
            EXPECT_EQ(Rows(list), ok ? (std::vector<std::vector<std::string>>{ExamRow, WarningRow}) : all);
        }
        Click(w, "bbKilepes");
    });
    Click(main, "bbProblemList");
    EXPECT_TRUE(dialogs.AllAnswered());
}

TEST_F(ProblemList, RowsAreCopiedAsText) {
    Start();
    Load(Sample);
    dialogs.ExpectWindow("frmProblemList", [&](QDialog& w) {
        TfrmProblemList& list = L(w);
        QTableView& grid = *list.sgHibak;
        grid.selectionModel()->select(grid.model()->index(2, 0),
                                      QItemSelectionModel::Select | QItemSelectionModel::Rows);
        QKeyEvent copy(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier, QStringLiteral("\x03"));
        QApplication::sendEvent(&grid, &copy);
        auto line = [](const std::vector<std::string>& row) {
            return row[0] + "\t" + row[1] + "\t" + row[2] + "\t" + row[3];
        };
        EXPECT_EQ(QApplication::clipboard()->text().toStdString(), line(ExamRow) + "\n" + line(WarningRow));
        Click(w, "bbKilepes");
    });
    Click(main, "bbProblemList");
}

TEST_F(ProblemList, NothingToListOrNoProviderCodeAnswersAsTheCheck) {
    Start();
    Load(std::string(ZUV_SOURCE_DIR) + "/examples/minta.xml");
    dialogs.AnswerMessage(mrOk);
    Click(main, "bbProblemList");
    EXPECT_EQ(dialogs.Last().Text, CheckPassed);
    EXPECT_EQ(dialogs.Last().Type, TMsgDlgType::mtInformation);

    Type(main, "eUKAKod", "  ");
    dialogs.AnswerMessage(mrOk);
    Click(main, "bbProblemList");
    EXPECT_EQ(dialogs.Last().Text, "Az UKA kód nem lehet üres!");
    EXPECT_EQ(dialogs.Last().Type, TMsgDlgType::mtError);
    EXPECT_EQ(QApplication::focusWidget(), main.eUKAKod);
}

TEST_F(ProblemList, EveryMessageStandsWholeAtTheFirstShowing) {
    Start();
    Load(Sample);
    dialogs.ExpectWindow("frmProblemList", [&](QDialog& w) {
        TfrmProblemList& list = L(w);
        const QFontMetrics metrics(list.sgHibak->font());
        int longest = 0;
        for (int row = 0; row < list.sgHibak->model()->rowCount(); ++row)
            longest = std::max(
                longest, metrics.horizontalAdvance(list.sgHibak->model()->index(row, 3).data().toString()));
        EXPECT_GE(list.sgHibak->horizontalHeader()->sectionSize(3), longest);
        EXPECT_TRUE(w.screen()->availableGeometry().contains(w.geometry()));
        Click(w, "bbKilepes");
    });
    Click(main, "bbProblemList");
}

TEST_F(ProblemList, TheCommandOverTheDoctorButtons) {
    ZUV_SKIP_WITHOUT_DESIGN_FIGURES();
    Start();
    QPushButton& button = Find<QPushButton>(main, "bbProblemList");
    EXPECT_EQ(button.parentWidget(), main.pEUS);
    EXPECT_EQ(button.geometry(), QRect(356, 4, 89, 25));
    EXPECT_EQ(button.text(), "Hibalista");
    EXPECT_EQ(button.toolTip(), "Az összes hiba és figyelmeztetés listája\nShift+F9");
    EXPECT_EQ(button.shortcut(), QKeySequence(Qt::SHIFT | Qt::Key_F9));
    EXPECT_FALSE(button.icon().isNull());
    main.resize(600, 500);
    EXPECT_EQ(button.pos(), QPoint(506, 4));
}

} // namespace
