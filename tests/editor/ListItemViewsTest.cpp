#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include "EditorFixture.h"
#include "editor/DatePicker.h"
#include "editor/Image.h"
#include "editor/rows/INTV.h"
#include "editor/rows/JOAV.h"
#include "editor/rows/SZEV.h"
#include "editor/rows/SZVDA.h"
#include "editor/rows/SZVV.h"
#include "editor/rows/UTJV.h"
#include "model/Utils.h"

using namespace editortest;
using namespace testutil;

namespace {

class ListItemViews : public EditorTest {
protected:
    void TwoExams() {
        doctor.Nev = "Kovács";
        doctor.Pecset = "12345";
        AddTo(doctor.Szakvizsgak).MOKKod = "A1";
        AddTo(doctor.Szakvizsgak).MOKKod = "B2";
    }
};

TEST_F(ListItemViews, ClosedDoctorLayout) {
    TwoExams();
    Build(600);
    ASSERT_EQ(tree->ClientWidth(), 600);
    EXPECT_EQ(Root().Panel()->x(), 10);
    EXPECT_EQ(Root().Panel()->width(), 580);
    EXPECT_EQ(Geometry(Root().Frame()), QRect(2, 2, 576, 22));
    EXPECT_EQ(Exams().Panel()->y(), 26);
    EXPECT_EQ(Exams().Panel()->height(), 30);
    EXPECT_EQ(Relationships().Panel()->y(), 54);
    EXPECT_EQ(Relationships().Panel()->height(), 30);
    EXPECT_EQ(Root().Panel()->height(), 86);
    EXPECT_EQ(Geometry(Exams().Header()), QRect(2, 2, 576, 22));
    EXPECT_EQ(Exams().Panel()->Borders, 15);
    EXPECT_EQ(Relationships().Panel()->Borders, 13);
    EXPECT_EQ(Root().Panel()->Borders, 15);
    EXPECT_TRUE(Shows(Exams().Header()->ExpandImage, pictures.iExpand));
    EXPECT_TRUE(Shows(Relationships().Header()->ExpandImage, pictures.iEmpty));
    EXPECT_EQ(Root().RemoveImage(), nullptr);
}

TEST_F(ListItemViews, OpenedExamGroupLayout) {
    TwoExams();
    Build(600);
    Click(Exams().Header()->ExpandImage);
    ASSERT_TRUE(Exams().IsExpanded());
    ASSERT_NE(Exams().Captions(), nullptr);
    EXPECT_EQ(Geometry(Exams().Captions()), QRect(24, 24, 554, 20));
    ASSERT_EQ(Exams().Views().NrOfItems(), 2);
    EXPECT_EQ(Geometry(Exams().Views().Items(0)->Panel()), QRect(22, 44, 558, 30));
    EXPECT_EQ(Geometry(Exams().Views().Items(1)->Panel()), QRect(22, 72, 558, 30));
    EXPECT_EQ(Exams().Panel()->height(), 106);
    EXPECT_EQ(Relationships().Panel()->y(), 130);
    EXPECT_EQ(Root().Panel()->height(), 162);
    EXPECT_TRUE(Shows(Exams().Header()->ExpandImage, pictures.iCollapse));

    // Each caption stands over its column: the frames and the captions start at the same left.
    TSZVV& row = RowOf<TSZVV>(Exams(), 0);
    EXPECT_EQ(row.Panel()->Borders, 4);
    EXPECT_EQ(Geometry(row.Frame()), QRect(2, 2, 554, 22));
    EXPECT_EQ(row.Fr->dtpErvVege->x(), Exams().Captions()->findChild<QLabel*>("Label4")->x());
    // The remove picture keeps 2 pixels to the frame's right edge.
    EXPECT_EQ(Geometry(row.RemoveImage()), QRect(554 - 11 - 2, 6, 11, 11));
    EXPECT_EQ(row.RemoveImage()->toolTip(), QStringLiteral("Szakvizsga törlése\nCtrl+Delete"));
}

TEST_F(ListItemViews, SuspendedLayoutMovesNothingUntilTheBracketCloses) {
    TwoExams();
    Build(600);
    tree->BeginUpdate();
    Exams().Expand();
    EXPECT_EQ(Root().Panel()->height(), 86);
    EXPECT_EQ(Relationships().Panel()->y(), 54);
    EXPECT_EQ(Exams().Views().Items(1)->Panel()->pos(), QPoint(0, 0));
    tree->EndUpdate();
    tree->Rearrange();
    Root().ArrangeHorizontally(tree->ClientWidth());
    EXPECT_EQ(Geometry(Exams().Views().Items(1)->Panel()), QRect(22, 72, 558, 30));
    EXPECT_EQ(Root().Panel()->height(), 162);
}

TEST_F(ListItemViews, MarkerOfAnEmptyClosedGroupDoesNothing) {
    Build();
    Click(Relationships().Header()->ExpandImage);
    EXPECT_FALSE(Relationships().IsExpanded());
    EXPECT_TRUE(Shows(Relationships().Header()->ExpandImage, pictures.iEmpty));
    EXPECT_EQ(Root().Panel()->height(), 86);
}

TEST_F(ListItemViews, AddOnAClosedGroupOpensItAndFocusesTheNewRow) {
    TwoExams();
    Build(600, 120); // the new row lies below the visible part until it is scrolled into view
    Click(Exams().Header()->AddImage);
    EXPECT_TRUE(Exams().IsExpanded());
    ASSERT_EQ(doctor.Szakvizsgak.NrOfItems(), 3);
    ASSERT_EQ(Exams().Views().NrOfItems(), 3);
    TSZVV& added = RowOf<TSZVV>(Exams(), 2);
    EXPECT_EQ(&added.Data(), doctor.Szakvizsgak.Items(2));
    EXPECT_EQ(added.Fr->eKod->text(), QString());
    EXPECT_FALSE(added.Fr->cbErvVege->isChecked());
    EXPECT_FALSE(added.Fr->dtpErvVege->isEnabled());
    EXPECT_EQ(Focused(), added.Fr->eKod);
    EXPECT_EQ(Geometry(added.Panel()), QRect(22, 100, 558, 30));
    const QPoint at = added.Panel()->mapTo(tree->viewport(), QPoint(0, 0));
    EXPECT_GE(at.y(), 0);
    EXPECT_LE(at.y() + added.Panel()->height(), tree->viewport()->height());
}

TEST_F(ListItemViews, AddToAnEmptyGroupOfAClosedTree) {
    Build();
    Click(Relationships().Header()->AddImage);
    ASSERT_EQ(doctor.Intezmenyek.NrOfItems(), 1);
    TINTV& row = RowOf<TINTV>(Relationships(), 0);
    EXPECT_EQ(Focused(), row.Fr->dtpErvKezd);
    // The new relationship's unit group is closed and empty.
    ASSERT_EQ(row.Lists().NrOfItems(), 1);
    EXPECT_TRUE(Shows(row.Lists().Items(0)->Header()->ExpandImage, pictures.iEmpty));
    EXPECT_EQ(row.Lists().Items(0)->Header()->TitleLabel->text(), QStringLiteral("Szervezeti egységek"));
}

TEST_F(ListItemViews, ConfirmedDeletionRunsAfterTheClickAndClosesAnEmptiedGroup) {
    AddTo(doctor.Szakvizsgak).MOKKod = "A1";
    Build();
    Exams().Expand();
    dialogs.AnswerMessage(mrYes);
    Click(Exams().Views().Items(0)->RemoveImage());

    const RecordedDialog& asked = dialogs.Last();
    EXPECT_EQ(asked.Text, "Szakvizsga törlése\r\nBiztos benne?");
    EXPECT_EQ(asked.Type, TMsgDlgType::mtConfirmation);
    const std::vector<DialogButton> buttons{{TMsgDlgBtn::mbYes, "Igen"}, {TMsgDlgBtn::mbNo, "Nem"}};
    EXPECT_EQ(asked.Buttons, buttons);
    // Nothing is deleted inside the click handler.
    EXPECT_EQ(doctor.Szakvizsgak.NrOfItems(), 1);
    EXPECT_EQ(Exams().Views().NrOfItems(), 1);

    RunQueued();
    EXPECT_EQ(doctor.Szakvizsgak.NrOfItems(), 0);
    EXPECT_FALSE(Exams().IsExpanded());
    EXPECT_EQ(Exams().Views().NrOfItems(), 0);
    EXPECT_EQ(Exams().Captions(), nullptr);
    EXPECT_TRUE(Shows(Exams().Header()->ExpandImage, pictures.iEmpty));
    EXPECT_EQ(Root().Panel()->height(), 86);
}

TEST_F(ListItemViews, DeletingOneOfSeveralKeepsTheOthersInOrder) {
    TwoExams();
    AddTo(doctor.Szakvizsgak).MOKKod = "C3";
    Build();
    Exams().Expand();
    dialogs.AnswerMessage(mrYes);
    Click(Exams().Views().Items(1)->RemoveImage());
    RunQueued();
    ASSERT_EQ(doctor.Szakvizsgak.NrOfItems(), 2);
    EXPECT_EQ(doctor.Szakvizsgak.Items(1)->MOKKod, "C3");
    EXPECT_TRUE(Exams().IsExpanded());
    EXPECT_EQ(&Exams().Views().Items(1)->Data(), doctor.Szakvizsgak.Items(1));
    EXPECT_EQ(Geometry(Exams().Views().Items(1)->Panel()), QRect(22, 72, 558, 30));
}

TEST_F(ListItemViews, DeclinedDeletionKeepsRecordAndRow) {
    TwoExams();
    Build();
    Exams().Expand();
    dialogs.AnswerMessage(mrNo);
    Click(Exams().Views().Items(0)->RemoveImage());
    RunQueued();
    EXPECT_EQ(doctor.Szakvizsgak.NrOfItems(), 2);
    EXPECT_EQ(Exams().Views().NrOfItems(), 2);
    EXPECT_EQ(Exams().PendingDelete, nullptr);
}

TEST_F(ListItemViews, FailedCloseReportsAndStoresNothing) {
    TwoExams();
    Build();
    Exams().Expand();
    RowOf<TSZVV>(Exams(), 0).Fr->eKod->setText("X1");
    QLineEdit* second = RowOf<TSZVV>(Exams(), 1).Fr->eKod;
    second->setText("  ");
    dialogs.AnswerMessage(mrOk);
    Click(Exams().Header()->ExpandImage);

    const RecordedDialog& shown = dialogs.Last();
    EXPECT_EQ(shown.Text, "A szakvizsga kódja nem lehet üres!");
    EXPECT_EQ(shown.Type, TMsgDlgType::mtWarning);
    const std::vector<DialogButton> ok{{TMsgDlgBtn::mbOK, "Ok"}};
    EXPECT_EQ(shown.Buttons, ok);
    EXPECT_TRUE(Exams().IsExpanded());
    EXPECT_EQ(Focused(), second);
    EXPECT_EQ(doctor.Szakvizsgak.Items(0)->MOKKod, "A1");
    EXPECT_EQ(RowOf<TSZVV>(Exams(), 0).Fr->eKod->text(), QStringLiteral("X1"));

    // Corrected, the close stores every row and the reopened rows show the stored values.
    second->setText("Y2");
    Click(Exams().Header()->ExpandImage);
    EXPECT_FALSE(Exams().IsExpanded());
    EXPECT_EQ(doctor.Szakvizsgak.Items(0)->MOKKod, "X1");
    EXPECT_EQ(doctor.Szakvizsgak.Items(1)->MOKKod, "Y2");
    Exams().Expand();
    EXPECT_EQ(RowOf<TSZVV>(Exams(), 1).Fr->eKod->text(), QStringLiteral("Y2"));
}

TEST_F(ListItemViews, ValidationOfAClosedTreeChecksOnlyTheDoctor) {
    TwoExams();
    doctor.Szakvizsgak.Items(0)->MOKKod = ""; // would fail if its row existed
    Build();
    QWidget* failing = nullptr;
    std::string message;
    EXPECT_TRUE(Root().Validate(true, failing, message, D(2006, 3, 15)));
    Root().Fr->ePecset->setText(" ");
    EXPECT_FALSE(Root().Validate(true, failing, message, D(2006, 3, 15)));
    EXPECT_EQ(failing, Root().Fr->ePecset);
    EXPECT_EQ(message, "Az orvos kódja (pecsétszáma) nem lehet üres!");
}

// A doctor with an exam and two relationships; the second relationship's unit holds two statuses,
// the second of which holds two rights.
class DeepTree : public ListItemViews {
protected:
    void SetUp() override {
        ListItemViews::SetUp();
        AddTo(doctor.Szakvizsgak).MOKKod = "A1";
        AddTo(AddTo(AddTo(doctor.Intezmenyek).Egysegek).Jogallasok);
        TINTM& rel = AddTo(doctor.Intezmenyek);
        TSZEM& unit = AddTo(rel.Egysegek);
        unit.FINKod = "123456789";
        AddTo(unit.Jogallasok).Jogallas = 0;
        TJOAM& status = AddTo(unit.Jogallasok);
        status.Jogallas = 1;
        status.HetiOraszam = 12.5;
        AddTo(status.Utalvanyok).Jog = 0;
        right = &AddTo(status.Utalvanyok);
        right->Jog = 3;
    }
    TUTJM* right = nullptr;
};

TEST_F(DeepTree, FindViewOpensExactlyThePath) {
    Build();
    TItemV* found = tree->FindView(right);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(&found->Data(), right);
    EXPECT_EQ(static_cast<TUTJV*>(found)->Fr->cbJog->currentIndex(), 3);

    EXPECT_FALSE(Exams().IsExpanded());
    ASSERT_TRUE(Relationships().IsExpanded());
    EXPECT_FALSE(RowOf<TINTV>(Relationships(), 0).Lists().Items(0)->IsExpanded());
    TListV& units = *RowOf<TINTV>(Relationships(), 1).Lists().Items(0);
    ASSERT_TRUE(units.IsExpanded());
    TListV& statuses = *RowOf<TSZEV>(units, 0).Lists().Items(0);
    ASSERT_TRUE(statuses.IsExpanded());
    EXPECT_FALSE(RowOf<TJOAV>(statuses, 0).Lists().Items(0)->IsExpanded());
    TListV& rights = *RowOf<TJOAV>(statuses, 1).Lists().Items(0);
    EXPECT_TRUE(rights.IsExpanded());
    EXPECT_EQ(rights.Views().Items(1), found);
    EXPECT_NE(rights.Captions(), nullptr);

    // The doctor itself, and a record from elsewhere.
    EXPECT_EQ(tree->FindView(&doctor), &Root());
    TUTJM stranger;
    EXPECT_EQ(tree->FindView(&stranger), nullptr);
}

TEST_F(DeepTree, ExpandAllOpensEveryGroupWithOneLayoutPass) {
    Build();
    const TTreeV::LayoutPasses before = tree->Passes();
    Root().ExpandAll();
    EXPECT_EQ(tree->Passes().Vertical - before.Vertical, 1);
    EXPECT_EQ(tree->Passes().Horizontal - before.Horizontal, 1);

    // Every group is open, the empty ones with the close marker and no rows.
    int groups = 0;
    std::function<void(TItemV&)> visit = [&](TItemV& row) {
        for (TListV& list : row.Lists()) {
            ++groups;
            EXPECT_TRUE(list.IsExpanded());
            EXPECT_TRUE(Shows(list.Header()->ExpandImage, pictures.iCollapse));
            EXPECT_EQ(list.Views().NrOfItems(), list.DataList().NrOfItems());
            EXPECT_TRUE(list.Panel()->isVisible());
            for (TItemV& child : list.Views()) {
                EXPECT_TRUE(child.Panel()->isVisible());
                EXPECT_TRUE(child.Frame()->isVisible());
                visit(child);
            }
        }
    };
    visit(Root());
    EXPECT_EQ(groups, 2 + 2 + 2 + 3); // of the doctor, the relationships, the units, the statuses
    // The last right stands where one pass puts it: the right rows' frames end 2 pixels before their group.
    TItemV* deep = tree->FindView(right);
    EXPECT_EQ(deep->Panel()->x(), 22);
    EXPECT_EQ(deep->Panel()->x() + deep->Panel()->width(), deep->OwnerList()->Panel()->width());
}

TEST_F(DeepTree, DestroyingAnOpenTreeLeavesTheRecords) {
    Build();
    Root().ExpandAll();
    tree.reset();
    EXPECT_EQ(doctor.Intezmenyek.NrOfItems(), 2);
    EXPECT_EQ(right->Jog, 3);
}

// A key pressed in the widget; true when something took it.
bool KeyIn(QWidget* w, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {}) {
    QKeyEvent event(QEvent::KeyPress, key, modifiers, text);
    const bool handled = QApplication::sendEvent(w, &event);
    return handled && event.isAccepted();
}

TEST_F(DeepTree, RowKeysAddAndDeleteAsThePicturesDo) {
    Build();
    TUTJV& rightRow = static_cast<TUTJV&>(*tree->FindView(right));
    TListV& rights = *rightRow.OwnerList();
    TJOAV& statusRow = static_cast<TJOAV&>(*rights.OwnerView());
    const TJOAM& status = static_cast<const TJOAM&>(statusRow.Data());

    // Insert in any field of a row: a record more in the row's own group, as its add picture adds one.
    ASSERT_TRUE(KeyIn(rightRow.Fr->dtpErvKezd, Qt::Key_Insert));
    ASSERT_EQ(status.Utalvanyok.NrOfItems(), 3);
    ASSERT_EQ(rights.Views().NrOfItems(), 3);
    TUTJV& byKey = RowOf<TUTJV>(rights, 2);
    EXPECT_EQ(Focused(), byKey.Fr->cbJog);
    Click(rights.Header()->AddImage);
    const TUTJM& a = *status.Utalvanyok.Items(2);
    const TUTJM& b = *status.Utalvanyok.Items(3);
    EXPECT_EQ(a.Jog, b.Jog);
    EXPECT_EQ(platform::DateOf(a.ErvKezd), platform::DateOf(b.ErvKezd));
    EXPECT_EQ(a.VanErvVege, b.VanErvVege);

    // Ctrl+Insert: a record in the group beneath the row (here a right beneath the legal status).
    ASSERT_TRUE(KeyIn(statusRow.Fr->eHetiOraszam, Qt::Key_Insert, Qt::ControlModifier));
    EXPECT_EQ(status.Utalvanyok.NrOfItems(), 5);
    EXPECT_EQ(Focused(), RowOf<TUTJV>(rights, 4).Fr->cbJog);
    // The doctor row has two groups beneath it: Ctrl+Insert there is the text field's own (copy).
    KeyIn(Root().Fr->eNev, Qt::Key_Insert, Qt::ControlModifier);
    EXPECT_EQ(doctor.Szakvizsgak.NrOfItems(), 1);
    EXPECT_EQ(doctor.Intezmenyek.NrOfItems(), 2);

    // Ctrl+Delete: the remove picture's question; Nem keeps the row.
    rightRow.Fr->cbJog->setFocus();
    dialogs.AnswerMessage(mrNo);
    ASSERT_TRUE(KeyIn(rightRow.Fr->cbJog, Qt::Key_Delete, Qt::ControlModifier));
    EXPECT_EQ(dialogs.Last().Text, "Utalványozási jog törlése\r\nBiztos benne?");
    RunQueued();
    EXPECT_EQ(status.Utalvanyok.NrOfItems(), 5);
    // Igen deletes once the key has been handled; the focus goes on to the row that takes its place, also
    // when the deletion runs before the window system has made the window active again after the question.
    dialogs.AnswerMessage(mrYes);
    ASSERT_TRUE(KeyIn(rightRow.Fr->cbJog, Qt::Key_Delete, Qt::ControlModifier));
    EXPECT_EQ(status.Utalvanyok.NrOfItems(), 5);
    QApplication::setActiveWindow(nullptr);
    RunQueued();
    ASSERT_EQ(status.Utalvanyok.NrOfItems(), 4);
    EXPECT_EQ(status.Utalvanyok.Items(1), &a);
    EXPECT_EQ(Focused(), RowOf<TUTJV>(rights, 1).Fr->cbJog);
    // The doctor row cannot be deleted: Ctrl+Delete there is the text field's own.
    EXPECT_EQ(dialogs.Log().size(), 2u);
    KeyIn(Root().Fr->eNev, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(dialogs.Log().size(), 2u);
}

TEST_F(ListItemViews, AGroupHeaderTakesTheFocusAndItsKeys) {
    TwoExams();
    Build();
    THeaderV* exams = Exams().Header();
    EXPECT_EQ(exams->focusPolicy(), Qt::TabFocus);
    Root().Fr->ePecset->setFocus();
    PressTab(Root().Fr->ePecset);
    ASSERT_EQ(Focused(), exams);

    // Space and Enter toggle as the marker does; + opens, - closes, each only one way.
    struct Step {
        int key;
        QString text;
        bool open;
    };
    const Step steps[] = {{Qt::Key_Space, " ", true},   {Qt::Key_Space, " ", false},
                          {Qt::Key_Return, "\r", true}, {Qt::Key_Enter, "\r", false},
                          {Qt::Key_Plus, "+", true},    {Qt::Key_Plus, "+", true},
                          {Qt::Key_Minus, "-", false},  {Qt::Key_Minus, "-", false}};
    for (const Step& step : steps) {
        EXPECT_TRUE(KeyIn(exams, step.key, Qt::NoModifier, step.text)) << step.text.toStdString();
        EXPECT_EQ(Exams().IsExpanded(), step.open) << step.text.toStdString();
        EXPECT_EQ(Focused(), exams);
    }
    EXPECT_TRUE(KeyIn(exams, Qt::Key_Plus, Qt::ShiftModifier | Qt::KeypadModifier, "+"));
    EXPECT_TRUE(Exams().IsExpanded());

    // A closed group without records: Space does nothing, Insert adds the first record and focuses it.
    THeaderV* relationships = Relationships().Header();
    KeyIn(relationships, Qt::Key_Space, Qt::NoModifier, " ");
    EXPECT_FALSE(Relationships().IsExpanded());
    EXPECT_TRUE(KeyIn(relationships, Qt::Key_Insert));
    ASSERT_EQ(doctor.Intezmenyek.NrOfItems(), 1);
    EXPECT_TRUE(Relationships().IsExpanded());
    EXPECT_EQ(Focused(), RowOf<TINTV>(Relationships(), 0).Fr->dtpErvKezd);
    // Other keys go on (Esc to the window, for example).
    EXPECT_FALSE(KeyIn(relationships, Qt::Key_Escape));
}

} // namespace
