// The main window's "Következő hónap" command: the report rolled over to the next month (the rule is the
// model's, model/NextMonth.h), one step of the report's history. What goes is shown in the message list
// window first; the rolled-over report has no file yet, so that the next save offers the new month's name
// and last month's file stays.
//
// The plan is made a number of doctors at a time, with the window's events handled in between, so the
// window never stands still however large the report; a plan that would take longer than a second shows
// its progress, and its "Mégse" stops it with the report as it was.
#include <string>

#include <QCoreApplication>
#include <QProgressDialog>

#include "app/Info.h"
#include "app/Main.h"
#include "app/OpenReport.h"
#include "gui/GuiDialogs.h"
#include "gui/Help.h"
#include "gui/QtConvert.h"
#include "listing/ListingText.h"
#include "model/NextMonth.h"
#include "model/Utils.h"

namespace {

// Doctors planned between two turns of the event loop: a few milliseconds of work.
constexpr int DoctorsPerStep = 200;

QString PlanProgressText(int done, int doctors) {
    return QStringLiteral("A következő hónap előkészítése… %1 / %2 orvos").arg(done).arg(doctors);
}

// The plan, made step by step under a progress window that shows once the plan would take longer than
// `showAfterMs`; nothing when the user stopped it.
std::optional<nextmonth::Plan> PlanWithProgress(QWidget& window, nextmonth::Planner& planner,
                                                int showAfterMs) {
    QProgressDialog progress(&window);
    progress.setObjectName("NextMonthProgress");
    progress.setWindowTitle(QStringLiteral("Következő hónap"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setCancelButtonText(QStringLiteral("Mégse"));
    progress.setLabelText(PlanProgressText(0, planner.Doctors()));
    progress.setRange(0, planner.Doctors());
    progress.setAutoReset(false);
    progress.setAutoClose(false);
    progress.setMinimumDuration(showAfterMs);
    progress.setValue(0);
    while (planner.Step(DoctorsPerStep)) {
        progress.setLabelText(PlanProgressText(planner.DoctorsDone(), planner.Doctors()));
        progress.setValue(planner.DoctorsDone());
        // Until the progress window stands (and keeps the main window from input), the user's input waits.
        QCoreApplication::processEvents(progress.isVisible() ? QEventLoop::AllEvents
                                                             : QEventLoop::ExcludeUserInputEvents);
        if (progress.wasCanceled()) return std::nullopt;
    }
    return planner.Take();
}

} // namespace

void TfrmMain::sbNextMonthClick() {
    if (!open_) return;
    if (!SaveChangesFirst()) return;
    // The header as the user sees it is what rolls over.
    StoreHeader();

    nextmonth::Planner planner(open_->Report());
    if (!planner.HasNextMonth()) {
        CaptionedMessageDlg(nextmonth::NoNextMonthMessage(open_->Report().Idoszak), TMsgDlgType::mtError,
                            {TMsgDlgBtn::mbOK}, {"Ok"});
        return;
    }
    const std::optional<nextmonth::Plan> plan = PlanWithProgress(*this, planner, NextMonthProgressMs);
    if (!plan) {
        CaptionedMessageDlg("A következő hónap előkészítése megszakítva; a jelentés nem változott.",
                            TMsgDlgType::mtInformation, {TMsgDlgBtn::mbOK}, {"Ok"});
        return;
    }
    if (!plan->Records.empty() || !plan->Kept.empty()) {
        TfrmInfo* info = windows_.Info;
        if (info == nullptr) return;
        ListingText lines;
        lines.Reserve(plan->Records.size() + plan->Kept.size() + 10, plan->RecordLines.size() + 512);
        nextmonth::EachPlanLine(*plan, [&lines](std::string_view line) { lines.Append(line); });
        info->Ask("A következő hónapra lépéskor " + std::to_string(plan->Removed.Total()) +
                      " tétel kerül ki a jelentésből. Folytatja?",
                  std::move(lines));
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
        CaptionedMessageDlg("A jelentés időszaka " + MonthText(plan->Period) +
                                " lett; a jelentésből egyetlen tétel sem került ki.",
                            TMsgDlgType::mtInformation, {TMsgDlgBtn::mbOK}, {"Ok"});
}
