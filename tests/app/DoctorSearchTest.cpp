// The search field over the doctor grid and sorting by column: what is shown, and that the doctor
// commands act on the doctor shown while the report keeps its order.
#include <QHeaderView>
#include <QLabel>
#include <gtest/gtest.h>

#include <vector>

#include "CommandsFixture.h"

// Qt's own entry point for a key press that may be a shortcut (Qt's test library sends keys through it).
Q_GUI_EXPORT bool qt_sendShortcutOverrideEvent(QObject* o, ulong timestamp, int k, Qt::KeyboardModifiers mods,
                                               const QString& text = QString(), bool autorep = false,
                                               ushort count = 1);

using namespace commandstest;
using testutil::AddTo;

namespace {

// Report order; the codes are not in order, so that a sort by code shows.
const char* const Codes[] = {"30010", "10020", "20001", "10001", "31001", "21000"};
const char* const Names[] = {"Dr. Kovács Ödön", "Szőke Gyula", "Csonka Őrs",
                             "Nagy Zsófia",     "Ötvös Ágnes", "Cukor Péter"};
constexpr int Count = 6;

class DoctorSearch : public Commands {
protected:
    void SetUp() override {
        Start();
        for (int i = 0; i < Count; ++i) {
            TORVM& d = AddTo(Doctors());
            d.Pecset = Codes[i];
            d.Nev = Names[i];
            report.push_back(&d);
        }
        main.RefreshGrid();
        modified = main.Open()->IsModified();
    }

    TDoctorGrid& Grid() { return *main.sgOrvosok; }
    void Search(const QString& text) { Type(main, "eKereses", text); }

    // The rows shown, as indexes into the report as it was set up.
    std::vector<int> Shown() {
        std::vector<int> rows;
        for (int r = 0; r < Grid().rowCount(); ++r) {
            const TORVM* d = main.RowRecord(r);
            int i = 0;
            while (i < Count && report[static_cast<std::size_t>(i)] != d)
                ++i;
            rows.push_back(i < Count ? i : -1);
        }
        return rows;
    }
    // The names in the report's own order.
    std::vector<std::string> ReportNames() {
        std::vector<std::string> names;
        for (const TORVM& d : Doctors())
            names.push_back(d.Nev.str());
        return names;
    }

    // A click on a column's caption, as the user gives it.
    void ClickCaption(int column) {
        QHeaderView& header = *Grid().horizontalHeader();
        const QPoint at(header.sectionViewportPosition(column) + header.sectionSize(column) / 2,
                        header.height() / 2);
        for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent e(type, at, header.viewport()->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(header.viewport(), &e);
        }
    }
    // A key pressed where the focus is, shortcuts first, as the window system delivers it.
    static void Press(int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        if (qt_sendShortcutOverrideEvent(focus, 0, key, mods)) return;
        QKeyEvent press(QEvent::KeyPress, key, mods);
        QApplication::sendEvent(focus, &press);
    }

    std::vector<TORVM*> report;
    bool modified = false; // the document's state after the set-up
};

TEST_F(DoctorSearch, TextsFindByCodeBeginningOrNameWithoutCaseAndAccents) {
    EXPECT_EQ(main.lTalalat->text(), "6 / 6");
    const struct {
        const char* text;
        std::vector<int> shown;
    } cases[] = {
        {"", {0, 1, 2, 3, 4, 5}},
        {"kovacs", {0}},
        {"KOVÁCS", {0}},
        {"odon", {0}},
        {"ÖDÖN", {0}},
        {"ors", {2}}, // "Őrs"
        {"őrs", {2}},
        {"otvos agnes", {4}},
        {"ö", {0, 1, 2, 3, 4, 5}}, // every name has an "o", "ö" or "ő"
        {"cs", {0, 2}},            // "Kovács", "Csonka"
        {"gy", {1, 3}},            // "Gyula", "Nagy"
        {"zs", {3}},
        {"sz", {1}},
        {"dr.", {0}}, // "dr." and blanks are plain text
        {"dr k", {}},
        {" ", {0, 1, 2, 3, 4, 5}},
        {"10", {1, 3}}, // codes that begin with it
        {"1", {1, 3}},
        {"0001", {}}, // inside a code: not found
        {"30010", {0}},
        {"xyz", {}},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        Search(text);
        EXPECT_EQ(Shown(), c.shown) << c.text;
        EXPECT_EQ(main.lTalalat->text(), QStringLiteral("%1 / 6").arg(c.shown.size())) << c.text;
        // The current row is one shown (the first, unless the current doctor stayed).
        if (!c.shown.empty()) {
            EXPECT_GE(Grid().currentRow(), 0) << c.text;
        }
    }
    // Nothing reaches the report.
    for (int i = 0; i < Count; ++i)
        EXPECT_EQ(Doctors().Items(i), report[static_cast<std::size_t>(i)]);
    EXPECT_EQ(main.Open()->IsModified(), modified);
}

TEST_F(DoctorSearch, CaptionClicksSortInHungarianOrderAndBackToTheReportsOrder) {
    const QHeaderView& header = *Grid().horizontalHeader();
    const std::vector<int> byName = {5, 2, 0, 3, 4, 1}; // Cukor, Csonka, Dr., Nagy, Ötvös, Szőke
    ClickCaption(1);
    EXPECT_EQ(Shown(), byName);
    EXPECT_EQ(header.sortIndicatorSection(), 1);
    EXPECT_EQ(header.sortIndicatorOrder(), Qt::AscendingOrder);
    EXPECT_TRUE(header.isSortIndicatorShown());
    ClickCaption(1);
    EXPECT_EQ(Shown(), std::vector<int>(byName.rbegin(), byName.rend()));
    EXPECT_EQ(header.sortIndicatorOrder(), Qt::DescendingOrder);
    ClickCaption(1);
    EXPECT_EQ(Shown(), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(header.sortIndicatorSection(), -1);

    ClickCaption(0);
    EXPECT_EQ(Shown(), (std::vector<int>{3, 1, 2, 5, 0, 4}));
    // A search keeps the sort.
    Search("gy");
    EXPECT_EQ(Shown(), (std::vector<int>{3, 1}));
    ClickCaption(1);
    EXPECT_EQ(Shown(), (std::vector<int>{3, 1}));
    ClickCaption(1);
    EXPECT_EQ(Shown(), (std::vector<int>{1, 3}));

    for (int i = 0; i < Count; ++i)
        EXPECT_EQ(Doctors().Items(i), report[static_cast<std::size_t>(i)]);
    EXPECT_EQ(main.Open()->IsModified(), modified);
}

TEST_F(DoctorSearch, ModifyOnAFilteredSortedViewActsOnTheDoctorShown) {
    ClickCaption(1);
    Search("gy");
    ASSERT_EQ(Shown(), (std::vector<int>{3, 1})); // Nagy, Szőke
    Grid().setFocus();
    Grid().setCurrentCell(1, 0);
    dialogs.ExpectWindow("frmOrvos", [&](QDialog& w) {
        EXPECT_EQ(W(w).Doctor->Nev, "Szőke Gyula");
        Type(w, "eNev", "Szőke Gyula Béla");
        Click(w, "bbOk");
    });
    PressKey(&Grid(), Qt::Key_Return);
    const std::vector<std::string> names = {"Dr. Kovács Ödön", "Szőke Gyula Béla", "Csonka Őrs",
                                            "Nagy Zsófia",     "Ötvös Ágnes",      "Cukor Péter"};
    EXPECT_EQ(ReportNames(), names);
    EXPECT_EQ(main.eKereses->text(), "gy"); // the search stays
    EXPECT_EQ(main.SelectedOrvos(), Doctors().Items(1));

    // Renamed so that the search would hide it: it stays in sight, selected, by a double click.
    dialogs.ExpectWindow("frmOrvos", [&](QDialog& w) {
        EXPECT_EQ(W(w).Doctor->Nev, "Szőke Gyula Béla");
        Type(w, "eNev", "Fehér Anna");
        Click(w, "bbOk");
    });
    DoubleClickCell(Grid(), Grid().currentRow(), 1);
    EXPECT_EQ(Doctors().Items(1)->Nev, "Fehér Anna");
    EXPECT_EQ(main.SelectedOrvos(), Doctors().Items(1));
    EXPECT_EQ(Grid().rowCount(), 2);
    EXPECT_EQ(Doctors().NrOfItems(), Count);
    // The next keystroke searches afresh.
    Search("gyu");
    EXPECT_EQ(Grid().rowCount(), 0);
    EXPECT_EQ(main.lTalalat->text(), "0 / 6");
}

TEST_F(DoctorSearch, DeleteAndNewOnAFilteredSortedView) {
    ClickCaption(1);
    ClickCaption(1); // descending: Szőke, Ötvös, Nagy, Dr., Csonka, Cukor
    Search("o");
    Grid().setCurrentCell(4, 1); // Csonka
    dialogs.AnswerMessage(mrYes);
    Click(main, "bbDelete");
    const std::vector<std::string> names = {"Dr. Kovács Ödön", "Szőke Gyula", "Nagy Zsófia", "Ötvös Ágnes",
                                            "Cukor Péter"};
    EXPECT_EQ(ReportNames(), names);
    EXPECT_EQ(main.lTalalat->text(), "5 / 5");

    // A new doctor goes to the end of the report and is shown and selected, though the search would hide it.
    Search("zs");
    ASSERT_EQ(Grid().rowCount(), 1);
    DoctorInput in;
    in.Nev = "Új Elek";
    in.Pecset = "40000";
    AddDoctor(in);
    ASSERT_EQ(Doctors().NrOfItems(), 6);
    EXPECT_EQ(Doctors().Items(5)->Nev, "Új Elek");
    EXPECT_EQ(main.SelectedOrvos(), Doctors().Items(5));
    EXPECT_EQ(Grid().rowCount(), 2);
    EXPECT_EQ(main.eKereses->text(), "zs");
}

TEST_F(DoctorSearch, ASaveAfterSortingAndSearchingGivesTheSameBytes) {
    SetHeader("1234", QDate(2006, 3, 1));
    const std::string before = Path("elotte.xml");
    dialogs.AnswerSaveFile(before);
    dialogs.AnswerMessage(mrOk);
    Click(main, "sbSaveAs");
    ASSERT_TRUE(std::filesystem::exists(before));

    ClickCaption(1);
    ClickCaption(1);
    Search("o");
    const std::string after = Path("utana.xml");
    dialogs.AnswerSaveFile(after);
    dialogs.AnswerMessage(mrOk);
    Click(main, "sbSaveAs");
    EXPECT_EQ(ReadBytes(after), ReadBytes(before));

    // Loading resets the sort and the search: the report's order again.
    ClickCaption(0);
    Search("gy");
    dialogs.AnswerMessage(mrOk);
    main.LoadReport(before);
    EXPECT_EQ(main.eKereses->text(), "");
    EXPECT_EQ(Grid().horizontalHeader()->sortIndicatorSection(), -1);
    ASSERT_EQ(Grid().rowCount(), Count);
    for (int r = 0; r < Count; ++r)
        EXPECT_EQ(CellText(Grid(), r, 0).toStdString(), Codes[r]);
    EXPECT_EQ(main.SelectedOrvos(), Doctors().Items(0));
}

TEST_F(DoctorSearch, NewReportResetsTheSortAndTheSearch) {
    ClickCaption(1);
    Search("gy");
    dialogs.AnswerMessage(mrYes);
    Click(main, "sbNew");
    EXPECT_EQ(main.eKereses->text(), "");
    EXPECT_EQ(Grid().horizontalHeader()->sortIndicatorSection(), -1);
    EXPECT_EQ(main.lTalalat->text(), "0 / 0");
}

TEST_F(DoctorSearch, KeysCtrlFEscDownAndEnter) {
    Grid().setFocus();
    Press(Qt::Key_F, Qt::ControlModifier);
    ASSERT_EQ(QApplication::focusWidget(), main.eKereses);
    EXPECT_EQ(main.eKereses->toolTip(), "Orvos keresése kód vagy név szerint\nCtrl+F");

    Search("xyz");
    Press(Qt::Key_Return); // nothing shown: the focus stays
    EXPECT_EQ(QApplication::focusWidget(), main.eKereses);
    Press(Qt::Key_Escape);
    EXPECT_EQ(main.eKereses->text(), "");
    EXPECT_EQ(Grid().rowCount(), Count);

    ClickCaption(0);
    Search("1");
    Press(Qt::Key_Down); // into the grid, on the first row shown
    EXPECT_EQ(QApplication::focusWidget(), &Grid());
    EXPECT_EQ(main.SelectedOrvos(), report[3]);

    // Ctrl+F, a code, Enter: on that doctor; Enter again opens it.
    Press(Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(main.eKereses->selectedText(), "1"); // the old text selected, replaced by typing
    Search("21000");
    Press(Qt::Key_Enter);
    EXPECT_EQ(QApplication::focusWidget(), &Grid());
    EXPECT_EQ(main.SelectedOrvos(), report[5]);
    dialogs.ExpectWindow("frmOrvos", [&](QDialog& w) {
        EXPECT_EQ(W(w).Doctor->Pecset, "21000");
        Click(w, "bbCancel");
    });
    Press(Qt::Key_Return);
    EXPECT_EQ(dialogs.Log().size(), 1u);
}

} // namespace
