// The doctor window reads whole and works from the keyboard and mouse at any font: every control's text
// fits, the window stays on the screen, dates are dotted and typed over after one click, edit fields cut
// what goes past their capacity, pictures take a double click as one click, Tab and the wheel behave.
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <iostream>
#include <memory>
#include <string>

#include "app/Main.h"
#include "editor/DatePicker.h"
#include "editor/EditFrame.h"
#include "editor/EditorSupport.h"
#include "editor/HeaderV.h"
#include "editor/Image.h"
#include "editor/ListV.h"
#include "editor/doctor/Orvos.h"
#include "editor/doctor/OrvosV.h"
#include "editor/rows/INTDA.h"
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
#include "gui/Font.h"
#include "gui/LayoutScale.h"
#include "guisupport/GuiTest.h"
#include "guisupport/ScriptedGuiDialogs.h"
#include "model/ORVM.h"
#include "platform/RegionalSettings.h"
#include "support/ModelBuilders.h"

using namespace guitest;
using namespace testutil;

namespace {

// Sets the application font for the test's lifetime (windows built meanwhile take it).
class FontScope {
public:
    explicit FontScope(const QFont& font) : saved_(QApplication::font()) { QApplication::setFont(font); }
    ~FontScope() { QApplication::setFont(saved_); }

private:
    QFont saved_;
};

void Mouse(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
    QMouseEvent e(type, QPointF(at), w->mapToGlobal(QPointF(at)), Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// A double click as the window system delivers it: press, release, double click, release.
void DoubleClick(QWidget* w, QPoint at = QPoint(1, 1)) {
    Mouse(w, QEvent::MouseButtonPress, at, Qt::LeftButton);
    Mouse(w, QEvent::MouseButtonRelease, at, Qt::NoButton);
    Mouse(w, QEvent::MouseButtonDblClick, at, Qt::LeftButton);
    Mouse(w, QEvent::MouseButtonRelease, at, Qt::NoButton);
}

void Key(QWidget* w, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {}) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(w, &release);
}

void TypeKeys(QWidget* w, const QString& text) {
    for (const QChar c : text)
        Key(w, c.isDigit() ? Qt::Key_0 + c.digitValue() : Qt::Key_A, Qt::NoModifier, QString(c));
}

// A doctor with one record of every kind, with the longest list items and every end date set.
std::unique_ptr<TORVM> OneOfEveryKind() {
    std::unique_ptr<TORVM> doctor = TfrmMain::NewOrvosTemplate();
    doctor->Nev = "Kovács Béla";
    doctor->Pecset = "88888";
    TSZVM& exam = *doctor->Szakvizsgak.Items(0);
    exam.MOKKod = "A88";
    exam.Megszerzes = D(2015, 9, 28);
    SetValidity(exam, D(2015, 9, 30), true, D(2028, 8, 31));
    TINTM& rel = *doctor->Intezmenyek.Items(0);
    SetValidity(rel, D(2010, 5, 18), true, D(2028, 8, 31));
    TSZEM& unit = *rel.Egysegek.Items(0);
    unit.FINKod = "888888888";
    TJOAM& status = *unit.Jogallasok.Items(0);
    status.Jogallas = 0;
    status.HetiOraszam = 38.75;
    SetValidity(status, D(2010, 5, 18), true, D(2028, 8, 31));
    TUTJM& right = *status.Utalvanyok.Items(0);
    right.Jog = 3;
    SetValidity(right, D(2010, 5, 18), true, D(2028, 8, 31));
    return doctor;
}

struct Overflow {
    int Pixels = 0;
    std::string Control;
};

// The widest overflow of any control's text in the window, and of any control past its frame's edge.
Overflow WidestOverflow(QWidget& window, Overflow* clipped) {
    Overflow widest;
    for (QWidget* control : window.findChildren<QWidget*>()) {
        if (!control->isVisibleTo(&window)) continue;
        if (const std::optional<TTextFit> fit = TextFitOf(*control); fit && fit->Overflow() > widest.Pixels)
            widest = {fit->Overflow(), control->objectName().toStdString()};
        if (auto* frame = qobject_cast<TEditFrame*>(control->parentWidget()); frame && clipped) {
            const int past = control->geometry().right() + 1 - frame->width();
            if (past > clipped->Pixels) *clipped = {past, control->objectName().toStdString()};
        }
    }
    return widest;
}

class ReadableDoctorWindow : public ::testing::Test {
protected:
    void SetUp() override { CurrentRegionalSettings().DecimalSeparator = ','; }

    TORVV& Root(QDialog& w) { return static_cast<TORVV&>(*static_cast<TfrmOrvos&>(w).Editor->RootView()); }
    template <class Row> Row& RowOf(QDialog& w, const TItemM& record) {
        TItemV* row = static_cast<TfrmOrvos&>(w).Editor->FindView(&record);
        if (row == nullptr) throw std::runtime_error("no row");
        return static_cast<Row&>(*row);
    }

    ScriptedGuiDialogs dialogs;
    const TDateTime march = D(2006, 3, 15);
};

TEST_F(ReadableDoctorWindow, EveryTextFitsAtTheDefaultFontAndOneHalfAsLargeAgain) {
    ZUV_SKIP_WITHOUT_DESIGN_FIGURES();
    for (const int points : {ProgramFontPoints, ProgramFontPoints * 3 / 2}) {
        // The larger font needs a screen of 800 logical pixels or more for the window's rows; on a smaller
        // one (1280 x 1024 at 200 %: 640 x 512) only the program's own font is measured.
        const QScreen* screen = QGuiApplication::primaryScreen();
        if (points != ProgramFontPoints && screen != nullptr && screen->availableGeometry().width() < 800) {
            std::cout << "[ figures  ] " << points << " pt left out: a screen of "
                      << screen->availableGeometry().width() << " logical pixels\n";
            continue;
        }
        QFont font = ProgramFont();
        font.setPointSize(points);
        FontScope scope(font);
        TfrmOrvos window;
        const std::unique_ptr<TORVM> doctor = OneOfEveryKind();
        window.Prepare(*doctor, false, march, true);
        dialogs.ExpectWindow("frmOrvos", [&](QDialog& w) {
            int groups = 0;
            std::function<void(const TItemV&)> count = [&](const TItemV& row) {
                for (const TListV& list : row.Lists()) {
                    EXPECT_TRUE(list.IsExpanded());
                    ++groups;
                    for (const TItemV& child : list.Views())
                        count(child);
                }
            };
            count(Root(w));
            EXPECT_EQ(groups, 5);
            Overflow clipped;
            const Overflow widest = WidestOverflow(w, &clipped);
            EXPECT_EQ(widest.Pixels, 0) << points << " pt: " << widest.Control;
            EXPECT_EQ(clipped.Pixels, 0) << points << " pt: " << clipped.Control << " past its frame";
            std::cout << "[ figures  ] " << points << " pt, " << ResolvedFamily(w.font()).toStdString()
                      << ": widest overflow " << widest.Pixels << " px, scale " << EditorScale().Horizontal()
                      << " x " << EditorScale().Vertical() << ", window " << w.width() << " x " << w.height()
                      << "\n";

            // The dates read whole in the dotted form.
            EXPECT_EQ(RowOf<TSZVV>(w, *doctor->Szakvizsgak.Items(0)).Fr->dtpErvKezd->text(), "2015.09.30.");

            // The window lies within the screen's available area, centred.
            const QRect area = w.screen()->availableGeometry();
            EXPECT_TRUE(area.contains(w.geometry())) << points << " pt";
            EXPECT_LE(std::abs(w.geometry().center().x() - area.center().x()), 1);
            Click(w, "bbCancel");
        });
        EXPECT_EQ(GuiDialogs().ExecModal(window), mrCancel);
    }
}

TEST_F(ReadableDoctorWindow, AFontOfTheDesignMetricsKeepsTheDesignFigures) {
    ZUV_SKIP_WITHOUT_DESIGN_FIGURES();
    // The tests run in such a font; a larger one widens and heightens the figures by its ratio.
    EXPECT_TRUE(EditorScale().IsDesign());
    TfrSZVDA design;
    EXPECT_EQ(design.dtpErvKezd->geometry(), QRect(215, 1, 86, 20));
    EXPECT_EQ(design.height(), 22);
    EXPECT_EQ(THeaderV::Height(), 22);

    QFont font = ProgramFont();
    font.setPointSize(12);
    FontScope scope(font);
    const TLayoutScale& scale = EditorScale();
    EXPECT_GT(scale.Horizontal(), 1.2);
    EXPECT_GT(scale.Vertical(), 1.2);
    TfrSZVDA larger;
    EXPECT_EQ(larger.dtpErvKezd->geometry(), scale.Rect(215, 1, 86, 20));
    EXPECT_EQ(larger.height(), scale.Y(22));
    EXPECT_EQ(larger.font(), font);
}

TEST(LayoutScale, RoundsEdgesSoNeighboursMeet) {
    const TLayoutScale scale(1.5, 2.0);
    EXPECT_EQ(scale.Rect(3, 1, 5, 4), QRect(5, 2, 7, 8)); // 4.5 -> 5 (even halves up), 12 -> 12
    EXPECT_EQ(scale.X(8), scale.Rect(3, 1, 5, 4).right() + 1);
    EXPECT_EQ(TLayoutScale(), TLayoutScale(1, 1));
    EXPECT_TRUE(TLayoutScale().IsDesign());
}

TEST_F(ReadableDoctorWindow, DatesAreDottedAndOneClickSelectsTheSectionThatTypingReplaces) {
    TDatePicker picker;
    picker.resize(86, 20);
    picker.show();
    picker.SetValue(D(2015, 9, 30));
    EXPECT_EQ(picker.text(), "2015.09.30.");
    EXPECT_EQ(picker.displayFormat(), "yyyy.MM.dd.");

    QLineEdit* text = picker.findChild<QLineEdit*>();
    ASSERT_NE(text, nullptr);
    const QFontMetrics metrics(text->font());
    constexpr int TextLeft = 2; // the margin of the frameless edit field inside the picker
    // One click on the year, then the whole date typed.
    const QPoint year(TextLeft + metrics.horizontalAdvance("20"), text->height() / 2);
    Mouse(text, QEvent::MouseButtonPress, year, Qt::LeftButton);
    Mouse(text, QEvent::MouseButtonRelease, year, Qt::NoButton);
    EXPECT_EQ(picker.currentSection(), QDateTimeEdit::YearSection);
    EXPECT_EQ(text->selectedText(), "2015");
    TypeKeys(&picker, "20230310");
    EXPECT_EQ(picker.date(), QDate(2023, 3, 10));

    // One click on the day: typing replaces the day alone.
    const int dayAt = TextLeft + metrics.horizontalAdvance("2023.03.") + metrics.horizontalAdvance("1");
    const QPoint day(dayAt, text->height() / 2);
    Mouse(text, QEvent::MouseButtonPress, day, Qt::LeftButton);
    Mouse(text, QEvent::MouseButtonRelease, day, Qt::NoButton);
    EXPECT_EQ(picker.currentSection(), QDateTimeEdit::DaySection);
    TypeKeys(&picker, "31");
    EXPECT_EQ(picker.date(), QDate(2023, 3, 31));
}

TEST_F(ReadableDoctorWindow, EditFieldsCutWhatGoesPastTheirCapacity) {
    TfrORVDA frame;
    frame.show();
    TEdit* code = frame.ePecset; // 5 characters
    code->setFocus();

    TypeKeys(code, "1234567");
    EXPECT_EQ(code->text(), "12345");

    // A pasted code with a trailing blank keeps its first five characters.
    code->clear();
    QApplication::clipboard()->setText("54321 ");
    code->paste();
    EXPECT_EQ(code->text(), "54321");

    // Pasting after text already typed: the first five characters of the whole.
    code->setText("12");
    code->end(false);
    QApplication::clipboard()->setText("abcdef");
    code->paste();
    EXPECT_EQ(code->text(), "12abc");

    // Inserting into a full field changes nothing; the name takes its 50 characters of a longer insert.
    code->setCursorPosition(1);
    code->insert("x");
    EXPECT_EQ(code->text(), "12abc");
    frame.eNev->insert(QString(60, QChar(0x0151))); // ő
    EXPECT_EQ(frame.eNev->text(), QString(50, QChar(0x0151)));
}

TEST_F(ReadableDoctorWindow, ADoubleClickOnAPictureIsOneClick) {
    auto doctor = std::make_unique<TORVM>();
    doctor->Nev = "Kovács";
    doctor->Pecset = "12345";
    TSZVM& exam = AddTo(doctor->Szakvizsgak);
    exam.MOKKod = "A1";
    exam.Megszerzes = D(2000, 1, 1);
    SetValidity(exam, D(2000, 2, 1));
    TfrmOrvos window;
    window.Prepare(*doctor, false, march, false);
    dialogs.ExpectWindow("frmOrvos", [&](QDialog& w) {
        TListV& exams = *Root(w).Lists().Items(0);
        // On the add picture of a closed group: it opens and gets one record more.
        DoubleClick(exams.Header()->AddImage);
        EXPECT_TRUE(exams.IsExpanded());
        EXPECT_EQ(doctor->Szakvizsgak.NrOfItems(), 2);
        EXPECT_EQ(exams.Views().NrOfItems(), 2);
        // On the marker: the group closes once (and stays closed).
        static_cast<TSZVV&>(*exams.Views().Items(1)).Fr->eKod->setText("B1");
        DoubleClick(exams.Header()->ExpandImage);
        EXPECT_FALSE(exams.IsExpanded());
        DoubleClick(exams.Header()->ExpandImage);
        EXPECT_TRUE(exams.IsExpanded());
        dialogs.AnswerMessage(mrYes); // the added exam given up
        Click(w, "bbCancel");
    });
    GuiDialogs().ExecModal(window);
}

TEST_F(ReadableDoctorWindow, TabFromTheButtonsReachesTheNameThenTheCode) {
    const std::unique_ptr<TORVM> doctor = OneOfEveryKind();
    TfrmOrvos window;
    window.Prepare(*doctor, false, march, false);
    dialogs.ExpectWindow("frmOrvos", [&](QDialog& w) {
        TfrmOrvos& f = static_cast<TfrmOrvos&>(w);
        EXPECT_EQ(f.Editor->focusPolicy(), Qt::NoFocus);
        EXPECT_EQ(f.Editor->Surface()->focusPolicy(), Qt::NoFocus);
        f.bbCancel->setFocus();
        Key(f.bbCancel, Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), Root(w).Fr->eNev);
        Key(Root(w).Fr->eNev, Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), Root(w).Fr->ePecset);
        // Back from OK: the editor's last stop, the header of the last (closed) group.
        QWidget* lastHeader = Root(w).Lists().Items(1)->Header();
        f.bbOk->setFocus();
        Key(f.bbOk, Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_EQ(QApplication::focusWidget(), lastHeader);
        Key(lastHeader, Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), f.bbOk);
        Key(f.bbOk, Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), f.bbCancel);
        Click(w, "bbCancel");
    });
    GuiDialogs().ExecModal(window);
}

} // namespace
