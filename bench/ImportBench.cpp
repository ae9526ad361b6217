// Import of the older text report for N = 500 and 5,000 doctors: time per import, and memory.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <malloc.h>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

#include "model/EuSzolgM.h"
#include "platform/Dialogs.h"
#include "support/OlderTextGenerator.h"

namespace {

// The migration notice is answered at once.
class AnsweringDialogs : public DialogBackend {
public:
    int MessageDlg(const std::string&, TMsgDlgType, const std::vector<DialogButton>&) override {
        return mrOk;
    }
    void ShowMessage(const std::string&) override {}
    std::optional<std::string> OpenFileName(const FileDialogOptions&) override { return std::nullopt; }
    std::optional<std::string> SaveFileName(const FileDialogOptions&) override { return std::nullopt; }
};

double PeakRssMiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

double HeapInUseMiB() {
    return static_cast<double>(mallinfo2().uordblks) / (1024.0 * 1024.0);
}

// Writes the synthetic file of state.range(0) doctors for the life of one benchmark, with the migration
// notice answered at once.
class OlderFile {
public:
    explicit OlderFile(const benchmark::State& state)
        : doctors_(static_cast<int>(state.range(0))), previous_(SetDialogBackend(&dialogs_)),
          path_((std::filesystem::temp_directory_path() /
                 ("zuv-bench-older-" + std::to_string(::getpid()) + "-" + std::to_string(doctors_) + ".txt"))
                    .string()) {
        bench::WriteOlderTextReport(path_, doctors_);
    }
    ~OlderFile() {
        std::filesystem::remove(path_);
        SetDialogBackend(previous_);
    }
    OlderFile(const OlderFile&) = delete;
    OlderFile& operator=(const OlderFile&) = delete;

    const std::string& Path() const { return path_; }

    void Count(benchmark::State& state, double reportMiB) const {
        state.counters["file_KiB"] = static_cast<double>(std::filesystem::file_size(path_)) / 1024.0;
        state.counters["report_heap_MiB"] = reportMiB;
        state.counters["peak_rss_MiB"] = PeakRssMiB();
        state.counters["doctors_per_s"] =
            benchmark::Counter(doctors_, benchmark::Counter::kIsIterationInvariantRate);
    }

private:
    int doctors_;
    AnsweringDialogs dialogs_;
    DialogBackend* previous_;
    std::string path_;
};

// The import of N doctors into a new document, as on program start: reading, splitting and the three
// passes. Destroying the document afterwards is not timed.
void BM_ImportOlderReport(benchmark::State& state) {
    const OlderFile file(state);
    double reportMiB = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const double before = HeapInUseMiB();
        auto document = std::make_unique<TEuSzolgM>();
        TStrings messages;
        state.ResumeTiming();
        if (document->ImportOlderReport(file.Path(), messages) != 0)
            state.SkipWithError("the import met problems");
        state.PauseTiming();
        reportMiB = HeapInUseMiB() - before;
        document.reset();
        state.ResumeTiming();
    }
    file.Count(state, reportMiB);
}

// The same import over an open report of the same size, which the import destroys first (NewReport).
void BM_ImportOlderReportOverOpenReport(benchmark::State& state) {
    const OlderFile file(state);
    TEuSzolgM document;
    TStrings messages;
    document.ImportOlderReport(file.Path(), messages);
    for (auto _ : state) {
        messages.clear();
        benchmark::DoNotOptimize(document.ImportOlderReport(file.Path(), messages));
    }
    file.Count(state, 0);
}

} // namespace

BENCHMARK(BM_ImportOlderReport)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportOlderReportOverOpenReport)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond);
