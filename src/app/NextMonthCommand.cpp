// The main window's "Következő hónap" command: the report rolled over to the next month (the rule is the
// model's, model/NextMonth.h). What goes is shown in the message list window first; the rolled-over report
// has no file yet, so that the next save offers the new month's name and last month's file stays.
#include <string>

#include <QLineEdit>

#include "app/Info.h"
#include "app/Main.h"
#include "gui/GuiDialogs.h"
#include "gui/QtConvert.h"
#include "model/NextMonth.h"
#include "model/Utils.h"

void TfrmMain::sbNextMonthClick() {
    if (!Document) return;
    if (!SaveChangesFirst()) return;
    // The header as the user sees it is what rolls over.
    StorePeriod();
    Document->StoreUKAKod(qtconv::S(eUKAKod->text()));
    shownCode_ = eUKAKod->text();

    const std::optional<nextmonth::Plan> plan = nextmonth::PlanNextMonth(Document->Szolgaltato());
    if (!plan) {
        CaptionedMessageDlg(nextmonth::NoNextMonthMessage(Document->Szolgaltato().Idoszak),
                            TMsgDlgType::mtError, {TMsgDlgBtn::mbOK}, {"Ok"});
        return;
    }
    if (!plan->Records.empty()) {
        if (frmInfo == nullptr) return;
        frmInfo->SetLines(nextmonth::PlanLines(*plan));
        frmInfo->SetQuestion("A következő hónapra lépéskor " + std::to_string(plan->Removed.Total()) +
                             " tétel kerül ki a jelentésből. Folytatja?");
        const int answer = GuiDialogs().ExecModal(*frmInfo);
        frmInfo->SetQuestion({});
        frmInfo->SetLines({});
        if (answer != mrYes) return;
    }
    // Nothing can change the report while the question is open: the plan still holds.
    if (nextmonth::RollOver(*Document, *plan) != 0) return;
    ShowHeader();
    SetCurrentFile("-", "-");
    DefaultNameInUse = false;
    if (plan->Records.empty())
        CaptionedMessageDlg("A jelentés időszaka " + DateToText(".", plan->Period).substr(0, 7) +
                                " lett; a jelentésből egyetlen tétel sem került ki.",
                            TMsgDlgType::mtInformation, {TMsgDlgBtn::mbOK}, {"Ok"});
}
