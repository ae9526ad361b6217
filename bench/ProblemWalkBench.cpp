// The whole-report problem walk over the 5,000-doctor report with 1,000 problems spread over it: the CPU of
// `zuv-cli check --all` against `zuv-cli check` on the same file (each run as its own process, the CPU
// taken from the child's resource usage), and the walk alone in this process.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "model/EuSzolgM.h"
#include "model/ProblemWalk.h"
#include "platform/XmlDocument.h"
#include "support/ChildCpu.h"
#include "support/ReportGenerator.h"

#ifndef ZUV_CLI_PATH
#define ZUV_CLI_PATH "zuv-cli" // the build's own, when the build makes it
#endif

namespace {

constexpr int Doctors = 5000;
constexpr int Problems = 1000;

std::unique_ptr<TEuSzolgM> ReportWithProblems() {
    auto doc = std::make_unique<TEuSzolgM>();
    TakeReport(doc->Szolgaltato(), GenerateReportWithProblems(Doctors, Problems));
    return doc;
}

struct Fixture {
    std::string folder;
    std::string file;
    std::unique_ptr<TEuSzolgM> doc;
    Fixture() {
        std::string pattern =
            (std::getenv("TMPDIR") ? std::string(std::getenv("TMPDIR")) : "/tmp") + "/zuv-bench-XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr) std::abort();
        folder = pattern;
        file = folder + "/problems.xml";
        doc = ReportWithProblems();
        XmlDocument xml;
        if (!doc->SaveToXML(xml, file, true).Written) std::abort();
    }
    ~Fixture() {
        ::unlink(file.c_str());
        ::rmdir(folder.c_str());
    }
};

Fixture& Shared() {
    static Fixture fixture;
    return fixture;
}

double CliCpuSeconds(const std::vector<std::string>& args, int expectedStatus) {
    return bench::ChildCpuSeconds(ZUV_CLI_PATH, args, expectedStatus);
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Both commands on the same file, in turn, so that a machine shared with other work weighs on both alike.
void BM_CliCheckAllAgainstCheck(benchmark::State& state) {
    const std::string& file = Shared().file;
    std::vector<double> check, all;
    for (auto _ : state) {
        const bool allFirst = check.size() % 2 == 1;
        double c = 0, a = 0;
        if (allFirst) a = CliCpuSeconds({"check", "--all", file}, 1);
        c = CliCpuSeconds({"check", file}, 1);
        if (!allFirst) a = CliCpuSeconds({"check", "--all", file}, 1);
        if (c < 0 || a < 0) {
            state.SkipWithError("zuv-cli did not run as expected");
            return;
        }
        check.push_back(c);
        all.push_back(a);
        state.SetIterationTime(a);
    }
    state.counters["check_cpu_s"] = Median(check);
    state.counters["all_cpu_s"] = Median(all);
    state.counters["cpu_ratio_all_to_check"] = Median(all) / Median(check);
}
BENCHMARK(BM_CliCheckAllAgainstCheck)->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);

// The walk alone over the report in memory.
void BM_Walk(benchmark::State& state) {
    const TEUSM& report = Shared().doc->Szolgaltato();
    std::size_t rows = 0;
    for (auto _ : state) {
        std::vector<problemwalk::Problem> found = problemwalk::FindAll(report);
        rows = found.size();
        benchmark::DoNotOptimize(found.data());
    }
    const problemwalk::Counts counts = problemwalk::CountOf(problemwalk::FindAll(report));
    if (counts.Problems != Problems) state.SkipWithError("the report does not hold the problems expected");
    state.counters["problems"] = counts.Problems;
    state.counters["warnings"] = counts.Warnings;
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_Walk)->Unit(benchmark::kMillisecond);

} // namespace
