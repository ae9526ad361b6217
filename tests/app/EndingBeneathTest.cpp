// A doctor leaves in one step: the relationship's exit set in the doctor window offers to end the legal
// statuses and rights beneath it on the same day; Igen ends them in their open rows (one undoable step
// with the rest of the edit), Nem leaves them.
#include <QApplication>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "CommandsFixture.h"
#include "app/OpenReport.h"
#include "model/EndCascade.h"
#include "model/ProblemWalk.h"

using namespace commandstest;
using testutil::D;

namespace {

class EndingBeneath : public Commands {
protected:
    void SetUp() override {
        Start();
        const std::string sample = Path("K0422405.XML");
        std::filesystem::copy_file(std::filesystem::path(ZUV_SOURCE_DIR) / "examples" / "minta.xml", sample);
        dialogs.AnswerOpenFile(sample);
        dialogs.AnswerMessage(mrOk);
        Click(main, "sbLoad");
    }
    // The first doctor's records that run on past 2024.05.31.
    endcascade::Beneath RunningOn() {
        return endcascade::RunningPast(*Doctors().Items(0)->Intezmenyek.Items(0), D(2024, 5, 31));
    }
};

TEST_F(EndingBeneath, TheExitOffersToEndWhatRunsOnBeneathAndIgenEndsItInItsRows) {
    const endcascade::Beneath before = RunningOn();
    ASSERT_FALSE(before.empty());
    const std::string question = endcascade::Question(*Doctors().Items(0)->Intezmenyek.Items(0), before);
    for (const int answer : {mrNo, mrYes}) {
        SCOPED_TRACE(answer == mrYes ? "Igen" : "Nem");
        main.sgOrvosok->setCurrentCell(0, 0);
        dialogs.ExpectWindow("frmOrvos", [&](QDialog& w) {
            const TORVM& copy = W(w).Editor->Doctor();
            const TINTM& relationship = *copy.Intezmenyek.Items(0);
            TfrINTDA& exit = *RowOf<TINTV>(w, relationship).Fr;
            exit.cbErvVege->click();
            exit.dtpErvVege->setFocus(Qt::TabFocusReason);
            exit.dtpErvVege->setDate(QDate(2024, 5, 31));
            dialogs.AnswerMessage(answer);
            PressKey(exit.dtpErvVege, Qt::Key_Tab); // on to the next field
            EXPECT_EQ(dialogs.Last().Text, question);
            EXPECT_EQ(dialogs.Last().Buttons,
                      (std::vector<DialogButton>{{TMsgDlgBtn::mbYes, "Igen"}, {TMsgDlgBtn::mbNo, "Nem"}}));
            // The open rows show the ends at once.
            const TJOAM& status = *relationship.Egysegek.Items(0)->Jogallasok.Items(0);
            TfrJOADA& s = *RowOf<TJOAV>(w, status).Fr;
            EXPECT_EQ(s.cbErvVege->isChecked(), answer == mrYes);
            if (answer == mrYes) {
                EXPECT_EQ(s.dtpErvVege->date(), QDate(2024, 5, 31));
            }
            // Asked once for the day: leaving the field again asks nothing more.
            const std::size_t asked = dialogs.Log().size();
            exit.dtpErvVege->setFocus(Qt::TabFocusReason);
            PressKey(exit.dtpErvVege, Qt::Key_Tab);
            EXPECT_EQ(dialogs.Log().size(), asked);
            if (answer == mrNo) dialogs.AnswerMessage(mrYes); // "Elveti a módosításokat?"
            Click(w, answer == mrYes ? "bbOk" : "bbCancel");
        });
        Click(main, "bbModify");
    }
    // One step, with the exit: the check passes, the problem list has no warning about the doctor, and
    // Ctrl+Z gives the records back their ends as they were.
    const TORVM& doctor = *Doctors().Items(0);
    EXPECT_TRUE(RunningOn().empty());
    EXPECT_TRUE(doctor.Intezmenyek.Items(0)->VanErvVege);
    for (const problemwalk::Problem& p : problemwalk::FindAll(Provider()))
        EXPECT_NE(p.Doctor, &doctor) << problemwalk::MessageText(p);
    dialogs.AnswerMessage(mrOk);
    EXPECT_TRUE(main.CheckReport(false));
    ASSERT_EQ(main.Open()->History().count(), 1);
    main.Open()->History().undo();
    EXPECT_EQ(RunningOn().Statuses.size(), before.Statuses.size());
    EXPECT_EQ(RunningOn().Rights.size(), before.Rights.size());
}

} // namespace
