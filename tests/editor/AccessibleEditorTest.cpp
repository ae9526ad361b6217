// The editor as a screen reader reads it through Qt's accessibility interfaces: group headers are
// expandable buttons that tell their state (the announcement of a change is read by
// scripts/accessibility, through the platform's bridge), the add and remove pictures are buttons that do
// what a click does, every field is named by its caption, and an end date that is not set reads so.
#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "EditorFixture.h"
#include "editor/DatePicker.h"
#include "editor/Image.h"
#include "editor/rows/SZVV.h"
#include "model/INTM.h"
#include "model/JOAM.h"
#include "model/SZEM.h"
#include "model/SZVM.h"
#include "model/UTJM.h"

using namespace editortest;

namespace {

QAccessibleInterface* Of(QObject* object) {
    return QAccessible::queryAccessibleInterface(object);
}

void Press(QObject* object) {
    QAccessibleInterface* iface = Of(object);
    ASSERT_NE(iface->actionInterface(), nullptr);
    ASSERT_TRUE(iface->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
    iface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
}

TEST_F(EditorTest, GroupHeaderIsAnExpandableButtonThatTellsItsState) {
    auto exam = std::make_unique<TSZVM>();
    exam->MOKKod = "A1"; // the group closes only over rows that pass
    doctor.Szakvizsgak.Add(std::move(exam));
    Build();
    THeaderV& exams = *Exams().Header();
    QAccessibleInterface* header = Of(&exams);
    EXPECT_EQ(header->role(), QAccessible::Button);
    EXPECT_EQ(header->text(QAccessible::Name), "Szakvizsgák");
    EXPECT_TRUE(header->state().focusable);
    EXPECT_TRUE(header->state().expandable);
    EXPECT_TRUE(header->state().collapsed);
    EXPECT_FALSE(header->state().expanded);
    EXPECT_EQ(header->text(QAccessible::Description), "becsukva");
    // The group without records: its empty marker is read.
    QAccessibleInterface* relationships = Of(Relationships().Header());
    EXPECT_EQ(relationships->text(QAccessible::Name), "Szolgáltatói kapcsolatok");
    EXPECT_TRUE(relationships->state().collapsed);
    EXPECT_EQ(relationships->text(QAccessible::Description), "üres");

    Press(&exams); // a screen reader's press, carried out after its call has returned
    EXPECT_FALSE(Exams().IsExpanded());
    RunQueued();
    EXPECT_TRUE(Exams().IsExpanded());
    EXPECT_TRUE(header->state().expanded);
    EXPECT_FALSE(header->state().collapsed);
    EXPECT_EQ(header->text(QAccessible::Description), "kinyitva");
    exams.setFocus();
    QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier);
    QApplication::sendEvent(&exams, &space);
    EXPECT_FALSE(Exams().IsExpanded());
    EXPECT_TRUE(header->state().collapsed);
    EXPECT_EQ(header->text(QAccessible::Description), "becsukva");
}

TEST_F(EditorTest, AddAndRemovePicturesAreButtonsThatDoWhatAClickDoes) {
    doctor.Szakvizsgak.Add(std::make_unique<TSZVM>());
    Build();
    QAccessibleInterface* header = Of(Exams().Header());
    // The marker and the title are the header itself; its one child is the add picture.
    ASSERT_EQ(header->childCount(), 1);
    QAccessibleInterface* add = header->child(0);
    EXPECT_EQ(add->object(), Exams().Header()->AddImage);
    EXPECT_EQ(header->indexOfChild(add), 0);
    EXPECT_EQ(add->role(), QAccessible::Button);
    EXPECT_EQ(add->text(QAccessible::Name), "Új szakvizsga");
    EXPECT_EQ(add->text(QAccessible::Description), "Új szakvizsga hozzáadása\nInsert");
    EXPECT_EQ(Of(Exams().Header()->ExpandImage)->role(), QAccessible::Graphic);

    Press(Exams().Header()->AddImage);
    RunQueued();
    ASSERT_EQ(doctor.Szakvizsgak.NrOfItems(), 2);
    ASSERT_EQ(Exams().Views().NrOfItems(), 2);

    TImage* remove = RowOf<TSZVV>(Exams(), 1).RemoveImage();
    ASSERT_NE(remove, nullptr);
    EXPECT_EQ(Of(remove)->role(), QAccessible::Button);
    EXPECT_EQ(Of(remove)->text(QAccessible::Name), "Szakvizsga törlése");
    dialogs.AnswerMessage(mrYes);
    Press(remove);
    RunQueued();
    EXPECT_EQ(dialogs.Last().Text, "Szakvizsga törlése\r\nBiztos benne?");
    EXPECT_EQ(doctor.Szakvizsgak.NrOfItems(), 1);
}

// Every field of every kind of row, named as its caption on the screen names it; the end date's box by
// the date it switches on.
TEST_F(EditorTest, EveryFieldIsNamedByItsCaption) {
    doctor.Szakvizsgak.Add(std::make_unique<TSZVM>());
    auto relationship = std::make_unique<TINTM>();
    auto unit = std::make_unique<TSZEM>();
    auto status = std::make_unique<TJOAM>();
    status->Jogallas = 3;
    status->Utalvanyok.Add(std::make_unique<TUTJM>());
    unit->Jogallasok.Add(std::move(status));
    relationship->Egysegek.Add(std::move(unit));
    doctor.Intezmenyek.Add(std::move(relationship));
    Build();
    Root().ExpandAll();

    const std::map<std::string, std::map<std::string, QString>> names = {
        {"frORVDA", {{"eNev", "Orvos neve:"}, {"ePecset", "Kód:"}}},
        {"frSZVDA",
         {{"eKod", "MOK kód"},
          {"dtpMegszerzes", "Megszerezve"},
          {"dtpErvKezd", "Bejelentve"},
          {"cbErvVege", "Visszavonva"},
          {"dtpErvVege", "Visszavonva"}}},
        {"frINTDA",
         {{"dtpErvKezd", "Belépés ideje:"}, {"cbErvVege", "Kilépés:"}, {"dtpErvVege", "Kilépés:"}}},
        {"frSZEDA",
         {{"eFINKod", "Finanszírozási kód: "}, {"cbSzakorvos", "Szakorvos ezen a szervezeti egységen"}}},
        {"frJOADA",
         {{"cbJogallas", "Jogállás"},
          {"eHetiOraszam", "Heti óra:"},
          {"dtpErvKezd", "Kezdete"},
          {"cbErvVege", "Vége"},
          {"dtpErvVege", "Vége"}}},
        {"frUTJDA",
         {{"cbJog", "Utalványozási jog"},
          {"dtpErvKezd", "Kezdete"},
          {"cbErvVege", "Vége"},
          {"dtpErvVege", "Vége"}}},
    };
    for (const auto& [frameName, controls] : names) {
        auto* frame = tree->findChild<QWidget*>(QString::fromStdString(frameName));
        ASSERT_NE(frame, nullptr) << frameName;
        for (const auto& [controlName, name] : controls) {
            auto* control = frame->findChild<QWidget*>(QString::fromStdString(controlName));
            ASSERT_NE(control, nullptr) << frameName << " " << controlName;
            EXPECT_EQ(Of(control)->text(QAccessible::Name), name) << frameName << " " << controlName;
        }
    }
    // A list is named by its label and holds its item as its value.
    auto* list = tree->findChild<QComboBox*>("cbJogallas");
    EXPECT_EQ(Of(list)->text(QAccessible::Value), "Helyettesítés");
    list->setCurrentIndex(1);
    EXPECT_EQ(Of(list)->text(QAccessible::Name), "Jogállás");
    EXPECT_EQ(Of(list)->text(QAccessible::Value), "Szabadfoglalkozású");
}

TEST_F(EditorTest, AnEndDateThatIsNotSetReadsAsNoEnd) {
    doctor.Szakvizsgak.Add(std::make_unique<TSZVM>());
    Build();
    Exams().Expand();
    TfrSZVDA& exam = *RowOf<TSZVV>(Exams(), 0).Fr;
    exam.dtpErvVege->SetValue(testutil::D(2006, 3, 31));
    QAccessibleInterface* end = Of(exam.dtpErvVege);
    ASSERT_NE(end->textInterface(), nullptr);
    struct Case {
        bool checked;
        QString read;
    };
    for (const Case& c : {Case{false, "nincs vége"}, Case{true, "2006.03.31."}, Case{false, "nincs vége"}}) {
        exam.cbErvVege->setChecked(c.checked);
        EXPECT_EQ(end->state().disabled, !c.checked);
        EXPECT_EQ(end->text(QAccessible::Value), c.read);
        EXPECT_EQ(end->textInterface()->text(0, end->textInterface()->characterCount()), c.read);
        EXPECT_EQ(end->text(QAccessible::Name), "Visszavonva");
    }
    // The start date, always set, reads its date.
    exam.dtpErvKezd->SetValue(testutil::D(2006, 3, 1));
    EXPECT_EQ(Of(exam.dtpErvKezd)->text(QAccessible::Value), "2006.03.01.");
}

} // namespace
