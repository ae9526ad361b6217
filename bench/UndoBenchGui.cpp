// Undo and redo over the 5,000-doctor report (offscreen, the real main window): the time from the undo
// (or redo) of a doctor's deletion and of the next-month step until the grid stands repainted. Each run
// makes the step again first (not timed). Median and worst, wall and CPU time of this process, in
// milliseconds; the step itself is given for comparison.
#include <QApplication>
#include <QUndoStack>
#include <benchmark/benchmark.h>

#include <memory>
#include <optional>
#include <vector>

#include "app/Main.h"
#include "app/OpenReport.h"
#include "model/NextMonth.h"
#include "platform/Dialogs.h"
#include "support/GuiBenchMain.h"
#include "support/MainWindowReport.h"
#include "support/ReportGenerator.h"
#include "support/ShowingGui.h"
#include "support/Timing.h"

namespace {

struct Desktop {
    bench::QuietDialogs dialogs;
    std::unique_ptr<TfrmMain> main;
    Desktop() {
        SetDialogBackend(&dialogs);
        main = std::make_unique<TfrmMain>();
        ShowReportIn(*main, GenerateReport(5000));
    }
    TOpenReport& Report() { return *main->Open(); }
    void Painted() {
        QCoreApplication::processEvents();
        main->repaint();
    }
};

std::unique_ptr<Desktop> desktop;
Desktop& Shared() {
    if (!desktop) desktop = std::make_unique<Desktop>();
    return *desktop;
}

void Report(const Runs& runs, benchmark::State& state) {
    runs.Report(state);
    state.counters["worst_wall_ms"] = Runs::Max(runs.wall);
    state.counters["worst_cpu_ms"] = Runs::Max(runs.cpu);
}

// Times `timed` after `untimed`, each run, until the window is painted.
template <class Untimed, class Timed> void Measure(benchmark::State& state, Untimed untimed, Timed timed) {
    Desktop& d = Shared();
    d.Report().History().clear(); // the report as the last benchmark left it, with nothing to undo
    Runs runs;
    for (auto _ : state) {
        untimed(d);
        d.Painted();
        const Stamp start = Stamp::Now();
        timed(d);
        d.Painted();
        runs.Add(start, Stamp::Now());
        state.SetIterationTime(runs.wall.back() / 1000);
    }
    Report(runs, state);
}

void DeleteMiddleDoctor(Desktop& d) {
    const TItemList<TORVM>& doctors = d.Report().Report().Orvosok;
    d.Report().RemoveDoctor(doctors.Items(doctors.NrOfItems() / 2));
}

void NextMonth(Desktop& d) {
    const std::optional<nextmonth::Plan> plan = nextmonth::PlanNextMonth(d.Report().Report());
    d.Report().RollOver(*plan);
}

void Undo(Desktop& d) {
    d.Report().History().undo();
}

void BM_DeleteDoctor(benchmark::State& state) {
    Measure(state, Undo, DeleteMiddleDoctor);
}
BENCHMARK(BM_DeleteDoctor)->UseManualTime()->Iterations(9)->Unit(benchmark::kMillisecond);

void BM_UndoDeleteDoctor(benchmark::State& state) {
    Measure(state, DeleteMiddleDoctor, Undo);
}
BENCHMARK(BM_UndoDeleteDoctor)->UseManualTime()->Iterations(9)->Unit(benchmark::kMillisecond);

void BM_NextMonthStep(benchmark::State& state) {
    Measure(state, Undo, NextMonth);
}
BENCHMARK(BM_NextMonthStep)->UseManualTime()->Iterations(9)->Unit(benchmark::kMillisecond);

void BM_UndoNextMonth(benchmark::State& state) {
    Measure(state, NextMonth, Undo);
}
BENCHMARK(BM_UndoNextMonth)->UseManualTime()->Iterations(9)->Unit(benchmark::kMillisecond);

void BM_RedoNextMonth(benchmark::State& state) {
    Measure(
        state,
        [](Desktop& d) {
            NextMonth(d);
            Undo(d);
        },
        [](Desktop& d) { d.Report().History().redo(); });
}
BENCHMARK(BM_RedoNextMonth)->UseManualTime()->Iterations(9)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return bench::RunGuiBenchmarks(argc, argv, [] { desktop.reset(); });
}
