// The largest report through the desktop program's real windows, offscreen: the generator's report of
// 5,000 doctors (some 840,000 listing lines, 14,000 printed pages).
//   BM_ListingWindow  the print button to the listing window painted with its lines: the time, the memory
//                     the window holds (beside the listing file's size) and what is left once it closed
//   BM_PrintToPdf     the listing window's print button to a finished PDF file: pages per second
//   BM_StartAndClose  `zuv FILE` in a process of its own (this program, as the desktop program runs): from
//                     its start to the grid shown, and from the "Igen" to "Biztosan kilép?" to its end
// Memory is the resident size from /proc (Linux). Build with -DZUV_BUILD_BENCH=ON.
#include <QAbstractScrollArea>
#include <QApplication>
#include <QDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/About.h"
#include "app/DoctorGrid.h"
#include "app/Info.h"
#include "app/Main.h"
#include "app/Print.h"
#include "app/Program.h"
#include "editor/doctor/Orvos.h"
#include "gui/GuiDialogs.h"
#include "listing/ListingFile.h"
#include "model/EuSzolgM.h"
#include "platform/Dialogs.h"
#include "platform/XmlDocument.h"
#include "support/SavedReport.h"

extern char** environ;

namespace {

constexpr int Doctors = 5000;
using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from, Clock::time_point to = Clock::now()) {
    return std::chrono::duration<double>(to - from).count();
}

double CpuSeconds(const rusage& use) {
    return static_cast<double>(use.ru_utime.tv_sec + use.ru_stime.tv_sec) +
           static_cast<double>(use.ru_utime.tv_usec + use.ru_stime.tv_usec) / 1e6;
}
// The processor time this process has used (user and system): on a shared machine the wall time
// grows with the load, this does not.
double CpuSeconds() {
    rusage use{};
    ::getrusage(RUSAGE_SELF, &use);
    return CpuSeconds(use);
}

// Resident and peak resident memory of this process, in bytes.
long long Status(const char* field) {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(field, 0) == 0) return std::atoll(line.c_str() + std::strlen(field)) * 1024;
    return -1;
}
long long Resident() {
    return Status("VmRSS:");
}
long long PeakResident() {
    return Status("VmHWM:");
}
// From here on the peak counts anew.
void ResetPeak() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

constexpr double MiB = 1024.0 * 1024.0;

// The user of the benchmarks: confirms every message and question, chooses the report in the open
// dialog, prints to a PDF file, and does with each modal window what the benchmark says.
class BenchUser : public DialogBackend, public GuiDialogBackend {
public:
    std::function<void(const std::string& text)> OnMessage;
    std::function<void(QDialog& window)> OnWindow;
    std::string Pdf;

    BenchUser() : previous_(SetDialogBackend(this)), previousGui_(SetGuiDialogBackend(this)) {}
    ~BenchUser() override {
        SetDialogBackend(previous_);
        SetGuiDialogBackend(previousGui_);
    }

    int MessageDlg(const std::string& text, TMsgDlgType kind, const std::vector<DialogButton>&) override {
        if (OnMessage) OnMessage(text);
        return kind == TMsgDlgType::mtConfirmation ? mrYes : mrOk;
    }
    void ShowMessage(const std::string& text) override {
        if (OnMessage) OnMessage(text);
    }
    std::optional<std::string> OpenFileName(const FileDialogOptions&) override {
        return bench::SavedReport(Doctors);
    }
    std::optional<std::string> SaveFileName(const FileDialogOptions&) override { return std::nullopt; }
    // As the toolkit shows a modal window: shown, active and painted, then the benchmark's part.
    int ExecModal(QDialog& window) override {
        window.setWindowModality(Qt::ApplicationModal);
        window.show();
        QApplication::setActiveWindow(&window);
        if (OnWindow) OnWindow(window);
        window.hide();
        return mrCancel;
    }
    TPrintDialogResult ExecPrintDialog(QPrinter& printer, int) override {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(Pdf));
        return TPrintDialogResult::Print;
    }

private:
    DialogBackend* previous_;
    GuiDialogBackend* previousGui_;
};

// Handles the pending events, then paints the widget's window at once.
void UntilPainted(QWidget& widget) {
    QCoreApplication::processEvents();
    widget.window()->repaint();
}

// The desktop program's windows with the report loaded, as after `zuv FILE`.
struct Program {
    BenchUser user;
    std::unique_ptr<TfrmMain> main = std::make_unique<TfrmMain>();
    std::unique_ptr<TfrmAbout> about = std::make_unique<TfrmAbout>();
    std::unique_ptr<TfrmPrint> print = std::make_unique<TfrmPrint>();
    std::unique_ptr<TfrmInfo> info = std::make_unique<TfrmInfo>();
    std::unique_ptr<TfrmOrvos> orvos = std::make_unique<TfrmOrvos>();

    Program() {
        main->SetWindows({about.get(), print.get(), info.get(), orvos.get()});
        main->show();
        QApplication::setActiveWindow(main.get());
        QCoreApplication::processEvents();
        main->findChild<QToolButton*>(QStringLiteral("sbLoad"))->click();
        QCoreApplication::processEvents();
    }
    void ClickPrint() { main->findChild<QToolButton*>(QStringLiteral("sbPrint"))->click(); }
};

void BM_ListingWindow(benchmark::State& state) {
    Program program;
    const std::size_t fileBytes = StatusListingFileBytes(program.main->Open()->Report()).size();
    double shownSeconds = 0, shownCpu = 0, heldBytes = 0, peakBytes = 0, leftBytes = 0;
    std::size_t lines = 0;
    for (auto _ : state) {
        QCoreApplication::processEvents();
        const long long before = Resident();
        ResetPeak();
        long long held = 0;
        const double cpu = CpuSeconds();
        const auto start = Clock::now();
        program.user.OnWindow = [&](QDialog& window) {
            UntilPainted(*static_cast<TfrmPrint&>(window).findChild<QAbstractScrollArea*>()->viewport());
            state.SetIterationTime(Seconds(start));
            shownSeconds += Seconds(start);
            shownCpu += CpuSeconds() - cpu;
            held = Resident() - before;
            lines = static_cast<TfrmPrint&>(window).Listing().Count();
        };
        program.ClickPrint();
        QCoreApplication::processEvents();
        heldBytes += static_cast<double>(held);
        peakBytes += static_cast<double>(PeakResident() - before);
        leftBytes += static_cast<double>(Resident() - before);
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["lines"] = static_cast<double>(lines);
    state.counters["shown_s"] = shownSeconds / runs;
    state.counters["shown_cpu_s"] = shownCpu / runs;
    state.counters["file_MiB"] = static_cast<double>(fileBytes) / MiB;
    state.counters["held_MiB"] = heldBytes / runs / MiB;
    state.counters["held_per_file"] = heldBytes / runs / static_cast<double>(fileBytes);
    state.counters["peak_MiB"] = peakBytes / runs / MiB;
    state.counters["after_close_MiB"] = leftBytes / runs / MiB;
}
BENCHMARK(BM_ListingWindow)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

// The page count of a PDF written by Qt: its page tree's /Count.
int PdfPages(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto tree = bytes.find("/Type /Pages");
    const auto count = tree == std::string::npos ? tree : bytes.find("/Count ", tree);
    return count == std::string::npos ? -1 : std::atoi(bytes.c_str() + count + 7);
}

void BM_PrintToPdf(benchmark::State& state) {
    Program program;
    program.user.Pdf = bench::BenchFolder() + "/lista.pdf";
    int pages = 0;
    double seconds = 0, cpu = 0;
    for (auto _ : state) {
        program.user.OnWindow = [&](QDialog& window) {
            UntilPainted(window);
            const double cpu0 = CpuSeconds();
            const auto start = Clock::now();
            window.findChild<QPushButton*>(QStringLiteral("bbPrint"))->click();
            state.SetIterationTime(Seconds(start));
            seconds += Seconds(start);
            cpu += CpuSeconds() - cpu0;
        };
        program.ClickPrint();
        pages = PdfPages(program.user.Pdf);
    }
    state.counters["pages"] = pages;
    state.counters["pages_per_s"] = pages * static_cast<double>(state.iterations()) / seconds;
    state.counters["pages_per_cpu_s"] = pages * static_cast<double>(state.iterations()) / cpu;
}
BENCHMARK(BM_PrintToPdf)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// The child: the desktop program's windows over the report named, as `zuv FILE` runs them. Once the
// load's success message has been answered and the grid filled, it paints the window and writes
// "grid ROWS CPU"; then it writes "closing CPU" as it asks the main window to close, and ends as the desktop
// program ends.
int RunAsProgram(QApplication& app, const std::string& file) {
    SetUpToolkit(app);
    BenchUser user;
    user.OnMessage = [](const std::string& text) {
        TfrmMain* main = nullptr;
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* m = qobject_cast<TfrmMain*>(window)) main = m;
        if (text.find("betöltése sikeresen megtörtént") == std::string::npos || main == nullptr) return;
        QMetaObject::invokeMethod(
            main,
            [main] {
                UntilPainted(*main);
                std::printf("grid %d %.3f\n", main->sgOrvosok->rowCount(), CpuSeconds());
                std::fflush(stdout);
                QMetaObject::invokeMethod(
                    main,
                    [main] {
                        std::printf("closing %.3f\n", CpuSeconds());
                        std::fflush(stdout);
                        main->bbExitClick();
                    },
                    Qt::QueuedConnection);
            },
            Qt::QueuedConnection);
    };
    return RunWindows(app, FullStartPath(file));
}

void BM_StartAndClose(benchmark::State& state) {
    const std::string self = QCoreApplication::applicationFilePath().toStdString();
    const std::string& file = bench::SavedReport(Doctors);
    double startSeconds = 0, closeSeconds = 0, startCpu = 0, closeCpu = 0;
    int rows = 0;
    for (auto _ : state) {
        int out[2];
        if (::pipe(out) != 0) std::abort();
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        const char* argv[] = {self.c_str(), "--program", file.c_str(), nullptr};
        pid_t child = 0;
        const auto start = Clock::now();
        if (posix_spawn(&child, self.c_str(), &actions, nullptr, const_cast<char**>(argv), environ) != 0)
            std::abort();
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        FILE* lines = ::fdopen(out[0], "r");
        char line[64];
        Clock::time_point grid{}, closing{};
        double gridCpu = 0, closingCpu = 0;
        while (std::fgets(line, sizeof line, lines) != nullptr) {
            if (std::sscanf(line, "grid %d %lf", &rows, &gridCpu) == 2)
                grid = Clock::now();
            else if (std::sscanf(line, "closing %lf", &closingCpu) == 1)
                closing = Clock::now();
        }
        int status = 0;
        rusage use{};
        ::wait4(child, &status, 0, &use);
        const auto end = Clock::now();
        std::fclose(lines);
        if (grid == Clock::time_point{} || closing == Clock::time_point{} || !WIFEXITED(status) ||
            WEXITSTATUS(status) != 0) {
            state.SkipWithError("the program did not show the grid and end");
            break;
        }
        startSeconds += Seconds(start, grid);
        closeSeconds += Seconds(closing, end);
        startCpu += gridCpu;
        closeCpu += CpuSeconds(use) - closingCpu;
        state.SetIterationTime(Seconds(start, end));
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["rows"] = rows;
    state.counters["start_to_grid_s"] = startSeconds / runs;
    state.counters["close_s"] = closeSeconds / runs;
    state.counters["start_to_grid_cpu_s"] = startCpu / runs;
    state.counters["close_cpu_s"] = closeCpu / runs;
}
BENCHMARK(BM_StartAndClose)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    if (argc == 3 && std::string(argv[1]) == "--program") return RunAsProgram(app, argv[2]);
    SetUpToolkit(app);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
