// "Következő hónap" in the desktop program (offscreen) over generated reports of 5,000 and 11,900 doctors
// and over one doctor whose one legal status holds 499,995 ended rights: from the command until the
// window that lists what goes stands painted (goal 0.1 s at 5,000 doctors), and from the "Igen" until
// the roll-over is done and the main window painted again (goal 0.1 s at 5,000 doctors, 0.25 s at
// 11,900). CPU time of this process and wall time, min and median of the runs; run it pinned to one
// core (`taskset -c N`).
#include <QApplication>
#include <QDialog>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "app/Info.h"
#include "app/Main.h"
#include "gui/GuiDialogs.h"
#include "platform/Dialogs.h"
#include "support/MainWindowReport.h"
#include "support/ReportGenerator.h"
#include "support/Timing.h"

namespace {

constexpr int EndedRights = 499995;

// Every message is answered with its first button.
class QuietDialogs : public DialogBackend {
public:
    int MessageDlg(const std::string&, TMsgDlgType, const std::vector<DialogButton>& buttons) override {
        return buttons.empty() ? int(mrOk) : ModalResultOf(buttons.front().Button);
    }
    void ShowMessage(const std::string&) override {}
    std::optional<std::string> OpenFileName(const FileDialogOptions&) override { return std::nullopt; }
    std::optional<std::string> SaveFileName(const FileDialogOptions&) override { return std::nullopt; }
};

// A modal window is shown, activated and painted; the moment it stands on the screen is noted, then it
// is answered with `Answer` and the moment of the answer noted.
class ShowingGui : public GuiDialogBackend {
public:
    int Answer = mrNo;
    Stamp Shown{}, Answered{};
    std::size_t LinesShown = 0;
    int ExecModal(QDialog& window) override {
        window.show();
        QApplication::setActiveWindow(&window);
        QCoreApplication::processEvents();
        window.repaint();
        Shown = Stamp::Now();
        if (auto* info = dynamic_cast<TfrmInfo*>(&window)) LinesShown = info->Lines().size();
        window.done(Answer);
        QCoreApplication::processEvents();
        Answered = Stamp::Now();
        return Answer;
    }
    TPrintDialogResult ExecPrintDialog(QPrinter&, int) override { return TPrintDialogResult::Cancel; }
};

struct Desktop {
    QuietDialogs dialogs;
    ShowingGui gui;
    std::unique_ptr<TfrmMain> main;
    std::unique_ptr<TfrmInfo> info;
    Desktop() {
        SetDialogBackend(&dialogs);
        SetGuiDialogBackend(&gui);
        main = std::make_unique<TfrmMain>();
        info = std::make_unique<TfrmInfo>();
        main->SetWindows({.Info = info.get()});
    }
    // The report of this size (0: the ended rights), as a load leaves it.
    void Take(int doctors) {
        ShowReportIn(*main,
                     doctors == 0 ? GenerateReportWithEndedRights(EndedRights) : GenerateReport(doctors));
        main->Open()->MarkSaved();
    }
};

// Made at first use, gone before the application object.
std::unique_ptr<Desktop> desktop;
Desktop& Shared() {
    if (!desktop) desktop = std::make_unique<Desktop>();
    return *desktop;
}

void Report(benchmark::State& state, const Runs& runs) {
    runs.Report(state);
    state.counters["cpu_min_ms"] = *std::min_element(runs.cpu.begin(), runs.cpu.end());
    state.counters["wall_min_ms"] = *std::min_element(runs.wall.begin(), runs.wall.end());
}

// From the command until the list of what goes stands painted; "Nem" leaves the report as it was.
void BM_UntilThePlanWindow(benchmark::State& state) {
    Desktop& d = Shared();
    d.Take(static_cast<int>(state.range(0)));
    d.gui.Answer = mrNo;
    Runs runs;
    for (auto _ : state) {
        d.main->Open()->MarkSaved(); // the command stores the period shown, which was the 1st of May
        const Stamp start = Stamp::Now();
        d.main->sbNextMonthClick();
        runs.Add(start, d.gui.Shown);
        state.SetIterationTime(runs.wall.back() / 1000);
    }
    Report(state, runs);
    state.counters["lines"] = static_cast<double>(d.gui.LinesShown);
}
BENCHMARK(BM_UntilThePlanWindow)
    ->Arg(5000)
    ->Arg(11900)
    ->Arg(0)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

// From "Igen" until the report is rolled over and the main window painted again.
void BM_RollOverAfterIgen(benchmark::State& state) {
    Desktop& d = Shared();
    d.gui.Answer = mrYes;
    Runs runs;
    for (auto _ : state) {
        state.PauseTiming();
        d.Take(static_cast<int>(state.range(0)));
        state.ResumeTiming();
        d.main->sbNextMonthClick();
        d.main->repaint();
        runs.Add(d.gui.Answered, Stamp::Now());
        state.SetIterationTime(runs.wall.back() / 1000);
    }
    Report(state, runs);
}
BENCHMARK(BM_RollOverAfterIgen)
    ->Arg(5000)
    ->Arg(11900)
    ->Arg(0)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    desktop.reset();
    benchmark::Shutdown();
    return 0;
}
