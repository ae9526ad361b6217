// Every window of the program as a screen reader reads it, through Qt's own accessibility interfaces:
// each control that takes the focus or is operated has a name, each field is named by its label, each
// group header of the editor tells whether it is open. The rules (guisupport/AccessibleTree.h) know no
// control, so a control added to any of these windows is checked as it is.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "CommandsFixture.h"
#include "app/About.h"
#include "guisupport/AccessibleTree.h"

using namespace commandstest;

namespace {

const std::filesystem::path Sample = std::filesystem::path(ZUV_SOURCE_DIR) / "examples" / "minta.xml";

// The window keeps the rules; on a failure the tree is shown as the reader gets it.
void ExpectReadable(QWidget& window) {
    const std::vector<std::string> problems = guitest::AccessibilityProblems(window);
    std::string listed;
    for (const std::string& p : problems)
        listed += "  " + p + "\n";
    EXPECT_TRUE(problems.empty()) << window.objectName().toStdString() << ":\n"
                                  << listed << "the tree:\n"
                                  << guitest::AccessibleTreeText(window);
}

// The rules catch what a reader would miss in a control nobody told them of: a window with one control
// of each fault, and the same controls done right.
TEST(AccessibilityRules, CatchAControlAReaderWouldMiss) {
    QDialog window;
    window.setObjectName("frmProba");
    auto* undo = new QToolButton(&window); // a picture button, named neither by itself nor by its hint
    undo->setObjectName("sbUndo");
    undo->setToolTip(QStringLiteral("Visszavonás\nCtrl+Z"));
    auto* label = new QLabel(QStringLiteral("Megjegyzés:"), &window);
    auto* note = new QLineEdit(&window);
    note->setObjectName("eMegjegyzes");
    label->setBuddy(note);
    note->setAccessibleName(QStringLiteral("Megj.")); // not what its label says
    auto* kind = new QComboBox(&window);              // no label, and named by its item
    kind->setObjectName("cbFajta");
    kind->addItem(QStringLiteral("Helyettesítés"));
    kind->setGeometry(200, 0, 100, 20);
    auto* end = new QCheckBox(&window); // a box without a caption or a name
    end->setObjectName("cbVege");
    end->setGeometry(320, 0, 20, 20);
    label->setGeometry(0, 40, 70, 20);
    note->setGeometry(80, 40, 100, 20);
    window.resize(400, 100);
    window.show();

    const std::vector<std::string> problems = guitest::AccessibilityProblems(window);
    const auto reported = [&](const std::string& control, const std::string& what) {
        return std::any_of(problems.begin(), problems.end(), [&](const std::string& p) {
            return p.find("(" + control + ")") != std::string::npos && p.find(what) != std::string::npos;
        });
    };
    EXPECT_TRUE(reported("sbUndo", "no name"));
    EXPECT_TRUE(reported("sbUndo", "its hint says 'Visszavonás'"));
    EXPECT_TRUE(reported("eMegjegyzes", "its label says 'Megjegyzés:'"));
    // Qt names a list without a label by its item on X11, and not at all on Windows.
    EXPECT_TRUE(reported("cbFajta", "named only by its value") || reported("cbFajta", "no name"));
    EXPECT_TRUE(reported("cbVege", "no name"));
    EXPECT_EQ(problems.size(), 5u) << ::testing::PrintToString(problems);

    undo->setAccessibleName(QStringLiteral("Visszavonás"));
    note->setAccessibleName({});
    kind->setAccessibleName(QStringLiteral("Fajta"));
    end->setAccessibleName(QStringLiteral("Vége"));
    ExpectReadable(window);
}

class AccessibleWindows : public Commands {
protected:
    void SetUp() override { Start(); }
    void LoadSample() {
        const std::string file = Path("K0420405.XML");
        std::filesystem::copy_file(Sample, file);
        dialogs.AnswerMessage(mrOk);
        main.LoadReport(file);
        ASSERT_GT(Doctors().NrOfItems(), 1);
    }
};

TEST_F(AccessibleWindows, MainWindow) {
    ExpectReadable(main); // no report yet: the grid's one row is blank
    LoadSample();
    ExpectReadable(main);
    // With a search typed, the field's own clear button shows.
    Type(main, "eKereses", "sz");
    ExpectReadable(main);
}

// Every doctor of the sample, whose records have every kind and both ended and running ones, with every
// group open; and the new doctor's template.
TEST_F(AccessibleWindows, DoctorWindowWithEveryGroupOpen) {
    LoadSample();
    for (int row = 0; row < Doctors().NrOfItems(); ++row) {
        main.sgOrvosok->setCurrentCell(row, 0);
        dialogs.ExpectWindow("frmOrvos", [](QDialog& w) {
            ExpectReadable(w);
            Click(w, "bbCancel");
        });
        Click(main, "bbModify");
    }
    dialogs.ExpectWindow("frmOrvos", [](QDialog& w) {
        ExpectReadable(w);
        Click(w, "bbCancel");
    });
    Click(main, "bbNew");
}

TEST_F(AccessibleWindows, ListingWindow) {
    LoadSample();
    dialogs.ExpectWindow("frmPrint", [](QDialog& w) {
        ExpectReadable(w);
        Click(w, "bbKilepes");
    });
    Click(main, "sbPrint");
}

TEST_F(AccessibleWindows, MessageListAfterALoadWithProblems) {
    const std::string broken = Path("hibas.xml");
    std::filesystem::copy_file(ZUV_TEST_DATA "/xml/truncated.xml", broken);
    dialogs.AnswerOpenFile(broken);
    dialogs.ExpectWindow("frmInfo", [](QDialog& w) {
        ExpectReadable(w);
        Click(w, "bbOk");
    });
    Click(main, "sbLoad");
}

TEST_F(AccessibleWindows, NextMonthQuestion) {
    LoadSample();
    dialogs.ExpectWindow("frmInfo", [](QDialog& w) {
        ExpectReadable(w);
        Click(w, "bbNo");
    });
    Click(main, "sbNextMonth");
}

TEST_F(AccessibleWindows, ProblemList) {
    // A copy: a loaded file is locked while open, and other tests load the same one.
    const std::string file = Path("minta-ket-hiba.xml");
    std::filesystem::copy_file(ZUV_TEST_DATA "/problems/minta-ket-hiba.xml", file);
    dialogs.AnswerMessage(mrOk);
    main.LoadReport(file);
    dialogs.ExpectWindow("frmProblemList", [](QDialog& w) {
        ExpectReadable(w);
        Click(w, "bbKilepes");
    });
    Click(main, "bbProblemList");
}

TEST_F(AccessibleWindows, ChangeListWithRows) {
    LoadSample();
    // Compared with a report where one doctor's name differs (no last month's file beside the sample).
    std::string bytes = ReadBytes(Sample);
    const std::size_t at = bytes.find("nev=\"");
    ASSERT_NE(at, std::string::npos);
    bytes.insert(at + 5, "X");
    const std::string other = Path("elozo.xml");
    std::ofstream(other, std::ios::binary) << bytes;
    dialogs.AnswerOpenFile(other);
    dialogs.ExpectWindow("frmChanges", [](QDialog& w) {
        ExpectReadable(w);
        Click(w, "bbKilepes");
    });
    Click(main, "sbChanges");
}

TEST_F(AccessibleWindows, AboutWindow) {
    TfrmAbout about;
    main.SetWindows({&about, &print, &info, &orvos});
    dialogs.ExpectWindow("frmAbout", [](QDialog& w) {
        ExpectReadable(w);
        Click(w, "BitBtn1");
    });
    Click(main, "sbInfo");
}

} // namespace
