/*
 * Checks two small dialogs, the about window and the message list window, by their geometry, texts
 * and modal results. Each test first queues a script with ExpectWindow and then calls ExecModal,
 * which runs that script against the window and returns the result its click or reject produced.
 * Values read inside a script are kept in locals of the test and compared once the modal call is
 * over.
 */
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <gtest/gtest.h>

#include "app/About.h"
#include "app/Info.h"
#include "gui/ListingView.h"
#include "guisupport/GuiTest.h"
#include "guisupport/ScriptedGuiDialogs.h"
#include "model/Utils.h"

using namespace guitest;

TEST(AboutWindow, ShowsTheVersionOnActivation) {
    ZUV_SKIP_WITHOUT_DESIGN_FIGURES();
    ScriptedGuiDialogs dialogs;
    TfrmAbout about;
    EXPECT_EQ(about.windowTitle(), "Névjegy");
    EXPECT_EQ(about.size(), QSize(259, 321));
    // Equal minimum and maximum sizes mean the user cannot resize the window.
    EXPECT_EQ(about.minimumSize(), about.maximumSize());
    EXPECT_EQ(about.Label1->text(), "ZUV - Kelvora");
    EXPECT_EQ(about.Label1->geometry(), QRect(5, 9, 148, 13));
    EXPECT_EQ(about.lVerzio->geometry(), QRect(177, 9, 74, 13));
    EXPECT_TRUE(about.lVerzio->alignment() & Qt::AlignRight);
    EXPECT_EQ(about.GroupBox1->geometry(), QRect(24, 25, 217, 238));
    EXPECT_EQ(about.Image2->geometry(), QRect(18, 23, 183, 198));
    EXPECT_EQ(about.Image2->pixmap().size(), QSize(183, 198));
    EXPECT_EQ(about.BitBtn1->geometry(), QRect(95, 290, 75, 25));
    // The label is still empty after construction, so the version found below can only have been
    // filled in while the window was being run.
    EXPECT_EQ(about.lVerzio->text(), "");

    QString shown;
    dialogs.ExpectWindow("frmAbout", [&](QDialog& w) {
        shown = Find<QLabel>(w, "lVerzio").text();
        Click(w, "BitBtn1");
    });
    EXPECT_EQ(GuiDialogs().ExecModal(about), mrOk);
    EXPECT_EQ(shown.toStdString(), ProgramVersionText()); // no prefix
    EXPECT_EQ(shown, "1.00");                             // file version 1.0.0.0
}

TEST(MessageListWindow, LongLinesScrollInsteadOfWrapping) {
    ZUV_SKIP_WITHOUT_DESIGN_FIGURES();
    ScriptedGuiDialogs dialogs;
    TfrmInfo info;
    EXPECT_EQ(info.windowTitle(), "ZUV");
    EXPECT_EQ(info.size(), QSize(412, 380));
    EXPECT_EQ(info.bbOk->geometry(), QRect(320, 8, 75, 25));
    // Three entries, one of them empty and one over 400 characters, far wider than the 412-pixel
    // window.
    const TStrings lines{"A /adat/12340603.XML állomány betöltése során a következő hibák történtek:", "",
                         std::string(400, 'x') + " vége"};
    info.SetLines(lines);
    EXPECT_EQ(info.Lines(), lines);
    EXPECT_EQ(info.Memo->lineWrapMode(), QPlainTextEdit::NoWrap);
    EXPECT_FALSE(info.Memo->isReadOnly());

    int scrollRange = 0;
    dialogs.ExpectWindow("frmInfo", [&](QDialog& w) {
        // The range is read while the window is up, because it depends on the laid-out viewport; a
        // maximum above 0 means the long line runs past the right edge.
        scrollRange = Find<QPlainTextEdit>(w, "Memo").horizontalScrollBar()->maximum();
        EXPECT_EQ(Find<QPlainTextEdit>(w, "Memo").document()->lineCount(), 3);
        w.resize(600, 400);
        // The button starts at x 320 in a window 412 wide, 92 from the right edge; at width 600
        // that gives 600 - 92 = 508, with y unchanged.
        EXPECT_EQ(Find<QPushButton>(w, "bbOk").pos(), QPoint(508, 8)); // anchored to the top right
        Click(w, "bbOk");
    });
    EXPECT_EQ(GuiDialogs().ExecModal(info), mrOk);
    EXPECT_GT(scrollRange, 0);

    // The same window object is run a second time, so its earlier mrOk must not carry over into
    // this result.
    dialogs.ExpectWindow("frmInfo", [](QDialog& w) { w.reject(); }); // Esc or the title bar
    EXPECT_EQ(GuiDialogs().ExecModal(info), mrCancel);
}

// A question about the lines set before: they move into the read-only view under which it is asked, and
// with the question gone the window is the plain list again, the lines in Memo.
TEST(MessageListWindow, AQuestionAsksAboutTheLinesSetBefore) {
    ScriptedGuiDialogs dialogs;
    TfrmInfo info;
    const TStrings lines{"Új időszak: 2024.06 (eddig: 2024.05)", "", "62817 Dr. Szőllősi Hajnalka"};
    info.SetLines(lines);
    info.SetQuestion("Folytatja?");
    EXPECT_EQ(info.Lines(), lines);
    // isVisibleTo tells whether the view would show along with its window, so it works here before
    // the window has been opened.
    EXPECT_TRUE(info.QuestionLines->isVisibleTo(&info));
    EXPECT_FALSE(info.Memo->isVisibleTo(&info));
    EXPECT_EQ(info.QuestionLines->Listing().Count(), lines.size());
    dialogs.ExpectWindow("frmInfo", [](QDialog& w) { Click(w, "bbYes"); });
    EXPECT_EQ(GuiDialogs().ExecModal(info), mrYes);
    // An empty question ends the question mode; the lines must survive the move back to Memo.
    info.SetQuestion({});
    EXPECT_EQ(info.Lines(), lines);
    EXPECT_TRUE(info.Memo->isVisibleTo(&info));
    EXPECT_TRUE(info.QuestionLines->Listing().Empty());
}
