// What the open report's file costs the program beside a load and a save, over the largest report of the
// benchmarks (5,000 doctors, 12.5 MB): the check before every save (the file read again and hashed), the
// check when the window is activated (size and time only), the fingerprint of the bytes just written or
// read (their hash), and taking and letting go of the lock file beside the report.
#include <QCoreApplication>
#include <benchmark/benchmark.h>

#include <string>

#include "app/FileFingerprint.h"
#include "platform/ReportLock.h"
#include "platform/TextFile.h"
#include "support/SavedReport.h"

namespace {

constexpr int Doctors = 5000;

TFileFingerprint Fingerprint() {
    const std::string& file = bench::SavedReport(Doctors);
    return TFileFingerprint::Of(file, platform::ReadFileBytes(file));
}

void BM_CheckBeforeSave(benchmark::State& state) {
    const TFileFingerprint fingerprint = Fingerprint();
    for (auto _ : state)
        if (CheckFile(fingerprint, true) != TFileCheck::Unchanged) state.SkipWithError("the file changed");
    state.counters["file_MB"] = static_cast<double>(fingerprint.Size) / 1e6;
}
BENCHMARK(BM_CheckBeforeSave)->Unit(benchmark::kMillisecond);

void BM_CheckOnActivation(benchmark::State& state) {
    const TFileFingerprint fingerprint = Fingerprint();
    for (auto _ : state)
        if (CheckFile(fingerprint, false) != TFileCheck::Unchanged) state.SkipWithError("the file changed");
}
BENCHMARK(BM_CheckOnActivation)->Unit(benchmark::kMicrosecond);

void BM_FingerprintOfTheBytes(benchmark::State& state) {
    const std::string& file = bench::SavedReport(Doctors);
    const std::string bytes = platform::ReadFileBytes(file);
    for (auto _ : state)
        benchmark::DoNotOptimize(TFileFingerprint::Of(file, bytes));
}
BENCHMARK(BM_FingerprintOfTheBytes)->Unit(benchmark::kMillisecond);

void BM_LockTakenAndLetGo(benchmark::State& state) {
    const std::string& file = bench::SavedReport(Doctors);
    const platform::LockHolder me = platform::CurrentLockHolder();
    for (auto _ : state) {
        if (!platform::TakeLock(file, me)) state.SkipWithError("no lock");
        platform::ReleaseLock(file, me);
    }
}
BENCHMARK(BM_LockTakenAndLetGo)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
