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
#include "support/GuiBenchMain.h"
#include "support/MainWindowReport.h"
#include "support/ReportGenerator.h"
#include "support/ShowingGui.h"
#include "support/Timing.h"

namespace {

constexpr int EndedRights = 499995;

// The window benchmarks' showing back end, noting the moment the window stands on the screen (and the lines
// it shows) and the moment of the answer.
struct NotingGui : bench::ShowingGui {
    Stamp ShownAt{}, AnsweredAt{};
    std::size_t LinesShown = 0;
    NotingGui() {
        Shown = [this](QDialog& window) {
            ShownAt = Stamp::Now();
            if (auto* info = dynamic_cast<TfrmInfo*>(&window)) LinesShown = info->Lines().size();
        };
        Answered = [this] { AnsweredAt = Stamp::Now(); };
    }
};

struct Desktop {
    bench::QuietDialogs dialogs;
    NotingGui gui;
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
        runs.Add(start, d.gui.ShownAt);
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
        runs.Add(d.gui.AnsweredAt, Stamp::Now());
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
    return bench::RunGuiBenchmarks(argc, argv, [] { desktop.reset(); });
}
