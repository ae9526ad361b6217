// zuv-cli's file commands as users run them, each run a process of its own with its CPU (user + system)
// from the child's resource usage, the two commands of a pair in turn so that a shared machine weighs on
// both alike; min and median of the runs. Run it pinned to one core (`taskset -c N`), so that the
// children are too. Generated reports of 500, 5,000 and 11,900 doctors, and one doctor whose one legal
// status holds 499,995 rights that all ended (with the doctor and the levels above, the most records a
// report may hold):
//   convert against `xmllint --format --encode ISO-8859-2` of the same file (goal 0.7 at most),
//   next-month against check (goal 1.3 at most at 11,900 doctors), and next-month's growth from 500 to
//   11,900 doctors against the growth of the file (goal: within 1.1 times),
//   next-month of the 499,995 ended rights (goal 3 s at most).
// And in this process, over the report in memory: the plan with its lines, and the roll-over (put back
// after each run, so that every run takes out the same records).
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "model/EuSzolgM.h"
#include "model/NextMonth.h"
#include "platform/XmlDocument.h"
#include "support/ChildCpu.h"
#include "support/ReportGenerator.h"
#include "support/SavedReport.h"

#ifndef ZUV_CLI_PATH
#define ZUV_CLI_PATH "zuv-cli" // the build's own, when the build makes it
#endif

namespace {

constexpr int EndedRights = 499995;
constexpr int Runs = 5;

// The report file of this size (0: the ended rights), written once by the program itself.
const std::string& ReportFile(int doctors) {
    static std::map<int, std::string> files;
    auto it = files.find(doctors);
    if (it == files.end()) {
        const std::string path = bench::BenchFolder() + "/report-" + std::to_string(doctors) + ".xml";
        TEuSzolgM document;
        TakeReport(document.Szolgaltato(),
                   doctors == 0 ? GenerateReportWithEndedRights(EndedRights) : GenerateReport(doctors));
        XmlDocument xml;
        if (!document.SaveToXML(xml, path, true).Written) std::abort();
        it = files.emplace(doctors, path).first;
    }
    return it->second;
}

double FileBytes(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? static_cast<double>(st.st_size) : 0;
}

// The CPU seconds of one run of the command (the program, then its arguments).
double CpuSeconds(const std::vector<std::string>& command, int expectedStatus) {
    return bench::ChildCpuSeconds(command.front(), {command.begin() + 1, command.end()}, expectedStatus);
}

std::vector<std::string> Cli(std::vector<std::string> args) {
    args.insert(args.begin(), ZUV_CLI_PATH);
    return args;
}

double Min(const std::vector<double>& v) {
    return *std::min_element(v.begin(), v.end());
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.size() % 2 == 1 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// The CPU seconds of each run of two commands, run in turn (the second first every other time).
struct Pair {
    std::vector<double> first, second;
};

bool RunPair(benchmark::State& state, Pair& p, const std::vector<std::string>& a, int aStatus,
             const std::vector<std::string>& b, int bStatus) {
    double ta = 0, tb = 0;
    if (p.first.size() % 2 == 1) {
        tb = CpuSeconds(b, bStatus);
        ta = CpuSeconds(a, aStatus);
    } else {
        ta = CpuSeconds(a, aStatus);
        tb = CpuSeconds(b, bStatus);
    }
    if (ta < 0 || tb < 0) {
        state.SkipWithError("a command did not run as expected");
        return false;
    }
    p.first.push_back(ta);
    p.second.push_back(tb);
    state.SetIterationTime(ta);
    return true;
}

void Report(benchmark::State& state, const Pair& p, const char* a, const char* b) {
    state.counters[std::string(a) + "_min_s"] = Min(p.first);
    state.counters[std::string(a) + "_median_s"] = Median(p.first);
    state.counters[std::string(b) + "_min_s"] = Min(p.second);
    state.counters[std::string(b) + "_median_s"] = Median(p.second);
    state.counters["ratio_min"] = Min(p.first) / Min(p.second);
    state.counters["ratio_median"] = Median(p.first) / Median(p.second);
}

void BM_ConvertAgainstXmllintFormat(benchmark::State& state) {
    const std::string& file = ReportFile(static_cast<int>(state.range(0)));
    const std::string out = bench::BenchFolder() + "/converted.xml";
    const std::string lint = bench::BenchFolder() + "/formatted.xml";
    Pair p;
    for (auto _ : state)
        if (!RunPair(state, p, Cli({"convert", "--force", file, out}), 0,
                     {"xmllint", "--format", "--encode", "ISO-8859-2", "--output", lint, file}, 0))
            return;
    Report(state, p, "convert", "xmllint");
}
BENCHMARK(BM_ConvertAgainstXmllintFormat)
    ->Arg(5000)
    ->Arg(11900)
    ->Iterations(Runs)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The medians of next-month at each size, for the growth below.
std::map<int, double>& NextMonthMedian() {
    static std::map<int, double> medians;
    return medians;
}

void BM_NextMonthAgainstCheck(benchmark::State& state) {
    const int doctors = static_cast<int>(state.range(0));
    const std::string& file = ReportFile(doctors);
    const std::string out = bench::BenchFolder() + "/next-month.xml";
    Pair p;
    for (auto _ : state)
        if (!RunPair(state, p, Cli({"next-month", "--force", file, out}), 0, Cli({"check", file}), 0)) return;
    Report(state, p, "next_month", "check");
    NextMonthMedian()[doctors] = Median(p.first);
    state.counters["file_MB"] = FileBytes(file) / 1e6;
}
BENCHMARK(BM_NextMonthAgainstCheck)
    ->Arg(500)
    ->Arg(5000)
    ->Arg(11900)
    ->Iterations(Runs)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// From the runs above: next-month's growth from 500 to 11,900 doctors against the file's.
void BM_NextMonthGrowth(benchmark::State& state) {
    for (auto _ : state) {
    }
    const auto& m = NextMonthMedian();
    if (m.count(500) == 0 || m.count(11900) == 0) {
        state.SkipWithError("run together with BM_NextMonthAgainstCheck");
        return;
    }
    const double cpu = m.at(11900) / m.at(500);
    const double size = FileBytes(ReportFile(11900)) / FileBytes(ReportFile(500));
    state.counters["cpu_growth"] = cpu;
    state.counters["size_growth"] = size;
    state.counters["cpu_over_size_growth"] = cpu / size;
}
BENCHMARK(BM_NextMonthGrowth)->Iterations(1);

void BM_NextMonthEndedRights(benchmark::State& state) {
    const std::string& file = ReportFile(0);
    const std::string out = bench::BenchFolder() + "/next-month.xml";
    std::vector<double> runs;
    for (auto _ : state) {
        const double t = CpuSeconds(Cli({"next-month", "--force", file, out}), 0);
        if (t < 0) {
            state.SkipWithError("zuv-cli did not run as expected");
            return;
        }
        runs.push_back(t);
        state.SetIterationTime(t);
    }
    state.counters["min_s"] = Min(runs);
    state.counters["median_s"] = Median(runs);
}
BENCHMARK(BM_NextMonthEndedRights)->Iterations(Runs)->UseManualTime()->Unit(benchmark::kMillisecond);

// ---- in this process ----

TEuSzolgM& Document(int doctors) {
    static std::map<int, std::unique_ptr<TEuSzolgM>> documents;
    auto& doc = documents[doctors];
    if (!doc) {
        doc = std::make_unique<TEuSzolgM>();
        TakeReport(doc->Szolgaltato(),
                   doctors == 0 ? GenerateReportWithEndedRights(EndedRights) : GenerateReport(doctors));
    }
    return *doc;
}

void BM_PlanWithLines(benchmark::State& state) {
    const TEUSM& report = Document(static_cast<int>(state.range(0))).Szolgaltato();
    std::size_t lines = 0;
    for (auto _ : state) {
        TStrings planLines = nextmonth::PlanLines(*nextmonth::PlanNextMonth(report));
        lines = planLines.size();
        benchmark::DoNotOptimize(planLines.data());
    }
    state.counters["lines"] = static_cast<double>(lines);
}
BENCHMARK(BM_PlanWithLines)->Arg(5000)->Arg(11900)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_RollOver(benchmark::State& state) {
    TEuSzolgM& doc = Document(static_cast<int>(state.range(0)));
    std::size_t records = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const nextmonth::Plan plan = *nextmonth::PlanNextMonth(doc.Szolgaltato());
        records = plan.Records.size();
        nextmonth::TakenRecords taken;
        state.ResumeTiming();
        if (nextmonth::RollOver(doc.Szolgaltato(), plan, &taken) != 0)
            state.SkipWithError("the roll-over was refused");
        state.PauseTiming();
        nextmonth::PutBack(doc.Szolgaltato(), taken);
        state.ResumeTiming();
    }
    state.counters["records"] = static_cast<double>(records);
}
BENCHMARK(BM_RollOver)->Arg(5000)->Arg(11900)->Arg(0)->Unit(benchmark::kMillisecond);

} // namespace
