// Every change to the report is one step of its history: undone with Ctrl+Z, redone with Ctrl+Y or
// Ctrl+Shift+Z, the report and the grid exactly as before; back at the last save the report is saved again,
// and a change without effect is no step.
#include <QApplication>
#include <QKeyEvent>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "CommandsFixture.h"

bool qt_sendShortcutOverrideEvent(QObject* o, ulong timestamp, int k, Qt::KeyboardModifiers mods,
                                  const QString& text = QString(), bool autorep = false, ushort count = 1);

using namespace commandstest;
using testutil::D;
using testutil::SetValidity;

namespace {

class Undo : public Commands {
protected:
    void SetUp() override {
        Start();
        sample = Path("K0422405.XML");
        std::filesystem::copy_file(std::filesystem::path(ZUV_SOURCE_DIR) / "examples" / "minta.xml", sample);
        Load();
    }
    void Load() {
        if (main.HasUnsavedChanges()) dialogs.AnswerMessage(mrNo);
        dialogs.AnswerOpenFile(sample);
        dialogs.AnswerMessage(mrOk);
        Click(main, "sbLoad");
        ASSERT_FALSE(main.Open()->IsModified());
    }
    // The keys as the user presses them in the doctor grid.
    void Keys(int key, Qt::KeyboardModifiers modifiers) {
        main.sgOrvosok->setFocus();
        if (qt_sendShortcutOverrideEvent(main.sgOrvosok, 0, key, modifiers)) return;
        ADD_FAILURE() << "no shortcut took the keys";
    }
    std::vector<std::string> Rows() const {
        std::vector<std::string> rows;
        for (int row = 0; row < main.sgOrvosok->rowCount(); ++row)
            rows.push_back(CellText(*main.sgOrvosok, row, 0).toStdString() + " " +
                           CellText(*main.sgOrvosok, row, 1).toStdString());
        return rows;
    }
    std::string sample;
};

TEST_F(Undo, EachChangeIsUndoneAndRedoneByItsKeys) {
    struct Case {
        const char* what;
        std::function<void()> change;
        std::string step; // the text the buttons' hints name
    };
    const std::vector<Case> cases = {
        {"a doctor deleted",
         [&] {
             main.sgOrvosok->setCurrentCell(1, 0);
             dialogs.AnswerMessage(mrYes);
             Click(main, "bbDelete");
         },
         "Dr. Szőllősi Hajnalka törlése"},
        {"a doctor modified",
         [&] {
             main.sgOrvosok->setCurrentCell(2, 0);
             dialogs.ExpectWindow("frmOrvos", [](QDialog& w) {
                 Type(w, "eNev", "Dr. Kútvölgyi Bence Péter");
                 Click(w, "bbOk");
             });
             Click(main, "bbModify");
         },
         "Dr. Kútvölgyi Bence módosítása"},
        {"a new doctor",
         [&] { AddDoctor({.Nev = "Dr. Új Orvos", .Pecset = "99999", .JogKezd = QDate(2024, 5, 2)}); },
         "Dr. Új Orvos felvétele"},
        {"the header stored by the check",
         [&] {
             Type(main, "eUKAKod", "K043");
             dialogs.AnswerMessage(mrOk);
             Click(main, "sbCheck");
         },
         "Az UKA kód módosítása (K042 → K043)"},
        {"the next month",
         [&] {
             dialogs.ExpectWindow("frmInfo", [](QDialog& w) { Click(w, "bbYes"); });
             Click(main, "sbNextMonth");
         },
         "Lépés a következő hónapra (2024.06.)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Load();
        EXPECT_FALSE(main.sbUndo->isEnabled());
        EXPECT_FALSE(main.sbRedo->isEnabled());
        const std::string before = Snapshot();
        const std::vector<std::string> rowsBefore = Rows();
        c.change();
        ASSERT_TRUE(dialogs.AllAnswered());
        const std::string after = Snapshot();
        const std::vector<std::string> rowsAfter = Rows();
        ASSERT_NE(after, before);
        ASSERT_TRUE(main.sbUndo->isEnabled());
        EXPECT_EQ(main.sbUndo->toolTip().toStdString(), "Visszavonás: " + c.step + "\nCtrl+Z");

        Keys(Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(Snapshot(), before);
        EXPECT_EQ(Rows(), rowsBefore);
        EXPECT_EQ(main.eUKAKod->text(), "K042");
        EXPECT_EQ(main.dtpIdoszak->text(), "2024.05.");
        EXPECT_FALSE(main.Open()->IsModified()); // back at the saved point
        EXPECT_FALSE(main.sbUndo->isEnabled());
        EXPECT_EQ(main.sbRedo->toolTip().toStdString(), "Újra: " + c.step + "\nCtrl+Y, Ctrl+Shift+Z");

        Keys(Qt::Key_Y, Qt::ControlModifier);
        EXPECT_EQ(Snapshot(), after);
        EXPECT_EQ(Rows(), rowsAfter);
        EXPECT_TRUE(main.Open()->IsModified());
        Keys(Qt::Key_Z, Qt::ControlModifier);
        Keys(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(Snapshot(), after);
    }
}

TEST_F(Undo, UndoneToTheSavedPointClosingAsksOnlyWhetherToQuit) {
    dialogs.AnswerMessage(mrYes);
    Click(main, "bbDelete");
    Keys(Qt::Key_Z, Qt::ControlModifier);
    dialogs.AnswerMessage(mrNo);
    CloseByTitleBar(main);
    ASSERT_EQ(dialogs.Log().size(), 4u);
    EXPECT_EQ(dialogs.Last().Text, "Biztosan kilép?");

    // A save in between moves the saved point: undoing past it leaves the report unsaved.
    Keys(Qt::Key_Y, Qt::ControlModifier);
    dialogs.AnswerMessage(mrOk);
    Click(main, "sbSave");
    EXPECT_FALSE(main.Open()->IsModified());
    Keys(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(main.Open()->IsModified());
    EXPECT_EQ(Rows().size(), 3u);
}

TEST_F(Undo, AChangeWithoutEffectIsNoStepAndAReadStartsANewHistory) {
    // OK without a change, the check's window closed with Mégsem: nothing to undo, the report saved.
    dialogs.ExpectWindow("frmOrvos", [](QDialog& w) { Click(w, "bbOk"); });
    Click(main, "bbModify");
    EXPECT_FALSE(main.Open()->IsModified());
    EXPECT_FALSE(main.sbUndo->isEnabled());
    EXPECT_EQ(main.sbUndo->toolTip(), "Visszavonás\nCtrl+Z");
    TSZVM& exam = *main.Open()->Report().Orvosok.Items(0)->Szakvizsgak.Items(0);
    SetValidity(exam, exam.ErvKezd, true, D(2024, 4, 30)); // revoked before the month: fails the check
    dialogs.ExpectWindow("frmOrvos", [](QDialog& w) { Click(w, "bbCancel"); });
    dialogs.AnswerMessage(mrOk); // the window's message about it
    Click(main, "sbCheck");
    EXPECT_FALSE(main.sbUndo->isEnabled());

    // What the check's window corrects is one step.
    dialogs.ExpectWindow("frmOrvos", [&](QDialog& w) {
        RowOf<TSZVV>(w, exam).Fr->dtpErvVege->setDate(QDate(2024, 5, 31));
        Click(w, "bbOk");
    });
    dialogs.AnswerMessage(mrOk);
    Click(main, "sbCheck");
    EXPECT_EQ(main.sbUndo->toolTip(), "Visszavonás: Dr. Fehérvári Ödön javítása\nCtrl+Z");
    Keys(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(platform::DateOf(main.Open()->Report().Orvosok.Items(0)->Szakvizsgak.Items(0)->ErvVege),
              D(2024, 4, 30));

    // A load starts over: nothing to undo.
    Load();
    EXPECT_FALSE(main.sbUndo->isEnabled());
    EXPECT_FALSE(main.sbRedo->isEnabled());
}

} // namespace
