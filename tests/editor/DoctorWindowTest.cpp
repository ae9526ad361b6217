/*
 * Drives the doctor window as a user would, with scripted dialogs standing in for the modal loop
 * and the message boxes. Each test fills a doctor record and hands it to Prepare, which builds the
 * editor, then most queue a callback with ExpectWindow and run it through Show. The callback
 * types, clicks and presses keys while the window is open, so whatever concerns rows or groups
 * must be checked inside it: closing destroys the editor. What was stored, the modal result and
 * Discarded are checked after Show returns. Answers to message boxes have to be queued before the
 * action that raises them.
 */
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/Main.h"
#include "editor/DatePicker.h"
#include "editor/HeaderV.h"
#include "editor/Image.h"
#include "editor/ListV.h"
#include "editor/doctor/Orvos.h"
#include "editor/doctor/OrvosV.h"
#include "editor/rows/INTV.h"
#include "editor/rows/JOADA.h"
#include "editor/rows/JOAV.h"
#include "editor/rows/ORVDA.h"
#include "editor/rows/ORVV.h"
#include "editor/rows/SZEDA.h"
#include "editor/rows/SZEV.h"
#include "editor/rows/SZVDA.h"
#include "editor/rows/SZVV.h"
#include "editor/rows/UTJDA.h"
#include "editor/rows/UTJV.h"
#include "guisupport/GuiTest.h"
#include "guisupport/ScriptedGuiDialogs.h"
#include "model/ORVM.h"
#include "platform/RegionalSettings.h"
#include "support/ModelBuilders.h"

using namespace guitest;
using namespace testutil;

namespace {

// A press and release of the left button on a picture.
void ClickPicture(TImage* image) {
    // The point is local to the picture; mapToGlobal derives the matching screen position that the
    // event also carries.
    const QPointF at(1, 1);
    QMouseEvent press(QEvent::MouseButtonPress, at, image->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    // sendEvent delivers synchronously, so the effects of the click are complete when the helper
    // returns and can be checked on the next line.
    QApplication::sendEvent(image, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, image->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(image, &release);
}

// Sends the press directly to the widget, without moving the focus there. Qt passes a key the
// widget ignores on to its parents, which is how Esc or Enter in a text field reaches the dialog.
void PressKey(QWidget* widget, int key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
}

// Every group beneath the row, depth first, with the row it belongs to.
void ForEachGroup(const TItemV& row, const std::function<void(const TListV&)>& f) {
    // The callback gets a group before the groups of its rows, so an outer group precedes the
    // inner ones. The error mode test compares its list of open groups in this order.
    for (const TListV& list : row.Lists()) {
        f(list);
        for (const TItemV& child : list.Views())
            ForEachGroup(child, f);
    }
}

// The control lies wholly inside the tree's visible area.
bool InView(TTreeV& tree, QWidget* control) {
    // Compares in viewport coordinates, so the scroll position counts. A control that is cut off
    // at an edge is reported as out of view.
    const QRect r(control->mapTo(tree.viewport(), QPoint(0, 0)), control->size());
    return tree.viewport()->rect().contains(r);
}

// Holds the window, its doctor and the scripted dialogs for one test. The helpers cast without
// checking, so they are valid only for the dialog that is this window and only between Prepare and
// closing, while the editor exists.
class DoctorWindow : public ::testing::Test {
protected:
    // The regional settings are shared by the whole program, so the separator is set before each
    // test instead of relying on what an earlier one or the machine left.
    void SetUp() override { CurrentRegionalSettings().DecimalSeparator = ','; }

    TfrmOrvos& W(QDialog& w) { return static_cast<TfrmOrvos&>(w); }
    TORVV& Root(QDialog& w) { return static_cast<TORVV&>(*W(w).Editor->RootView()); }
    template <class Row> Row& RowOf(QDialog& w, const TItemM& record) {
        // FindView opens the closed groups on the way to the record, so fetching a row can change
        // the tree. Check which groups are open before calling this.
        TItemV* row = W(w).Editor->FindView(&record);
        // Throws because the function returns a reference: the ASSERT macros of gtest return
        // without a value and cannot be used here.
        if (row == nullptr) throw std::runtime_error("no row");
        return static_cast<Row&>(*row);
    }
    // Runs the callback queued by ExpectWindow and returns the modal result, so the callback must
    // be queued first.
    int Show() { return GuiDialogs().ExecModal(window); }

    // A doctor with two exams, and two relationships: the second one's unit has two legal statuses, the
    // second of which has a right that ends after March 2006.
    void FillDoctor() {
        doctor.Nev = "Kovács";
        doctor.Pecset = "12345";
        for (const char* code : {"A1", "B2"}) {
            TSZVM& exam = AddTo(doctor.Szakvizsgak);
            exam.MOKKod = code;
            exam.Megszerzes = D(2000, 1, 1);
            SetValidity(exam, D(2000, 2, 1));
        }
        TINTM& first = AddTo(doctor.Intezmenyek);
        SetValidity(first, D(2001, 1, 1));
        AddTo(first.Egysegek).FINKod = "111111111";
        second = &AddTo(doctor.Intezmenyek);
        SetValidity(*second, D(2002, 1, 1));
        unit = &AddTo(second->Egysegek);
        unit->FINKod = "222222222";
        // Each pass overwrites status and right, so after the loop both point into the second
        // legal status.
        for (int jogallas : {0, 1}) {
            TJOAM& s = AddTo(unit->Jogallasok);
            s.Jogallas = jogallas;
            s.HetiOraszam = 20;
            SetValidity(s, D(2002, 1, 1));
            TUTJM& r = AddTo(s.Utalvanyok);
            r.Jog = 1;
            // Runs from 1 to 31 March 2006, within the month that the tests use as their period.
            SetValidity(r, D(2006, 3, 1), true, D(2006, 3, 31));
            status = &s;
            right = &r;
        }
        // Only the last right is moved to 3 April, so against March 2006 exactly one record, four
        // groups deep, has an end outside the month.
        right->ErvVege = D(2006, 4, 3);
    }

    // Declared before the window, so it is constructed earlier and destroyed later than the window
    // that uses it.
    ScriptedGuiDialogs dialogs;
    TfrmOrvos window;
    TORVM doctor;
    // These four pointers are set by FillDoctor and stay null in tests that do not call it.
    TINTM* second = nullptr;
    TSZEM* unit = nullptr;
    TJOAM* status = nullptr;
    TUTJM* right = nullptr;
    const TDateTime march = D(2006, 3, 15);
};

TEST_F(DoctorWindow, CaptionLayoutAndTheEditorOfAShowing) {
    ZUV_SKIP_WITHOUT_DESIGN_FIGURES();
    EXPECT_EQ(window.objectName(), "frmOrvos");
    // The arguments after the doctor are the error mode, the period and whether all groups open.
    // With no name yet, the caption holds only the year and month of the period.
    window.Prepare(doctor, false, D(2006, 1, 20), false);
    EXPECT_EQ(window.windowTitle(), "Orvos adatai (2006.01)");
    doctor.Nev = "Kovács";
    // The caption is worked out in Prepare, so the new name shows only after a second call, which
    // also replaces the editor.
    window.Prepare(doctor, false, D(2006, 1, 20), false);
    EXPECT_EQ(window.windowTitle(), "Orvos adatai: Kovács(2006.01)");

    EXPECT_EQ(window.size(), QSize(651, 466));
    EXPECT_EQ(window.minimumSize(), QSize(520, 400));
    EXPECT_EQ(window.pTop->geometry(), QRect(0, 0, 651, 10));
    EXPECT_EQ(window.pBottom->geometry(), QRect(0, 425, 651, 41));
    // The middle takes what the two bars leave: 466 - 10 - 41 = 415.
    EXPECT_EQ(window.pMain->geometry(), QRect(0, 10, 651, 415));
    EXPECT_EQ(window.bbOk->geometry(), QRect(459, 8, 75, 25));
    EXPECT_EQ(window.bbCancel->geometry(), QRect(553, 8, 75, 25));
    EXPECT_EQ(window.bbOk->text(), "OK");
    EXPECT_EQ(window.bbCancel->text(), "Mégsem");
    EXPECT_TRUE(window.bbOk->isDefault());

    ASSERT_NE(window.Editor, nullptr);
    EXPECT_EQ(window.Editor->parentWidget(), window.pMain);
    EXPECT_EQ(window.Editor->geometry(), window.pMain->rect());
    EXPECT_TRUE(window.Editor->PeriodCheck());
    EXPECT_EQ(window.Editor->Period(), D(2006, 1, 20));
    ASSERT_NE(window.Editor->RootView(), nullptr);
    EXPECT_EQ(&window.Editor->RootView()->Data(), &doctor);
    for (const TListV& group : window.Editor->RootView()->Lists())
        EXPECT_FALSE(group.IsExpanded());

    // The buttons stay at the right edge, the editor fills the middle.
    window.setAttribute(Qt::WA_DontShowOnScreen);
    // The attribute set above keeps the window off the screen while Qt still treats it as shown
    // and lays it out.
    window.show();
    window.resize(800, 500);
    // The window grew by 800 - 651 = 149, and both buttons moved by that much: 459 + 149 = 608 and
    // 553 + 149 = 702. The editor height becomes 500 - 10 - 41 = 449.
    EXPECT_EQ(window.bbOk->geometry(), QRect(608, 8, 75, 25));
    EXPECT_EQ(window.bbCancel->geometry(), QRect(702, 8, 75, 25));
    EXPECT_EQ(window.Editor->geometry(), QRect(0, 0, 800, 449));
    // Both figures are below the minimum, so the size is held at 520 by 400.
    window.resize(300, 200);
    EXPECT_EQ(window.size(), QSize(520, 400));
    window.reject();
    EXPECT_EQ(window.Editor, nullptr);
}

TEST_F(DoctorWindow, NewDoctorOpensEveryGroupAndFocusesTheName) {
    const std::unique_ptr<TORVM> fresh = TfrmMain::NewOrvosTemplate();
    ASSERT_EQ(fresh->Szakvizsgak.NrOfItems(), 1);
    ASSERT_EQ(fresh->Intezmenyek.NrOfItems(), 1);
    // The template has one record at every level, which gives the five groups counted below, each
    // with a single row.
    const TSZEM& u = *fresh->Intezmenyek.Items(0)->Egysegek.Items(0);
    ASSERT_EQ(u.Jogallasok.NrOfItems(), 1);
    ASSERT_EQ(u.Jogallasok.Items(0)->Utalvanyok.NrOfItems(), 1);

    window.Prepare(*fresh, false, march, true);
    int groups = 0;
    dialogs.ExpectWindow("frmOrvos", [&](QDialog& w) {
        EXPECT_EQ(QApplication::focusWidget(), Root(w).Fr->eNev);
        ForEachGroup(Root(w), [&](const TListV& group) {
            EXPECT_TRUE(group.IsExpanded());
            EXPECT_EQ(group.Views().NrOfItems(), 1);
            ++groups;
        });
        // No answer is queued, because cancelling without a change asks nothing.
        Click(w, "bbCancel");
    });
    EXPECT_EQ(Show(), mrCancel);
    EXPECT_EQ(groups, 5); // exams, relationships, units, legal statuses, rights
    EXPECT_EQ(window.Editor, nullptr);
    EXPECT_TRUE(window.OpenAll);
}

TEST_F(DoctorWindow, OkWithGroupsClosedValidatesOnlyNameAndCode) {
    doctor.Nev = "Kovács";
    doctor.Pecset = "12345";
    AddTo(doctor.Szakvizsgak).MOKKod = ""; // would fail if its group were open
    window.Prepare(doctor, false, march, false);

    dialogs.ExpectWindow("frmOrvos", [&](QDialog& w) {
        // Blanks alone count as an empty code.
        Type(w, "ePecset", "   ");
        Click(w, "bbOk");
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(dialogs.Last().Text, "Az orvos kódja (pecsétszáma) nem lehet üres!");
        EXPECT_EQ(dialogs.Last().Type, TMsgDlgType::mtWarning);
        EXPECT_EQ(QApplication::focusWidget(), Root(w).Fr->ePecset);
        EXPECT_EQ(doctor.Pecset, "12345"); // nothing stored by the refused attempt

        Type(w, "ePecset", "54321");
        Type(w, "eNev", "Szabó");
        Click(w, "bbOk");
    });
    // Answers the warning raised inside the callback, so it has to be queued before Show starts.
    dialogs.AnswerMessage(mrOk);
    EXPECT_EQ(Show(), mrOk);
    EXPECT_EQ(doctor.Nev, "Szabó");
    EXPECT_EQ(doctor.Pecset, "54321");
    // A closed group has no rows, so its records are neither checked nor written back, and the
    // empty exam code survives an accepted OK.
    EXPECT_EQ(doctor.Szakvizsgak.Items(0)->MOKKod, "");
    EXPECT_EQ(window.Editor, nullptr);
}

TEST_F(DoctorWindow, RefusedOkShowsTheFailingFieldAndStoresNothing) {
    FillDoctor();
    // 30 March lies inside the month, unlike the 3 April left by FillDoctor, so the refusal
    // expected below can come from the hours field.
    right->ErvVege = D(2006, 3, 30);
    window.Prepare(doctor, false, march, true);
    window.resize(560, 400); // a small window: the second status lies below the visible part

    dialogs.ExpectWindow("frmOrvos", [&](QDialog& w) {
        Type(w, "eNev", "Más Név");
        TJOAV& s = RowOf<TJOAV>(w, *status);
        s.Fr->eHetiOraszam->setFocus();
        // With the whole text selected, a single Backspace empties the field.
        s.Fr->eHetiOraszam->selectAll();
        PressKey(s.Fr->eHetiOraszam, Qt::Key_Backspace);
        ASSERT_EQ(s.Fr->eHetiOraszam->text(), "");
        // Focus and scroll position are moved away from the field on purpose; otherwise the checks
        // after OK would pass even if OK did nothing to show it.
        Root(w).Fr->eNev->setFocus();
        W(w).Editor->verticalScrollBar()->setValue(0);
        ASSERT_FALSE(InView(*W(w).Editor, s.Fr->eHetiOraszam));

        Click(w, "bbOk");
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(dialogs.Last().Text, "A heti óraszám nem lehet üres!");
        EXPECT_EQ(QApplication::focusWidget(), s.Fr->eHetiOraszam);
        EXPECT_TRUE(InView(*W(w).Editor, s.Fr->eHetiOraszam));
        dialogs.AnswerMessage(mrYes); // the changes given up
        Click(w, "bbCancel");
    });
    dialogs.AnswerMessage(mrOk);
    EXPECT_EQ(Show(), mrCancel);
    // The name was valid, yet it is not stored either: one failing field holds back the whole
    // form.
    EXPECT_EQ(doctor.Nev, "Kovács");
    EXPECT_EQ(status->HetiOraszam, 20);
}

TEST_F(DoctorWindow, ErrorModeOpensExactlyThePathToTheFailingRight) {
    FillDoctor();
    window.Prepare(doctor, true, march, false);
    dialogs.ExpectWindow("frmOrvos", [&](QDialog& w) {
        // The window and the warning: the check has already run by the time the callback starts.
        ASSERT_EQ(dialogs.Log().size(), 2u);
        EXPECT_EQ(dialogs.Last().Text, "A vége dátuma a tárgyhóra (2006.03) kell, hogy essen!");
        EXPECT_EQ(dialogs.Last().Type, TMsgDlgType::mtWarning);

        // Open exactly: relationships, the second relationship's units, its unit's statuses and the
        // second status's rights.
        std::vector<const TItemM*> open;
        // Collected before RowOf is called, since that would open the path itself and hide a group
        // left closed.
        ForEachGroup(Root(w), [&](const TListV& group) {
            if (group.IsExpanded()) open.push_back(&group.OwnerView()->Data());
        });
        // Groups are identified by the record that owns them. The doctor owns two, so the checks
        // below tell which one is open.
        EXPECT_EQ(open, (std::vector<const TItemM*>{&doctor, second, unit, status}));
        EXPECT_FALSE(Root(w).Lists().Items(0)->IsExpanded());
        EXPECT_EQ(Root(w).Lists().Items(1)->OwnerView(), &Root(w));
        EXPECT_TRUE(Root(w).Lists().Items(1)->IsExpanded());

        TUTJV& r = RowOf<TUTJV>(w, *right);
        EXPECT_EQ(QApplication::focusWidget(), r.Fr->dtpErvVege);
        EXPECT_TRUE(InView(*W(w).Editor, r.Fr->dtpErvVege));
        // The mode is switched off after its one check, so the OK below goes through the ordinary
        // validation.
        EXPECT_FALSE(W(w).ErrorMode);

        // The user fixes the date; OK validates the open rows and stores them.
        r.Fr->dtpErvVege->setDate(QDate(2006, 3, 31));
        Click(w, "bbOk");
    });
    dialogs.AnswerMessage(mrOk);
    EXPECT_EQ(Show(), mrOk);
    EXPECT_EQ(right->ErvVege, D(2006, 3, 31));
}

TEST_F(DoctorWindow, ErrorModeWithAnEmptyNameReportsTheNameFirst) {
    FillDoctor();
    // The right still ends in April, so the doctor has two faults. The doctor's own fields are
    // checked before the groups beneath, and no group is opened.
    doctor.Nev = "";
    window.Prepare(doctor, true, march, false);
    dialogs.ExpectWindow("frmOrvos", [&](QDialog& w) {
        EXPECT_EQ(dialogs.Last().Text, "Az orvos neve nem lehet üres!");
        EXPECT_EQ(QApplication::focusWidget(), Root(w).Fr->eNev);
        ForEachGroup(Root(w), [](const TListV& group) { EXPECT_FALSE(group.IsExpanded()); });
        Click(w, "bbCancel");
    });
    dialogs.AnswerMessage(mrOk);
    EXPECT_EQ(Show(), mrCancel);
}

TEST_F(DoctorWindow, ErrorModeOnADoctorThatPassesShowsNothing) {
    FillDoctor();
    right->ErvVege = D(2006, 3, 31);
    window.Prepare(doctor, true, march, false);
    dialogs.ExpectWindow("frmOrvos", [&](QDialog& w) {
        EXPECT_EQ(dialogs.Log().size(), 1u); // the window only
        Click(w, "bbCancel");
    });
    Show();
}

TEST_F(DoctorWindow, CancelAfterClosingAnEditedGroupKeepsThoseEdits) {
    FillDoctor();
    right->ErvVege = D(2006, 3, 31);
    window.Prepare(doctor, false, march, true);
    dialogs.ExpectWindow("frmOrvos", [&](QDialog& w) {
        TListV& exams = *Root(w).Lists().Items(0);
        // Searches within the first exam's frame, because every exam row has a field of this name.
        Type(*exams.Views().Items(0)->Frame(), "eKod", "Z9");
        ClickPicture(exams.Header()->ExpandImage); // closes the group: its rows are stored
        EXPECT_FALSE(exams.IsExpanded());
        // The name belongs to the doctor's own row, which no group closing stores, so this edit is
        // still pending when Cancel asks.
        Type(w, "eNev", "Más Név");
        dialogs.AnswerMessage(mrYes);
        Click(w, "bbCancel");
    });
    EXPECT_EQ(Show(), mrCancel);
    EXPECT_EQ(doctor.Szakvizsgak.Items(0)->MOKKod, "Z9");
    EXPECT_EQ(doctor.Nev, "Kovács");
    EXPECT_TRUE(window.Discarded()); // the caller knows to give the stored edits up too
}

TEST_F(DoctorWindow, EnterOnMegsemCancelsAndChangesAreGivenUpOnlyAfterAsking) {
    doctor.Nev = "Kovács";
    doctor.Pecset = "12345";
    // Checks the most recent dialog, so it must be called straight after the action that should
    // have asked.
    const auto elveti = [&] {
        EXPECT_EQ(dialogs.Last().Text, "Elveti a módosításokat?");
        EXPECT_EQ(dialogs.Last().Buttons,
                  (std::vector<DialogButton>{{TMsgDlgBtn::mbYes, "Igen"}, {TMsgDlgBtn::mbNo, "Nem", true}}));
    };
    // Enter on the focused Mégsem presses it: without changes the window closes at once, no question.
    window.Prepare(doctor, false, march, false);
    dialogs.ExpectWindow("frmOrvos", [&](QDialog& w) {
        W(w).bbCancel->setFocus();
        PressKey(W(w).bbCancel, Qt::Key_Return);
    });
    EXPECT_EQ(Show(), mrCancel);
    EXPECT_EQ(dialogs.Log().size(), 1u);
    EXPECT_FALSE(window.Discarded());

    // With a change typed: Mégsem, Esc and the close box ask; Nem stays in the window, Igen gives it up.
    const std::pair<const char*, std::function<void(QDialog&)>> ways[] = {
        {"Enter on Mégsem",
         [this](QDialog& w) {
             W(w).bbCancel->setFocus();
             // Key_Enter is the keypad key; the round without changes above used Key_Return, so
             // both are covered.
             PressKey(W(w).bbCancel, Qt::Key_Enter);
         }},
        {"Esc", [](QDialog&) { PressKey(QApplication::focusWidget(), Qt::Key_Escape); }},
        {"close box", [](QDialog& w) { w.close(); }},
    };
    for (const auto& [name, cancel] : ways) {
        SCOPED_TRACE(name);
        // Closing destroyed the editor of the previous round, so every round needs its own
        // Prepare.
        window.Prepare(doctor, false, march, false);
        dialogs.ExpectWindow("frmOrvos", [&](QDialog& w) {
            Type(w, "eNev", "Más Név");
            Root(w).Fr->eNev->setFocus();
            // The first attempt is answered with Nem and the second with Igen, so each way is
            // tried both ways in one showing.
            dialogs.AnswerMessage(mrNo);
            cancel(w);
            elveti();
            EXPECT_TRUE(w.isVisible());
            dialogs.AnswerMessage(mrYes);
            cancel(w);
            elveti();
        });
        EXPECT_EQ(Show(), mrCancel);
        EXPECT_TRUE(window.Discarded());
        // The stored name must stay as it was for the next round too: had it changed, typing the
        // same name again would be no change and nothing would be asked.
        EXPECT_EQ(doctor.Nev, "Kovács");
    }
    // Enter anywhere else is OK, with its checks.
    window.Prepare(doctor, false, march, false);
    dialogs.ExpectWindow("frmOrvos", [&](QDialog& w) {
        Type(w, "eNev", "Más Név");
        PressKey(Root(w).Fr->ePecset, Qt::Key_Return);
    });
    EXPECT_EQ(Show(), mrOk);
    EXPECT_EQ(doctor.Nev, "Más Név");
}

TEST_F(DoctorWindow, EveryWayOfClosingDestroysTheEditor) {
    doctor.Nev = "Kovács";
    doctor.Pecset = "12345";
    const std::pair<const char*, std::function<void(QDialog&)>> ways[] = {
        {"OK", [](QDialog& w) { Click(w, "bbOk"); }},
        {"Enter", [](QDialog&) { PressKey(QApplication::focusWidget(), Qt::Key_Return); }},
        {"Mégsem", [](QDialog& w) { Click(w, "bbCancel"); }},
        {"Esc", [](QDialog&) { PressKey(QApplication::focusWidget(), Qt::Key_Escape); }},
        {"close box", [](QDialog& w) { w.close(); }},
    };
    for (const auto& [name, close] : ways) {
        window.Prepare(doctor, false, march, false);
        // A QPointer becomes null when its object is destroyed, so it shows that the editor was
        // really deleted and not merely released by the window.
        QPointer<TOrvosV> editor = window.Editor.get();
        dialogs.ExpectWindow("frmOrvos", [&](QDialog& w) {
            // The key cases send to whatever has the focus, so they depend on the window starting
            // in the name field.
            ASSERT_EQ(QApplication::focusWidget(), Root(w).Fr->eNev) << name;
            close(w);
        });
        const int result = Show();
        // The names are turned into std::string because comparing two char pointers would compare
        // addresses, not text.
        EXPECT_EQ(result, std::string(name) == "OK" || std::string(name) == "Enter" ? mrOk : mrCancel)
            << name;
        EXPECT_EQ(window.Editor, nullptr) << name;
        EXPECT_TRUE(editor.isNull()) << name;
        EXPECT_FALSE(window.isVisible()) << name;
    }
    EXPECT_EQ(doctor.Nev, "Kovács");
}

} // namespace
