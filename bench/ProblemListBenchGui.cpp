// How soon the desktop program's problem list appears over the 5,000-doctor report with 1,000 problems
// (offscreen): from the command until its window is shown, activated and painted, against the check
// command until its doctor window is, plus one fill of a table (the list's own, and a table widget that
// holds every text); with the walk and the empty window apart. CPU time of this process and wall time.
#include <QApplication>
#include <QDialog>
#include <QTableWidget>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <memory>
#include <vector>

#include "app/Main.h"
#include "app/ProblemList.h"
#include "editor/doctor/Orvos.h"
#include "gui/GuiDialogs.h"
#include "model/ProblemWalk.h"
#include "platform/Dialogs.h"
#include "support/GuiBenchMain.h"
#include "support/MainWindowReport.h"
#include "support/ReportGenerator.h"
#include "support/ShowingGui.h"
#include "support/Timing.h"

namespace {

using bench::QuietDialogs;
using bench::ShowingGui;

struct Desktop {
    QuietDialogs dialogs;
    ShowingGui gui;
    std::unique_ptr<TfrmMain> main;
    std::unique_ptr<TfrmOrvos> orvos;
    Stamp shown{};
    Desktop() {
        gui.Shown = [this](QDialog&) { shown = Stamp::Now(); };
        SetDialogBackend(&dialogs);
        SetGuiDialogBackend(&gui);
        main = std::make_unique<TfrmMain>();
        orvos = std::make_unique<TfrmOrvos>();
        main->SetWindows({.Orvos = orvos.get()});
        ShowReportIn(*main, GenerateReportWithProblems(5000, 1000));
    }
};

// Made at first use, gone before the application object.
std::unique_ptr<Desktop> desktop;
Desktop& Shared() {
    if (!desktop) desktop = std::make_unique<Desktop>();
    return *desktop;
}

Runs checkRuns, fillRuns, widgetFillRuns;

// From the command until its window stands painted (the moment the window back end notes).
template <class Command> void UntilShown(benchmark::State& state, Runs& runs, Command command) {
    Desktop& d = Shared();
    for (auto _ : state) {
        const Stamp start = Stamp::Now();
        command(d);
        runs.Add(start, d.shown);
        state.SetIterationTime(runs.wall.back() / 1000);
    }
    runs.Report(state);
}

void BM_CheckCommandUntilDoctorWindow(benchmark::State& state) {
    UntilShown(state, checkRuns, [](Desktop& d) { d.main->CheckReport(false); });
}
BENCHMARK(BM_CheckCommandUntilDoctorWindow)->UseManualTime()->Iterations(9)->Unit(benchmark::kMillisecond);

// One fill of a shown list's table with every problem and warning of the report, painted.
void BM_TableFill(benchmark::State& state) {
    Desktop& d = Shared();
    TEUSM& eus = d.main->Open()->Report();
    const std::vector<problemwalk::Problem> problems = problemwalk::FindAll(eus);
    TfrmProblemList list(eus, {});
    list.show();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<problemwalk::Problem> copy = problems;
        state.ResumeTiming();
        const Stamp start = Stamp::Now();
        list.SetProblems(std::move(copy));
        list.repaint();
        fillRuns.Add(start, Stamp::Now());
        state.SetIterationTime(fillRuns.wall.back() / 1000);
    }
    fillRuns.Report(state);
    state.counters["rows"] = static_cast<double>(problems.size());
}
BENCHMARK(BM_TableFill)->UseManualTime()->Iterations(9)->Unit(benchmark::kMillisecond);

// Parts of the list command: the walk, and the window made and shown empty.
void BM_PartWalk(benchmark::State& state) {
    Desktop& d = Shared();
    Runs runs;
    for (auto _ : state) {
        const Stamp start = Stamp::Now();
        auto found = problemwalk::FindAll(d.main->Open()->Report());
        runs.Add(start, Stamp::Now());
        state.SetIterationTime(runs.wall.back() / 1000);
    }
    runs.Report(state);
}
BENCHMARK(BM_PartWalk)->UseManualTime()->Iterations(9)->Unit(benchmark::kMillisecond);

void BM_PartEmptyWindow(benchmark::State& state) {
    Desktop& d = Shared();
    Runs runs;
    for (auto _ : state) {
        const Stamp start = Stamp::Now();
        TfrmProblemList list(d.main->Open()->Report(), {});
        d.gui.ExecModal(list);
        runs.Add(start, d.shown);
        state.SetIterationTime(runs.wall.back() / 1000);
    }
    runs.Report(state);
}
BENCHMARK(BM_PartEmptyWindow)->UseManualTime()->Iterations(9)->Unit(benchmark::kMillisecond);

// One fill of a table of every text, as the main window fills its doctor grid: a shown table widget with
// the code, name, where and message of every row, painted.
void BM_TableWidgetFill(benchmark::State& state) {
    Desktop& d = Shared();
    const std::vector<problemwalk::Problem> problems = problemwalk::FindAll(d.main->Open()->Report());
    QTableWidget grid(0, 4);
    grid.resize(1000, 300);
    grid.show();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        const Stamp start = Stamp::Now();
        grid.setRowCount(static_cast<int>(problems.size()));
        int row = 0;
        for (const problemwalk::Problem& p : problems) {
            const QString texts[] = {QString::fromStdString(p.Doctor->Pecset.str()),
                                     QString::fromStdString(p.Doctor->Nev.str()),
                                     QString::fromStdString(problemwalk::WhereText(p)),
                                     QString::fromStdString(problemwalk::MessageText(p))};
            for (int c = 0; c < 4; ++c)
                grid.setItem(row, c, new QTableWidgetItem(texts[c]));
            ++row;
        }
        grid.repaint();
        widgetFillRuns.Add(start, Stamp::Now());
        state.SetIterationTime(widgetFillRuns.wall.back() / 1000);
        state.PauseTiming();
        grid.setRowCount(0);
        state.ResumeTiming();
    }
    widgetFillRuns.Report(state);
}
BENCHMARK(BM_TableWidgetFill)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_ProblemListCommandUntilShown(benchmark::State& state) {
    Runs runs;
    UntilShown(state, runs, [](Desktop& d) { d.main->bbProblemListClick(); });
    // The promise: no longer than the check command plus one table fill (of the list's own table, which
    // makes the texts of the rows shown only, and of a table widget holding every text).
    if (!checkRuns.cpu.empty() && !fillRuns.cpu.empty())
        state.counters["cpu_ratio_to_check_plus_fill"] =
            Runs::Median(runs.cpu) / (Runs::Median(checkRuns.cpu) + Runs::Median(fillRuns.cpu));
    if (!checkRuns.cpu.empty() && !widgetFillRuns.cpu.empty())
        state.counters["cpu_ratio_to_check_plus_widget_fill"] =
            Runs::Median(runs.cpu) / (Runs::Median(checkRuns.cpu) + Runs::Median(widgetFillRuns.cpu));
}
BENCHMARK(BM_ProblemListCommandUntilShown)->UseManualTime()->Iterations(9)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return bench::RunGuiBenchmarks(argc, argv, [] { desktop.reset(); });
}
