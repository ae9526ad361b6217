// Every window of the program takes the one program font, keeps its text whole in it and in a font half
// as large again, and opens within the screen.
#include <QApplication>
#include <QFontDatabase>
#include <QScreen>
#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <memory>

#include "app/About.h"
#include "app/Changes.h"
#include "app/Info.h"
#include "app/Main.h"
#include "app/Print.h"
#include "app/ProblemList.h"
#include "editor/doctor/Orvos.h"
#include "gui/Font.h"
#include "gui/Help.h"
#include "gui/LayoutScale.h"
#include "guisupport/GuiTest.h"
#include "guisupport/ScriptedGuiDialogs.h"
#include "support/Files.h"

namespace {

TEST(ProgramFont, OneFamilyListInPoints) {
    const QFont font = ProgramFont();
    EXPECT_EQ(font.pointSize(), 8);
    EXPECT_EQ(font.pixelSize(), -1); // points, so that the desktop's font resolution applies
    const QStringList families = font.families();
    EXPECT_EQ(families.back(), "sans-serif");
#ifdef Q_OS_WIN
    // Only faces that scale with the display: Windows' bitmap "MS Sans Serif" never comes before
    // "Microsoft Sans Serif" (it is not listed at all where it is a bitmap face), and the face the
    // program ships comes last before the generic one.
    ASSERT_GE(families.size(), 2);
    EXPECT_EQ(families[families.size() - 2], "Liberation Sans");
    for (const QString& family : families.mid(0, families.size() - 2))
        EXPECT_TRUE(QFontDatabase::isSmoothlyScalable(family)) << family.toStdString();
    if (QFontDatabase::isSmoothlyScalable(QStringLiteral("Microsoft Sans Serif"))) {
        EXPECT_EQ(families.front(), "Microsoft Sans Serif");
    }
    EXPECT_TRUE(QFontDatabase::families().contains(QStringLiteral("Liberation Sans")));
    EXPECT_TRUE(QFontDatabase::isSmoothlyScalable(ResolvedFamily(font)));
    std::cout << "[ figures  ] families " << families.join(", ").toStdString() << "; resolved "
              << ResolvedFamily(font).toStdString() << "\n";
#else
    ASSERT_GE(families.size(), 4);
    EXPECT_EQ(families.front(), "MS Sans Serif");
    EXPECT_LT(families.indexOf("Arial"), families.indexOf("Liberation Sans"));
#endif
}

// The fonts folder beside the program: each file a face, registered once; a file that is no font, or no
// folder at all, registers nothing and stops nothing.
TEST(ProgramFont, ShippedFacesAreRegisteredFromTheirFolder) {
    // The face registered from this folder serves every later test of the program (its family is the
    // program font's), so the folder lives as long as the program.
    static const testsupport::ScratchDir scratch("zuv-fonts");
    const std::filesystem::path shipped = scratch.path() / "fonts";
    std::filesystem::create_directories(shipped);
    std::filesystem::copy_file(testsupport::PathOf(ZUV_SHIPPED_FONT_FILE),
                               shipped / "LiberationSans-Regular.ttf");
    testsupport::WriteBytes(shipped / "broken.ttf", "not a font");
    const QString folder = QString::fromStdString(testsupport::Utf8(shipped));
    EXPECT_EQ(RegisterShippedFonts(folder), QStringList{QStringLiteral("Liberation Sans")});
    EXPECT_EQ(RegisterShippedFonts(folder), QStringList{});
    EXPECT_EQ(RegisterShippedFonts(folder + QStringLiteral("/nincs")), QStringList{});
    EXPECT_TRUE(QFontDatabase::families().contains(QStringLiteral("Liberation Sans")));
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
        TfrmHelp help;
        TfrmChanges changes(report, {});
        main.show();
        guitest::Activate(main);
        const QRect area = main.screen()->availableGeometry();
        for (QWidget* window : std::initializer_list<QWidget*>{&main, &about, &info, &print, &orvos,
                                                               &problems, &help, &changes}) {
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
                      << " x " << window->height() << ", widest overflow " << widest
                      << " px, device pixel ratio " << window->devicePixelRatioF() << ", screen "
                      << area.width() << " x " << area.height() << "\n";
        }
        main.hide();
    }
    QApplication::setFont(saved);
}

} // namespace
