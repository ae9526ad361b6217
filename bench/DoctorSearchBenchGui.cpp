// The doctor grid's search and sort over the 5,000-doctor report (offscreen, the real main window): the
// time from a key typed into the search field, and from a click on a column's caption, until the grid
// stands repainted. Keystrokes type a name and a code letter by letter and erase them again, in the
// report's order and with the grid sorted by name; sorts click each caption in turn. Median and worst
// keystroke and sort, wall and CPU time of this process, in milliseconds.
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <optional>
#include <vector>

#include "app/DoctorGrid.h"
#include "app/DoctorGridModel.h"
#include "app/Main.h"
#include "gui/GuiDialogs.h"
#include "platform/Dialogs.h"
#include "support/GuiBenchMain.h"
#include "support/MainWindowReport.h"
#include "support/ReportGenerator.h"
#include "support/ShowingGui.h"
#include "support/Timing.h"

namespace {

// The main window over the report, shown at its opening size.
struct Desktop {
    bench::QuietDialogs dialogs;
    std::unique_ptr<TfrmMain> main;
    Desktop() {
        SetDialogBackend(&dialogs);
        main = std::make_unique<TfrmMain>();
        ShowReportIn(*main, GenerateReport(5000));
    }
};

std::unique_ptr<Desktop> desktop;
Desktop& Shared() {
    if (!desktop) desktop = std::make_unique<Desktop>();
    return *desktop;
}

// The medians and the worst runs as the benchmark's counters.
void Report(const Runs& runs, benchmark::State& state) {
    runs.Report(state);
    state.counters["worst_wall_ms"] = Runs::Max(runs.wall);
    state.counters["worst_cpu_ms"] = Runs::Max(runs.cpu);
    state.counters["steps"] = static_cast<double>(runs.wall.size());
}

// The grid and the count beside the field, painted now.
void Repaint(TfrmMain& main) {
    QCoreApplication::processEvents();
    main.sgOrvosok->viewport()->repaint();
    main.sgOrvosok->horizontalHeader()->viewport()->repaint();
    main.lTalalat->repaint();
}

// One key typed into the search field (a letter, or Backspace for none), until the grid is repainted.
void Key(TfrmMain& main, Runs& runs, std::optional<QChar> letter) {
    QLineEdit& field = *main.eKereses;
    const Stamp start = Stamp::Now();
    QKeyEvent press(QEvent::KeyPress, letter ? 0 : int(Qt::Key_Backspace), Qt::NoModifier,
                    letter ? QString(*letter) : QString());
    QApplication::sendEvent(&field, &press);
    Repaint(main);
    runs.Add(start, Stamp::Now());
}

// Types each text letter by letter and erases it again.
void Keystrokes(benchmark::State& state, int sortColumn) {
    TfrmMain& main = *Shared().main;
    main.sgOrvosok->horizontalHeader()->setSortIndicator(sortColumn, Qt::AscendingOrder);
    main.eKereses->setFocus();
    Repaint(main);
    // A name that many share at first ("o" shows nearly all), a code, and one doctor's whole name.
    const QString texts[] = {QStringLiteral("örkényi úrsula"), QStringLiteral("12345"),
                             QStringLiteral("dr. bűdi zsófia 4")};
    Runs runs;
    for (auto _ : state) {
        const Stamp start = Stamp::Now();
        for (const QString& text : texts) {
            for (const QChar c : text)
                Key(main, runs, c);
            for (qsizetype i = 0; i < text.size(); ++i)
                Key(main, runs, std::nullopt);
        }
        state.SetIterationTime(std::chrono::duration<double>(Stamp::Now().wall - start.wall).count());
    }
    Report(runs, state);
    main.sgOrvosok->ClearSort();
}

void BM_KeystrokeReportOrder(benchmark::State& state) {
    Keystrokes(state, -1);
}
BENCHMARK(BM_KeystrokeReportOrder)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_KeystrokeSortedByName(benchmark::State& state) {
    Keystrokes(state, TDoctorGridModel::NameColumn);
}
BENCHMARK(BM_KeystrokeSortedByName)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

// A click on a column's caption, as the user gives it, until the grid is repainted.
void ClickCaption(TfrmMain& main, Runs& runs, int column) {
    QHeaderView& header = *main.sgOrvosok->horizontalHeader();
    const QPoint at(header.sectionViewportPosition(column) + header.sectionSize(column) / 2,
                    header.height() / 2);
    const Stamp start = Stamp::Now();
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent e(type, at, header.viewport()->mapToGlobal(at), Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(header.viewport(), &e);
    }
    Repaint(main);
    runs.Add(start, Stamp::Now());
}

// Each caption three times: ascending, descending, the report's order again; all 5,000 rows shown.
void BM_SortByCaptionClick(benchmark::State& state) {
    TfrmMain& main = *Shared().main;
    main.eKereses->clear();
    main.sgOrvosok->ClearSort();
    Repaint(main);
    Runs runs;
    for (auto _ : state) {
        const Stamp start = Stamp::Now();
        for (const int column : {TDoctorGridModel::NameColumn, TDoctorGridModel::CodeColumn})
            for (int click = 0; click < 3; ++click)
                ClickCaption(main, runs, column);
        state.SetIterationTime(std::chrono::duration<double>(Stamp::Now().wall - start.wall).count());
    }
    Report(runs, state);
    state.counters["rows"] = main.sgOrvosok->rowCount();
}
BENCHMARK(BM_SortByCaptionClick)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return bench::RunGuiBenchmarks(argc, argv, [] { desktop.reset(); });
}
