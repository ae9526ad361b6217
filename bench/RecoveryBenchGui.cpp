// The recovery copy at 5,000 doctors (offscreen): the longest the event loop waits, from a change of the
// report until its copy is on the disk, against the same stretch of the loop without a copy; and apart,
// the work the copy does on the window's thread (the clone) and the whole copy (clone, XML, atomic write).
// The user's next keystroke is served within the longest pause.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>

#include "app/Main.h"
#include "app/Recovery.h"
#include "model/ORVM.h"
#include "support/MainWindowReport.h"
#include "support/ReportGenerator.h"

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

struct Desktop {
    QTemporaryDir folder;
    TRecovery recovery{QDir(folder.path()).filePath(QStringLiteral("helyreallitas")).toStdString(),
                       TRecoveryTiming{20, 20}};
    std::unique_ptr<TfrmMain> main;
    Desktop() {
        main = std::make_unique<TfrmMain>();
        main->SetRecovery(&recovery);
        ShowReportIn(*main, GenerateReport(5000));
    }
    ~Desktop() { recovery.Discard(); }
    // A change as the doctor commands make it: the last doctor deleted, or a copy of the first added.
    void Change(int i) {
        TOpenReport& report = *main->Open();
        const TItemList<TORVM>& doctors = report.Report().Orvosok;
        if (i % 2 == 0)
            report.RemoveDoctor(doctors.Items(doctors.NrOfItems() - 1));
        else
            report.AddDoctor(TItemM::CloneOf(*doctors.Items(0)));
    }
};

std::unique_ptr<Desktop> desktop;
Desktop& Shared() {
    if (!desktop) desktop = std::make_unique<Desktop>();
    return *desktop;
}

// Runs the event loop with a probe that asks for its turn every millisecond, until `done` says so, and
// gives the longest wait between two turns.
template <class Done> double LongestPause(Done done) {
    QTimer probe;
    probe.setTimerType(Qt::PreciseTimer);
    probe.setInterval(1);
    Clock::time_point last = Clock::now();
    double longest = 0;
    QObject::connect(&probe, &QTimer::timeout, [&] {
        const Clock::time_point now = Clock::now();
        longest = std::max(longest, Ms(now - last));
        last = now;
    });
    probe.start();
    while (!done())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    const Clock::time_point now = Clock::now();
    return std::max(longest, Ms(now - last));
}

void BM_PauseAfterChangeWithCopy(benchmark::State& state) {
    Desktop& d = Shared();
    int i = 0;
    double worst = 0;
    for (auto _ : state) {
        d.Change(i++);
        const Clock::time_point start = Clock::now();
        // Until the copy made after this change is written and its outcome told.
        const double pause = LongestPause([&] { return !d.recovery.Pending(); });
        d.recovery.Flush();
        worst = std::max(worst, pause);
        state.SetIterationTime(Ms(Clock::now() - start) / 1000);
    }
    state.counters["longest_pause_ms"] = worst;
}
BENCHMARK(BM_PauseAfterChangeWithCopy)->UseManualTime()->Iterations(9)->Unit(benchmark::kMillisecond);

// The same stretch of the event loop with no copy to make: what the machine itself adds.
void BM_PauseWithoutCopy(benchmark::State& state) {
    Shared();
    double worst = 0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        worst = std::max(worst,
                         LongestPause([&] { return Clock::now() - start > std::chrono::milliseconds(400); }));
        state.SetIterationTime(Ms(Clock::now() - start) / 1000);
    }
    state.counters["longest_pause_ms"] = worst;
}
BENCHMARK(BM_PauseWithoutCopy)->UseManualTime()->Iterations(9)->Unit(benchmark::kMillisecond);

// The work on the window's thread alone: the clone of the report.
void BM_PartCloneOnWindowThread(benchmark::State& state) {
    Desktop& d = Shared();
    for (auto _ : state) {
        auto clone = TItemM::CloneOf(d.main->Open()->Report());
        benchmark::DoNotOptimize(clone.get());
        state.PauseTiming();
        clone.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PartCloneOnWindowThread)->Iterations(9)->Unit(benchmark::kMillisecond);

// The whole copy, worker included: from a change to the file written.
void BM_PartWholeCopy(benchmark::State& state) {
    Desktop& d = Shared();
    int i = 0;
    for (auto _ : state) {
        d.Change(i++);
        d.recovery.Flush();
    }
    state.counters["file_MB"] =
        static_cast<double>(QFileInfo(QString::fromStdString(d.recovery.CopyPath())).size()) / 1e6;
}
BENCHMARK(BM_PartWholeCopy)->Iterations(9)->Unit(benchmark::kMillisecond);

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
