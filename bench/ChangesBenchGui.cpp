// Comparing the 5,000-doctor report with its next month (after the step to the next month and 300 edits):
// the CPU of `zuv-cli compare` against `zuv-cli check` on either report (each run as its own process, the
// CPU taken from the child's resource usage); the desktop program's "Változások" command over the open
// next month, from the command until its window is shown, activated and painted (offscreen), which reads
// last month's file beside it; and the comparison and its lines alone. CPU time and wall time.
#include <QApplication>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/Changes.h"
#include "app/Main.h"
#include "editor/doctor/Orvos.h"
#include "model/EuSzolgM.h"
#include "model/ReportCompare.h"
#include "platform/XmlDocument.h"
#include "support/ChildCpu.h"
#include "support/GuiBenchMain.h"
#include "support/MainWindowReport.h"
#include "support/ReportGenerator.h"
#include "support/SavedReport.h" // BenchFolder
#include "support/ShowingGui.h"
#include "support/Timing.h"

#ifndef ZUV_CLI_PATH
#define ZUV_CLI_PATH "zuv-cli" // the build's own, when the build makes it
#endif

namespace {

constexpr int Doctors = 5000;
constexpr int Edits = 300;

// Last month's report and its next month side by side, under their default names.
struct Files {
    std::string Old = bench::BenchFolder() + "/B7772405.XML";
    std::string New = bench::BenchFolder() + "/B7772406.XML";
    Files() {
        const std::unique_ptr<TEUSM> may = GenerateReport(Doctors);
        TEuSzolgM before, next;
        TakeReport(next.Szolgaltato(), GenerateNextMonth(*may, Edits));
        before.Szolgaltato().UKAKod = may->UKAKod.str();
        before.Szolgaltato().Idoszak = may->Idoszak;
        before.Szolgaltato().Orvosok = TItemM::CloneList(may->Orvosok);
        XmlDocument xml;
        if (!before.SaveToXML(xml, Old, true).Written || !next.SaveToXML(xml, New, true).Written)
            std::abort();
    }
};

const Files& SharedFiles() {
    static const Files files;
    return files;
}

struct Desktop {
    bench::QuietDialogs dialogs;
    bench::ShowingGui gui;
    std::unique_ptr<TfrmMain> main;
    std::unique_ptr<TfrmOrvos> orvos;
    Stamp shown{};
    Desktop() {
        gui.Shown = [this](QDialog&) { shown = Stamp::Now(); };
        SetDialogBackend(&dialogs);
        SetGuiDialogBackend(&gui);
        main = std::make_unique<TfrmMain>();
        orvos = std::make_unique<TfrmOrvos>();
        // The next month open from its file, as a load leaves it.
        TEuSzolgM next;
        TStrings messages;
        XmlDocument xml;
        if (next.LoadReport(xml, SharedFiles().New, messages).Status != ReadStatus::Clean) std::abort();
        auto report = std::make_unique<TEUSM>();
        TakeReport(*report, TItemM::CloneOf(next.Szolgaltato()));
        ShowReportIn(*main, std::move(report));
        main->SetWindows({.Orvos = orvos.get()});
        main->Open()->SetFile(SharedFiles().New, false);
    }
};

// Made at first use, gone before the application object.
std::unique_ptr<Desktop> desktop;
Desktop& Shared() {
    if (!desktop) desktop = std::make_unique<Desktop>();
    return *desktop;
}

double CliCpuSeconds(const std::vector<std::string>& args, int expectedStatus) {
    return bench::ChildCpuSeconds(ZUV_CLI_PATH, args, expectedStatus);
}

std::vector<double> checkOld, checkNew;

// The three commands in turn, so that a machine shared with other work weighs on all alike.
void BM_CliCompareAgainstCheck(benchmark::State& state) {
    const Files& f = SharedFiles();
    std::vector<double> compare;
    for (auto _ : state) {
        const double o = CliCpuSeconds({"check", f.Old}, 0);
        const double c = CliCpuSeconds({"compare", f.Old, f.New}, 1);
        const double n = CliCpuSeconds({"check", f.New}, 0);
        if (o < 0 || c < 0 || n < 0) {
            state.SkipWithError("zuv-cli did not run as expected");
            return;
        }
        checkOld.push_back(o);
        compare.push_back(c);
        checkNew.push_back(n);
        state.SetIterationTime(c);
    }
    state.counters["check_old_cpu_s"] = Runs::Median(checkOld);
    state.counters["check_new_cpu_s"] = Runs::Median(checkNew);
    state.counters["compare_cpu_s"] = Runs::Median(compare);
    state.counters["cpu_ratio_to_check_old"] = Runs::Median(compare) / Runs::Median(checkOld);
    state.counters["cpu_ratio_to_check_new"] = Runs::Median(compare) / Runs::Median(checkNew);
}
BENCHMARK(BM_CliCompareAgainstCheck)->UseManualTime()->Iterations(9)->Unit(benchmark::kMillisecond);

// From the command until its window stands painted: last month's file read, the reports compared, the list
// filled and shown.
void BM_ChangesCommandUntilShown(benchmark::State& state) {
    Desktop& d = Shared();
    Runs runs;
    for (auto _ : state) {
        const Stamp start = Stamp::Now();
        d.main->sbChangesClick();
        runs.Add(start, d.shown);
        state.SetIterationTime(runs.wall.back() / 1000);
    }
    runs.Report(state);
    state.counters["wall_max_ms"] = Runs::Max(runs.wall);
    if (!checkOld.empty())
        state.counters["cpu_ratio_to_check_old"] = Runs::Median(runs.cpu) / 1000 / Runs::Median(checkOld);
}
BENCHMARK(BM_ChangesCommandUntilShown)->UseManualTime()->Iterations(9)->Unit(benchmark::kMillisecond);

// The comparison alone over the two reports in memory, and its lines as zuv-cli writes them.
void BM_CompareAndLines(benchmark::State& state) {
    const Files& f = SharedFiles();
    TEuSzolgM before, after;
    TStrings messages;
    XmlDocument xml;
    before.LoadReport(xml, f.Old, messages);
    after.LoadReport(xml, f.New, messages);
    Runs compare, lines;
    std::size_t changes = 0;
    for (auto _ : state) {
        const Stamp start = Stamp::Now();
        const reportcompare::Comparison c = reportcompare::Compare(before.Szolgaltato(), after.Szolgaltato());
        const Stamp compared = Stamp::Now();
        const TStrings text = reportcompare::Lines(c);
        lines.Add(compared, Stamp::Now());
        compare.Add(start, compared);
        changes = text.size();
        state.SetIterationTime(compare.wall.back() / 1000 + lines.wall.back() / 1000);
        state.counters["doctors_added"] = c.Added;
        state.counters["doctors_removed"] = c.Removed;
        state.counters["doctors_changed"] = c.Changed;
    }
    state.counters["compare_cpu_ms"] = Runs::Median(compare.cpu);
    state.counters["lines_cpu_ms"] = Runs::Median(lines.cpu);
    state.counters["lines"] = static_cast<double>(changes);
}
BENCHMARK(BM_CompareAndLines)->UseManualTime()->Iterations(9)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return bench::RunGuiBenchmarks(argc, argv, [] { desktop.reset(); });
}
