// Every window of the program takes the one program font, keeps its text whole in it and in a font half
// as large again, and opens within the screen.
#include <QApplication>
#include <QScreen>
#include <gtest/gtest.h>

#include <iostream>
#include <memory>

#include "app/About.h"
#include "app/Info.h"
#include "app/Main.h"
#include "app/Print.h"
#include "app/ProblemList.h"
#include "editor/doctor/Orvos.h"
#include "gui/Font.h"
#include "gui/LayoutScale.h"
#include "guisupport/GuiTest.h"
#include "guisupport/ScriptedGuiDialogs.h"

namespace {

TEST(ProgramFont, OneFamilyListInPoints) {
    const QFont font = ProgramFont();
    EXPECT_EQ(font.pointSize(), 8);
    EXPECT_EQ(font.pixelSize(), -1); // points, so that the desktop's font resolution applies
    const QStringList families = font.families();
    ASSERT_GE(families.size(), 4);
    EXPECT_EQ(families.front(), "MS Sans Serif");
    EXPECT_LT(families.indexOf("Arial"), families.indexOf("Liberation Sans"));
    EXPECT_EQ(families.back(), "sans-serif");
}

TEST(ProgramFont, EveryWindowTakesItKeepsItsTextWholeAndStaysOnTheScreen) {
    const QFont saved = QApplication::font();
    for (const int points : {ProgramFontPoints, ProgramFontPoints * 3 / 2}) {
        QFont font = ProgramFont();
        font.setPointSize(points);
        QApplication::setFont(font);
        ScriptedGuiDialogs dialogs;
        TfrmMain main;
        TfrmAbout about;
        TfrmInfo info;
        TfrmPrint print;
        TfrmOrvos orvos;
        TEUSM report;
        TfrmProblemList problems(report, {});
        main.show();
        guitest::Activate(main);
        const QRect area = main.screen()->availableGeometry();
        for (QWidget* window :
             std::initializer_list<QWidget*>{&main, &about, &info, &print, &orvos, &problems}) {
            const std::string name = window->objectName().toStdString();
            EXPECT_EQ(window->font(), font) << name;
            EXPECT_TRUE(area.contains(window->geometry())) << name << " " << points << " pt";
            int widest = 0;
            for (QWidget* control : window->findChildren<QWidget*>())
                if (const auto fit = TextFitOf(*control); fit && control->isVisibleTo(window))
                    widest = std::max(widest, fit->Overflow());
            if (window != &orvos) { // the editor's rows: its own test, with every group open
                EXPECT_EQ(widest, 0) << name << " " << points << " pt";
            }
            std::cout << "[ figures  ] " << name << " at " << points
                      << " pt: " << ResolvedFamily(window->font()).toStdString() << ", " << window->width()
                      << " x " << window->height() << ", widest overflow " << widest << " px\n";
        }
        main.hide();
    }
    QApplication::setFont(saved);
}

} // namespace
