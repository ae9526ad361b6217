// The main window's "Következő hónap" command: the report rolled over to the next month (the rule is the
// model's, model/NextMonth.h), one step of the report's history. What goes is shown in the message list
// window first; the rolled-over report has no file yet, so that the next save offers the new month's name
// and last month's file stays.
#include <string>

#include "app/Info.h"
#include "app/Main.h"
#include "app/OpenReport.h"
#include "gui/GuiDialogs.h"
#include "gui/Help.h"
#include "model/NextMonth.h"
#include "model/Utils.h"

void TfrmMain::sbNextMonthClick() {
    if (!open_) return;
    if (!SaveChangesFirst()) return;
    // The header as the user sees it is what rolls over.
    StoreHeader();

    const std::optional<nextmonth::Plan> plan = nextmonth::PlanNextMonth(open_->Report());
    if (!plan) {
        CaptionedMessageDlg(nextmonth::NoNextMonthMessage(open_->Report().Idoszak), TMsgDlgType::mtError,
                            {TMsgDlgBtn::mbOK}, {"Ok"});
        return;
    }
    if (!plan->Records.empty()) {
        TfrmInfo* info = windows_.Info;
        if (info == nullptr) return;
        info->SetLines(nextmonth::PlanLines(*plan));
        info->SetQuestion("A következő hónapra lépéskor " + std::to_string(plan->Removed.Total()) +
                          " tétel kerül ki a jelentésből. Folytatja?");
        // F1 in the question: the guide on the month's step.
        SetHelpSection(*info, "kovetkezo-honap");
        const int answer = GuiDialogs().ExecModal(*info);
        SetHelpSection(*info, "uzenetlista");
        info->SetQuestion({});
        info->SetLines({});
        if (answer != mrYes) return;
    }
    // Nothing can change the report while the question is open: the plan still holds.
    if (!open_->RollOver(*plan)) return;
    open_->ClearFile();
    if (plan->Records.empty())
        CaptionedMessageDlg("A jelentés időszaka " + DateToText(".", plan->Period).substr(0, 7) +
                                " lett; a jelentésből egyetlen tétel sem került ki.",
                            TMsgDlgType::mtInformation, {TMsgDlgBtn::mbOK}, {"Ok"});
}
