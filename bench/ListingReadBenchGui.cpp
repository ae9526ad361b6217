// The listing view of the 5,000-doctor report (some 840,000 lines) read as a screen reader reads it,
// through its accessibility text interface (offscreen):
//   BM_FirstQuestion  the first offset asked for after the listing is set: the index of line offsets is
//                     made over the whole text then (its memory beside the text's)
//   BM_LineAtCaret    the line at the caret after one line of scrolling, the question a reader asks on
//                     every Down
//   BM_WordAtOffset   the word at an offset in the middle of the text
// Build with -DZUV_BUILD_BENCH=ON.
#include <QAccessible>
#include <QApplication>
#include <QScrollBar>
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "gui/ListingView.h"
#include "listing/ListingText.h"
#include "platform/RegionalSettings.h"
#include "support/GuiBenchMain.h"
#include "support/ReportGenerator.h"

namespace {

constexpr int Doctors = 5000;

const ListingText& BigListing() {
    static const ListingText listing = [] {
        CurrentRegionalSettings().DecimalSeparator = ',';
        return StatusListingText(*GenerateReport(Doctors));
    }();
    return listing;
}

struct ShownView {
    ListingView view;
    QAccessibleTextInterface* text;
    ShownView() {
        view.setAttribute(Qt::WA_DontShowOnScreen);
        view.resize(400, 300);
        view.show();
        view.SetListing(BigListing());
        text = QAccessible::queryAccessibleInterface(&view)->textInterface();
    }
};

void BM_FirstQuestion(benchmark::State& state) {
    ShownView shown;
    for (auto _ : state) {
        state.PauseTiming();
        shown.view.SetListing(BigListing()); // a copy of the text, without the index
        state.ResumeTiming();
        benchmark::DoNotOptimize(shown.text->characterCount());
    }
    state.counters["lines"] = static_cast<double>(BigListing().Count());
    state.counters["text_MB"] = static_cast<double>(BigListing().TextBytes()) / 1e6;
    state.counters["index_KB"] = static_cast<double>(BigListing().Count() / 64 * sizeof(qint64)) / 1e3;
}
BENCHMARK(BM_FirstQuestion)->Unit(benchmark::kMillisecond);

void BM_LineAtCaret(benchmark::State& state) {
    ShownView shown;
    shown.view.verticalScrollBar()->setValue(static_cast<int>(BigListing().Count() / 2));
    int start = 0, end = 0;
    for (auto _ : state) {
        QScrollBar* v = shown.view.verticalScrollBar();
        v->setValue(v->value() + 1);
        benchmark::DoNotOptimize(
            shown.text->textAtOffset(shown.text->cursorPosition(), QAccessible::LineBoundary, &start, &end));
    }
}
BENCHMARK(BM_LineAtCaret)->Unit(benchmark::kMicrosecond);

void BM_WordAtOffset(benchmark::State& state) {
    ShownView shown;
    const int middle = shown.text->characterCount() / 2;
    int start = 0, end = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(shown.text->textAtOffset(middle, QAccessible::WordBoundary, &start, &end));
}
BENCHMARK(BM_WordAtOffset)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    return bench::RunGuiBenchmarks(argc, argv);
}
