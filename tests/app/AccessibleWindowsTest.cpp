// Every window of the program as a screen reader reads it, through Qt's own accessibility interfaces:
// each control that takes the focus or is operated has a name, each field is named by its label, each
// group header of the editor tells whether it is open. The rules (guisupport/AccessibleTree.h) know no
// control, so a control added to any of these windows is checked as it is.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLineEdit>

#include <filesystem>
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
    dialogs.AnswerMessage(mrOk);
    main.LoadReport(ZUV_TEST_DATA "/problems/minta-ket-hiba.xml");
    dialogs.ExpectWindow("frmProblemList", [](QDialog& w) {
        ExpectReadable(w);
        Click(w, "bbKilepes");
    });
    Click(main, "bbProblemList");
}

TEST_F(AccessibleWindows, AboutWindow) {
    TfrmAbout about;
    dialogs.ExpectWindow("frmAbout", [](QDialog& w) {
        ExpectReadable(w);
        Click(w, "BitBtn1");
    });
    Click(main, "sbInfo");
}

} // namespace
