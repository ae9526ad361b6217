/*
 * Drives the record rows of the doctor editor through their real controls and compares what is
 * shown, stored and refused with the model behind them. The fixture fills one doctor with a chain
 * of records, builds the tree over it and opens its groups, so a test can go from a model record
 * to its row and from there to the row's frame. Data runs from model to controls when rows are
 * made, and back only through StoreData or a successful Collapse. Validation walks from a row down
 * into its open groups and hands back the first failing control with its message. Messages are
 * answered from a script, so an answer has to be queued before the call that shows one.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>

#include <cmath>

#include "EditorFixture.h"
#include "editor/DatePicker.h"
#include "editor/EditorSupport.h"
#include "editor/rows/INTDA.h"
#include "editor/rows/INTV.h"
#include "editor/rows/JOADA.h"
#include "editor/rows/JOAV.h"
#include "editor/rows/ORVDA.h"
#include "editor/rows/SZEDA.h"
#include "editor/rows/SZEV.h"
#include "editor/rows/SZVDA.h"
#include "editor/rows/SZVV.h"
#include "editor/rows/UTJDA.h"
#include "editor/rows/UTJV.h"
#include "guisupport/GuiTest.h"
#include "model/UTJM.h"
#include "model/Utils.h"

using namespace editortest;
using namespace testutil;

namespace {

// A doctor with one record of every kind, all of whose groups are open.
class RecordRows : public EditorTest {
protected:
    // The model is filled before Build, because the rows take their values from it when they are
    // made. The dates are chosen around March 2006: with the check date of 15 March the whole tree
    // passes validation, and each test then breaks one thing at a time.
    void SetUp() override {
        EditorTest::SetUp();
        doctor.Nev = "Kovács";
        doctor.Pecset = "12345";
        // The list keeps the record and the fixture only its address, which serves both to read
        // stored values and to find the row.
        exam = &AddTo(doctor.Szakvizsgak);
        exam->MOKKod = "A1";
        exam->Megszerzes = D(2006, 3, 1);
        SetValidity(*exam, D(2006, 3, 2), true, D(2006, 3, 20));
        rel = &AddTo(doctor.Intezmenyek);
        SetValidity(*rel, D(2005, 1, 1));
        unit = &AddTo(rel->Egysegek);
        unit->FINKod = "123456789";
        // A new unit starts with this flag set, so false shows that the row displays the stored
        // value and not the default.
        unit->Szakorvos = false;
        status = &AddTo(unit->Jogallasok);
        status->Jogallas = 2;
        // A quarter is exact in binary and has two decimals, the most that the hours rule accepts.
        status->HetiOraszam = 7.25;
        SetValidity(*status, D(2005, 1, 1));
        right = &AddTo(status->Utalvanyok);
        right->Jog = 5;
        // Both ends carry a time of day, 8:30 and 9:00, on the same date. A picker that kept only
        // the day would lose them, which the storing test would notice.
        SetValidity(*right, DT(2006, 3, 10, 8, 30), true, DT(2006, 3, 10, 9, 0));
        Build(700, 500);
        // Rows in a closed group cannot be looked up through RowFor, so everything is opened
        // before a test starts.
        Root().ExpandAll();
    }
    template <class Row> Row& RowFor(const TItemM* record) {
        // Neither the lookup nor the cast is checked: the record must have an open row, and Row
        // must be the view class that belongs to that record's kind.
        return static_cast<Row&>(*tree->FindView(record));
    }
    // Validates one row with the period check as given; the failing control and the message.
    std::pair<QWidget*, std::string> Check(TItemV& row, bool periodCheck = true) {
        // Validate fills these two only as its way of reporting a failure, so they start empty and
        // are read only when it returns false.
        QWidget* failing = nullptr;
        std::string message;
        // The fixed date makes March 2006 the month under check, whatever day the tests run. A
        // pass gives a null control and the marker text, so one comparison covers both outcomes.
        if (row.Validate(periodCheck, failing, message, D(2006, 3, 15))) return {nullptr, "<pass>"};
        return {failing, message};
    }

    // These pointers do not own anything; the records live in the doctor's lists and must not be
    // deleted through them.
    TSZVM* exam = nullptr;
    TINTM* rel = nullptr;
    TSZEM* unit = nullptr;
    TJOAM* status = nullptr;
    TUTJM* right = nullptr;
};

// One expected control: the object names of its frame and of itself, its rectangle inside the
// frame, and its text capacity.
struct Place {
    const char* frame;
    const char* control;
    int x, y, w, h;
    int maxChars; // -1 where no limit applies
};

// The figures are pixels at the design font, so the test is skipped where they do not apply.
// Moving a control in a frame means changing its entry here too.
TEST_F(RecordRows, EveryControlStandsAtItsShownPlace) {
    ZUV_SKIP_WITHOUT_DESIGN_FIGURES();
    const Place places[] = {
        {"frORVDA", "lNev", 2, 4, 58, 13, -1},          {"frORVDA", "eNev", 72, 1, 128, 20, 50},
        {"frORVDA", "lPecset", 210, 4, 22, 13, -1},     {"frORVDA", "ePecset", 243, 1, 71, 20, 5},
        {"frSZVDA", "eKod", 2, 1, 71, 21, 3},           {"frSZVDA", "dtpMegszerzes", 80, 1, 86, 20, -1},
        {"frSZVDA", "dtpErvKezd", 172, 1, 86, 20, -1},  {"frSZVDA", "cbErvVege", 260, 4, 22, 17, -1},
        {"frSZVDA", "dtpErvVege", 276, 1, 86, 20, -1},  {"frSZVCD", "Label1", 2, 4, 45, 13, -1},
        {"frSZVCD", "Label2", 80, 4, 63, 13, -1},       {"frSZVCD", "Label3", 172, 4, 50, 13, -1},
        {"frSZVCD", "Label4", 276, 4, 60, 13, -1},      {"frINTDA", "lBelepes", 2, 4, 66, 13, -1},
        {"frINTDA", "dtpErvKezd", 72, 1, 86, 20, -1},   {"frINTDA", "cbErvVege", 168, 4, 66, 17, -1},
        {"frINTDA", "dtpErvVege", 240, 1, 86, 20, -1},  {"frSZEDA", "lFINKod", 2, 4, 93, 13, -1},
        {"frSZEDA", "eFINKod", 103, 1, 77, 21, 9},      {"frSZEDA", "cbSzakorvos", 187, 4, 209, 17, -1},
        {"frJOADA", "Label1", 2, 4, 38, 13, -1},        {"frJOADA", "cbJogallas", 54, 1, 330, 21, -1},
        {"frJOADA", "Label2", 2, 28, 40, 13, -1},       {"frJOADA", "eHetiOraszam", 54, 25, 46, 20, 6},
        {"frJOADA", "Label3", 108, 28, 39, 13, -1},     {"frJOADA", "dtpErvKezd", 156, 25, 86, 20, -1},
        {"frJOADA", "Label4", 248, 28, 25, 13, -1},     {"frJOADA", "cbErvVege", 281, 28, 17, 17, -1},
        {"frJOADA", "dtpErvVege", 300, 25, 86, 20, -1}, {"frUTJDA", "cbJog", 2, 1, 150, 21, -1},
        {"frUTJDA", "dtpErvKezd", 162, 1, 86, 20, -1},  {"frUTJDA", "cbErvVege", 259, 4, 17, 17, -1},
        {"frUTJDA", "dtpErvVege", 278, 1, 86, 20, -1},  {"frUTJCD", "Label1", 2, 4, 83, 13, -1},
        {"frUTJCD", "Label2", 162, 4, 39, 13, -1},      {"frUTJCD", "Label3", 278, 4, 25, 13, -1},
    };
    for (const Place& p : places) {
        // The first frame with the name is enough, since the fixture holds one record of each kind
        // and so one frame of each.
        auto* frame = tree->Surface()->findChild<QWidget*>(p.frame);
        ASSERT_NE(frame, nullptr) << p.frame;
        // Names such as Label1 and dtpErvKezd recur from frame to frame. Looking among direct
        // children only ties the match to this frame.
        auto* control = frame->findChild<QWidget*>(p.control, Qt::FindDirectChildrenOnly);
        ASSERT_NE(control, nullptr) << p.frame << "." << p.control;
        EXPECT_EQ(Geometry(control), QRect(p.x, p.y, p.w, p.h)) << p.frame << "." << p.control;
        // A capacity is expected of edit fields alone; for -1 the control may be of another class,
        // and the cast to TEdit is not tried.
        if (p.maxChars >= 0) {
            auto* edit = qobject_cast<TEdit*>(control);
            ASSERT_NE(edit, nullptr) << p.control;
            EXPECT_EQ(edit->MaxChars(), p.maxChars) << p.control;
        }
    }
    // The frames keep their designed heights, and so decide the rows' heights.
    EXPECT_EQ(RowFor<TJOAV>(status).Frame()->height(), 45);
    // Frame 45, then the open right group: header 24, captions 22, one right row of 31, 6 below.
    EXPECT_EQ(RowFor<TJOAV>(status).Panel()->height(), 45 + 4 + (24 + 22 + 31 - 2 + 6) - 2 + 4);
    // This is the 31 counted for the right row in the status panel's sum, which comes to 45 + 4 +
    // 81 - 2 + 4 = 132. A change of the right row's height therefore moves both expectations.
    EXPECT_EQ(RowFor<TUTJV>(right).Panel()->height(), 23 + 8);
    EXPECT_EQ(RowFor<TUTJV>(right).Panel()->Borders, 4);
    EXPECT_EQ(RowFor<TINTV>(rel).Panel()->Borders, 15);
}

TEST_F(RecordRows, CaptionsTabOrderAndListItems) {
    TJOAV& s = RowFor<TJOAV>(status);
    EXPECT_EQ(s.Fr->Label2->text(), QStringLiteral("Heti óra:"));
    // The count is asserted, not just expected, because the item texts below are read by index.
    ASSERT_EQ(s.Fr->cbJogallas->count(), 4);
    EXPECT_EQ(s.Fr->cbJogallas->itemText(0),
              QStringLiteral("Közvetlen munkaviszony (közalkalmazotti, szolgálati)"));
    EXPECT_EQ(s.Fr->cbJogallas->itemText(2), QStringLiteral("Közreműködői szerződés alapján dolgozó"));
    TUTJV& r = RowFor<TUTJV>(right);
    // The combo's index is stored as the model's Jog, so its items must stand in the same order as
    // JogNevek; a reordered list would change the meaning of stored records.
    ASSERT_EQ(r.Fr->cbJog->count(), 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(r.Fr->cbJog->itemText(i).toStdString(), JogNevek[static_cast<std::size_t>(i)]) << i;
    EXPECT_EQ(RowFor<TSZEV>(unit).Fr->lFINKod->text(), QStringLiteral("Finanszírozási kód: "));
    EXPECT_EQ(RowFor<TINTV>(rel).Fr->cbErvVege->text(), QStringLiteral("Kilépés:"));

    // Tab walks each frame in its own order (the screen's), then each group's header and the rows beneath
    // it; at the end it wraps around.
    TSZVV& e = RowFor<TSZVV>(exam);
    TINTV& i = RowFor<TINTV>(rel);
    // Group headers are tab stops of their own, between a row's frame and the rows of that group.
    const auto header = [](const TItemV& row, int group) -> QWidget* {
        return row.Lists().Items(group)->Header();
    };
    // The name field stands at both ends of the list, so the last step proves the wrap-around. The
    // exam's and the right's end pickers are in it because those records have an end; the status,
    // like the rel, has none, and its end picker is left out.
    const std::vector<QWidget*> order{Root().Fr->eNev,
                                      Root().Fr->ePecset,
                                      header(Root(), 0),
                                      e.Fr->eKod,
                                      e.Fr->dtpMegszerzes,
                                      e.Fr->dtpErvKezd,
                                      e.Fr->cbErvVege,
                                      e.Fr->dtpErvVege,
                                      header(Root(), 1),
                                      i.Fr->dtpErvKezd,
                                      i.Fr->cbErvVege, // the disabled exit picker is skipped
                                      header(i, 0),
                                      RowFor<TSZEV>(unit).Fr->eFINKod,
                                      RowFor<TSZEV>(unit).Fr->cbSzakorvos,
                                      header(RowFor<TSZEV>(unit), 0),
                                      s.Fr->cbJogallas,
                                      s.Fr->eHetiOraszam,
                                      s.Fr->dtpErvKezd,
                                      s.Fr->cbErvVege,
                                      header(s, 0),
                                      r.Fr->cbJog,
                                      r.Fr->dtpErvKezd,
                                      r.Fr->cbErvVege,
                                      r.Fr->dtpErvVege,
                                      Root().Fr->eNev};
    Root().Fr->eNev->setFocus();
    // Each step presses Tab on whatever has the focus now, so a single wrong stop shifts the ones
    // after it; the first failure printed is the one to look at.
    for (std::size_t k = 1; k < order.size(); ++k) {
        PressTab(Focused());
        EXPECT_EQ(Focused(), order[k]) << k << " " << Focused()->objectName().toStdString();
    }
    // The second argument turns the direction: from the name field backwards the walk wraps to the
    // last stop, the right's end picker, and then goes on to the box before it.
    PressTab(Focused(), true);
    EXPECT_EQ(Focused(), r.Fr->dtpErvVege);
    PressTab(Focused(), true);
    EXPECT_EQ(Focused(), r.Fr->cbErvVege);

    // The first control is the one a row offers for the focus, for example when the row has just
    // been added.
    EXPECT_EQ(Root().FirstControl(), Root().Fr->eNev);
    EXPECT_EQ(e.FirstControl(), e.Fr->eKod);
    EXPECT_EQ(RowFor<TINTV>(rel).FirstControl(), RowFor<TINTV>(rel).Fr->dtpErvKezd);
    EXPECT_EQ(RowFor<TSZEV>(unit).FirstControl(), RowFor<TSZEV>(unit).Fr->eFINKod);
    EXPECT_EQ(s.FirstControl(), s.Fr->cbJogallas);
    EXPECT_EQ(r.FirstControl(), r.Fr->cbJog);
    // The frames are in the program's font, the application's.
    EXPECT_EQ(s.Frame()->font(), QApplication::font());
}

TEST_F(RecordRows, ShowDataFillsEveryControl) {
    EXPECT_EQ(Root().Fr->eNev->text(), QStringLiteral("Kovács"));
    EXPECT_EQ(Root().Fr->ePecset->text(), QStringLiteral("12345"));
    TSZVV& e = RowFor<TSZVV>(exam);
    EXPECT_EQ(e.Fr->eKod->text(), QStringLiteral("A1"));
    EXPECT_EQ(e.Fr->dtpMegszerzes->date(), QDate(2006, 3, 1));
    EXPECT_TRUE(e.Fr->cbErvVege->isChecked());
    EXPECT_TRUE(e.Fr->dtpErvVege->isEnabled());
    EXPECT_EQ(e.Fr->dtpErvVege->date(), QDate(2006, 3, 20));
    TINTV& i = RowFor<TINTV>(rel);
    EXPECT_FALSE(i.Fr->cbErvVege->isChecked());
    EXPECT_FALSE(i.Fr->dtpErvVege->isEnabled());
    // A record without an end still has a date in its disabled end picker: today's.
    EXPECT_EQ(i.Fr->dtpErvVege->date(), TDatePicker::ToQDate(CurrentDateTime()));
    EXPECT_FALSE(RowFor<TSZEV>(unit).Fr->cbSzakorvos->isChecked());
    EXPECT_EQ(RowFor<TJOAV>(status).Fr->eHetiOraszam->text(), QStringLiteral("7,25"));
    EXPECT_EQ(RowFor<TJOAV>(status).Fr->cbJogallas->currentIndex(), 2);
    EXPECT_EQ(RowFor<TUTJV>(right).Fr->cbJog->currentIndex(), 5);

    // Ticking the end box enables the end picker at once; unticking disables it.
    i.Fr->cbErvVege->click();
    EXPECT_TRUE(i.Fr->dtpErvVege->isEnabled());
    i.Fr->cbErvVege->click();
    EXPECT_FALSE(i.Fr->dtpErvVege->isEnabled());
}

// Edits are made at each depth of the tree and stored by one call on the root, which shows that
// storing descends through the open groups. Nothing is validated on the way.
TEST_F(RecordRows, StoreDataWritesEveryOpenRowAsTyped) {
    // The leading blank has to survive, since storing does not trim.
    Root().Fr->ePecset->setText(" 12");
    Root().Fr->eNev->setText("Szabó Éva");
    TSZVV& e = RowFor<TSZVV>(exam);
    e.Fr->eKod->setText("B7");
    e.Fr->cbErvVege->setChecked(false);
    RowFor<TSZEV>(unit).Fr->cbSzakorvos->setChecked(true);
    TJOAV& s = RowFor<TJOAV>(status);
    s.Fr->cbJogallas->setCurrentIndex(3);
    s.Fr->eHetiOraszam->setText("12,5");
    s.Fr->cbErvVege->setChecked(true);
    s.Fr->dtpErvVege->setDate(QDate(2006, 3, 31));
    RowFor<TUTJV>(right).Fr->cbJog->setCurrentIndex(1);

    // Taken before storing, so that the moment written for a missing end can only be equal or
    // later.
    const TDateTime before = CurrentDateTime();
    Root().StoreData();
    EXPECT_EQ(doctor.Pecset, " 12");
    EXPECT_EQ(doctor.Nev, "Szabó Éva");
    EXPECT_EQ(exam->MOKKod, "B7");
    EXPECT_FALSE(exam->VanErvVege);
    EXPECT_GE(exam->ErvVege, before); // no end: the current date and time
    EXPECT_TRUE(unit->Szakorvos);
    EXPECT_EQ(status->Jogallas, 3);
    // The comma is read as the decimal sign: 12,5 becomes 12.5.
    EXPECT_DOUBLE_EQ(status->HetiOraszam, 12.5);
    EXPECT_TRUE(status->VanErvVege);
    // The picked day keeps the time of day the picker came with.
    EXPECT_DOUBLE_EQ(platform::DateOf(status->ErvVege), D(2006, 3, 31));
    // The right's dates were not touched, only its combo, so the two checks that follow can ask
    // for the exact minutes set in the fixture.
    EXPECT_EQ(right->Jog, 1);
    // Untouched pickers give their value back exactly, time of day included.
    EXPECT_DOUBLE_EQ(right->ErvKezd, DT(2006, 3, 10, 8, 30));
    EXPECT_DOUBLE_EQ(right->ErvVege, DT(2006, 3, 10, 9, 0));
    EXPECT_DOUBLE_EQ(exam->Megszerzes, D(2006, 3, 1));

    // Hours that do not read are stored as 40.
    s.Fr->eHetiOraszam->setText("x");
    // Storing the status row alone is enough here. The text x would fail validation, but StoreData
    // does not ask, so it needs a value to fall back on.
    s.StoreData();
    EXPECT_DOUBLE_EQ(status->HetiOraszam, 40);
}

TEST_F(RecordRows, RowsMapTheirRulesToTheirControls) {
    TSZVV& e = RowFor<TSZVV>(exam);
    TJOAV& s = RowFor<TJOAV>(status);
    TUTJV& r = RowFor<TUTJV>(right);
    TINTV& i = RowFor<TINTV>(rel);
    EXPECT_EQ(Check(Root()).second, "<pass>");

    // Weekly hours, each failure on the hours field.
    struct Hours {
        const char* text;
        const char* message;
    };
    // Zero is allowed and negative is not. Both 12.25 and 12,25 read as hours, while 12,345 has
    // three decimals and is refused. A lone blank counts as empty, not as an unreadable number.
    for (const Hours& h : {Hours{"0", "<pass>"}, Hours{"-1", "A heti óraszám nem lehet negatív!"},
                           Hours{"abc", rowrules::NotHoursText}, Hours{"12.25", "<pass>"},
                           Hours{"12,345", "A heti óraszám maximum 2 tizedes jegyig őrzi meg a pontosságot!"},
                           Hours{" ", "A heti óraszám nem lehet üres!"}, Hours{"12,25", "<pass>"}}) {
        s.Fr->eHetiOraszam->setText(QString::fromUtf8(h.text));
        const auto [control, message] = Check(s);
        EXPECT_EQ(message, h.message) << h.text;
        if (control) {
            EXPECT_EQ(control, s.Fr->eHetiOraszam);
        }
    }

    // The date rule: end before start on the start picker, end outside the month on the end picker.
    r.Fr->dtpErvVege->setDate(QDate(2006, 3, 9));
    EXPECT_EQ(Check(r),
              std::make_pair<QWidget*>(
                  r.Fr->dtpErvKezd, std::string("A vége dátuma nem lehet korábbi, mint a kezdet dátuma!")));
    // One day past the month under check: the order is now right, and only the month rule can
    // fail.
    r.Fr->dtpErvVege->setDate(QDate(2006, 4, 1));
    EXPECT_EQ(Check(r),
              std::make_pair<QWidget*>(r.Fr->dtpErvVege,
                                       std::string("A vége dátuma a tárgyhóra (2006.03) kell, hogy essen!")));
    EXPECT_EQ(Check(r, false).second, "<pass>"); // no period check, no date rule
    r.Fr->cbErvVege->setChecked(false);
    EXPECT_EQ(Check(r).second, "<pass>"); // without an end everything passes

    // The rel starts on 1 January 2005, a year after this exit. The rule is the same as for the
    // right, but the row words it with entry and exit.
    i.Fr->cbErvVege->setChecked(true);
    i.Fr->dtpErvVege->setDate(QDate(2004, 1, 1));
    EXPECT_EQ(Check(i), std::make_pair<QWidget*>(
                            i.Fr->dtpErvKezd,
                            std::string("A kilépés dátuma nem lehet korábbi, mint a belépés dátuma!")));
    // The exit is taken back because the check of the whole tree further down must find no failure
    // in this row.
    i.Fr->cbErvVege->setChecked(false);

    // The exam: obtained and reported on the same day passes; reported a day earlier fails, with or
    // without the period check.
    e.Fr->dtpMegszerzes->setDate(QDate(2006, 3, 2));
    EXPECT_EQ(Check(e).second, "<pass>");
    e.Fr->dtpMegszerzes->setDate(QDate(2006, 3, 3));
    const std::string obtained = "A megszerzés dátuma korábbi kell, hogy legyen, mint a bejelentés dátuma!";
    EXPECT_EQ(Check(e, false), std::make_pair<QWidget*>(e.Fr->dtpMegszerzes, std::string(obtained)));
    // The date rule comes before it.
    e.Fr->dtpErvVege->setDate(QDate(2006, 2, 1));
    // Two rules are broken at once here: the end of 1 February lies before the start of 2 March,
    // and the obtained date of 3 March lies after it. The start picker in the answer tells which
    // was tried first.
    EXPECT_EQ(Check(e).first, e.Fr->dtpErvKezd);

    // The exam is put back in order, so the empty code of the unit is the only failure left in the
    // tree. Checking from the root then shows that validation reaches rows two levels down.
    e.Fr->dtpErvVege->setDate(QDate(2006, 3, 20));
    e.Fr->dtpMegszerzes->setDate(QDate(2006, 3, 1));
    RowFor<TSZEV>(unit).Fr->eFINKod->setText("");
    EXPECT_EQ(Check(Root()), std::make_pair<QWidget*>(RowFor<TSZEV>(unit).Fr->eFINKod,
                                                      std::string("A finanszírozási kód nem lehet üres!")));
    // The doctor's own fields come first.
    Root().Fr->eNev->setText(" ");
    // The unit's code is still empty, so two failures compete and the root's own field wins. A
    // name of one blank counts as empty.
    EXPECT_EQ(Check(Root()).first, Root().Fr->eNev);
}

// Each part makes three rows whose first and third agree, with a different one between them, so
// comparing neighbours alone would miss the duplicate.
TEST_F(RecordRows, UniquenessFailsOnTheLaterRow) {
    TListV& exams = Exams();
    exams.AddNew();
    exams.AddNew();
    auto code = [&](int i) { return RowOf<TSZVV>(exams, i).Fr->eKod; };
    // Differs from the first row's A1 in case only, and the validation that follows passes: codes
    // are compared with case.
    code(1)->setText("a1");
    code(2)->setText("C3");
    // Gives the added exams the same obtained date as the first, so that this field cannot be what
    // fails and the code alone decides.
    for (int i = 0; i < 3; ++i)
        RowOf<TSZVV>(exams, i).Fr->dtpMegszerzes->setDate(QDate(2006, 3, 1));
    QWidget* failing = nullptr;
    std::string message;
    EXPECT_TRUE(exams.Validate(true, failing, message, D(2006, 3, 15))) << message;
    // Blanks around the code are ignored in the comparison, so this equals the first row's A1
    // although the texts differ.
    code(2)->setText(" A1 ");
    EXPECT_FALSE(exams.Validate(true, failing, message, D(2006, 3, 15)));
    EXPECT_EQ(failing, code(2));
    EXPECT_EQ(message, "A szakvizsga kód nem egyedi!");

    TListV& statuses = *RowFor<TSZEV>(unit).Lists().Items(0);
    statuses.AddNew();
    statuses.AddNew();
    // This local name hides the fixture's status pointer for the rest of the test, which is why
    // the pointer is written as this->status further down.
    auto status = [&](int i) { return RowOf<TJOAV>(statuses, i).Fr->cbJogallas; };
    status(0)->setCurrentIndex(0);
    status(1)->setCurrentIndex(1);
    status(2)->setCurrentIndex(0);
    // The period check is off, yet the duplicate is still found: uniqueness does not depend on it.
    EXPECT_FALSE(statuses.Validate(false, failing, message, D(2006, 3, 15)));
    EXPECT_EQ(failing, status(2));
    EXPECT_EQ(message, "A jogállás nem egyedi!");

    TListV& rights = *RowFor<TJOAV>(this->status).Lists().Items(0);
    rights.AddNew();
    rights.AddNew();
    auto jog = [&](int i) { return RowOf<TUTJV>(rights, i).Fr->cbJog; };
    jog(0)->setCurrentIndex(0);
    jog(1)->setCurrentIndex(1);
    jog(2)->setCurrentIndex(0);
    EXPECT_FALSE(rights.Validate(false, failing, message, D(2006, 3, 15)));
    EXPECT_EQ(failing, jog(2));
    EXPECT_EQ(message, "Az utalványozási jog nem egyedi!");
}

TEST_F(RecordRows, NewRecordsShowTheirClassDefaults) {
    TListV& units = *RowFor<TINTV>(rel).Lists().Items(0);
    units.AddNew();
    // The added row comes after the existing one, so it has index 1.
    TSZEV& u = RowOf<TSZEV>(units, 1);
    EXPECT_EQ(u.Fr->eFINKod->text(), QString());
    EXPECT_TRUE(u.Fr->cbSzakorvos->isChecked());
    // Adding a row also moves the focus to its first control, ready for typing.
    EXPECT_EQ(Focused(), u.Fr->eFINKod);
    TListV& statuses = *RowFor<TSZEV>(unit).Lists().Items(0);
    statuses.AddNew();
    TJOAV& s = RowOf<TJOAV>(statuses, 1);
    EXPECT_EQ(s.Fr->cbJogallas->currentIndex(), 0);
    EXPECT_EQ(s.Fr->eHetiOraszam->text(), QStringLiteral("0"));
    // A new status starts today and has no end.
    EXPECT_EQ(s.Fr->dtpErvKezd->date(), QDate::currentDate());
    EXPECT_FALSE(s.Fr->cbErvVege->isChecked());
}

TEST_F(RecordRows, ReportFailureScrollsFocusesAndWarns) {
    // The tree is built anew over the same doctor, so the groups have to be opened again and the
    // row looked up afterwards.
    Build(600, 60); // a short window: the right row lies below the visible part
    Root().ExpandAll();
    TUTJV& r = RowFor<TUTJV>(right);
    dialogs.AnswerMessage(mrOk);
    tree->ReportFailure(r.Fr->dtpErvVege, "üzenet");
    EXPECT_EQ(dialogs.Last().Text, "üzenet");
    EXPECT_EQ(Focused(), r.Fr->dtpErvVege);
    // The picker's top edge in viewport coordinates. Top at 0 or below and bottom within the
    // viewport's height mean that it is visible in full height, not just touched by the scrolling.
    const QPoint at = r.Fr->dtpErvVege->mapTo(tree->viewport(), QPoint(0, 0));
    EXPECT_GE(at.y(), 0);
    EXPECT_LE(at.y() + r.Fr->dtpErvVege->height(), tree->viewport()->height());
    // A control that refuses the focus still gets its message.
    r.Fr->dtpErvKezd->setEnabled(false);
    dialogs.AnswerMessage(mrOk);
    tree->ReportFailure(r.Fr->dtpErvKezd, "másik");
    EXPECT_EQ(dialogs.Last().Text, "másik");
}

} // namespace

namespace {

// Closing a group validates its rows first and stores them only if they pass. Both outcomes are
// tried on the same wrong date, with just the tree's period setting changed between them.
TEST_F(RecordRows, ClosingAGroupAppliesTheTreesPeriodCheck) {
    TListV& rights = *RowFor<TJOAV>(status).Lists().Items(0);
    TUTJV& r = RowOf<TUTJV>(rights, 0);
    r.Fr->dtpErvVege->setDate(QDate(2006, 4, 3)); // after the period's month

    dialogs.AnswerMessage(mrOk);
    // A refused close leaves the group open, puts the focus on the failing control and leaves the
    // record as it was, still ending on 10 March at 9:00.
    EXPECT_FALSE(rights.Collapse());
    EXPECT_EQ(dialogs.Last().Text, "A vége dátuma a tárgyhóra (2006.03) kell, hogy essen!");
    EXPECT_EQ(Focused(), r.Fr->dtpErvVege);
    EXPECT_DOUBLE_EQ(right->ErvVege, DT(2006, 3, 10, 9, 0));

    // The setting belongs to the tree and is read when a group closes, so it works on rows that
    // are already open.
    tree->SetPeriodCheck(false, D(2006, 3, 15));
    EXPECT_TRUE(rights.Collapse());
    // Only the day is compared, because the picker keeps the time of day it was given along with
    // the newly picked date.
    EXPECT_EQ(platform::DateOf(right->ErvVege), D(2006, 4, 3));
    // The header shows the expand picture again, the sign of a closed group.
    EXPECT_TRUE(Shows(rights.Header()->ExpandImage, pictures.iExpand));
}

} // namespace
