// Opening every group of a doctor in the editor (offscreen): the time for 10, 100 and 1,000 records
// beneath the doctor, and the layout passes each ExpandAll runs.
#include <QApplication>
#include <QPixmap>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "editor/ItemV.h"
#include "editor/TreeV.h"
#include "editor/rows/ORVV.h"
#include "model/ORVM.h"
#include "platform/DateTime.h"
#include "support/GuiBenchMain.h"

namespace {

QPixmap Plain(int size) {
    QPixmap p(size, size);
    p.fill(Qt::darkGray);
    return p;
}

template <class T> T& AddTo(TItemList<T>& list) {
    return *list.Items(list.Add(std::make_unique<T>()));
}

// A doctor with `records` records beneath it, in blocks of ten: two exams, and a relationship with
// one unit holding two legal statuses of two rights each.
std::unique_ptr<TORVM> Doctor(int records) {
    auto doctor = std::make_unique<TORVM>();
    doctor->Nev = "Teszt Orvos";
    doctor->Pecset = "12345";
    const TDateTime start = platform::EncodeDate(2006, 1, 1);
    for (int block = 0; block < records / 10; ++block) {
        for (int e = 0; e < 2; ++e) {
            TSZVM& exam = AddTo(doctor->Szakvizsgak);
            exam.MOKKod = std::to_string((block * 2 + e) % 1000);
            exam.Megszerzes = exam.ErvKezd = start;
        }
        TINTM& rel = AddTo(doctor->Intezmenyek);
        rel.ErvKezd = start;
        TSZEM& unit = AddTo(rel.Egysegek);
        unit.FINKod = "123456789";
        for (unsigned char s = 0; s < 2; ++s) {
            TJOAM& status = AddTo(unit.Jogallasok);
            status.Jogallas = s;
            status.HetiOraszam = 20;
            status.ErvKezd = start;
            for (unsigned char r = 0; r < 2; ++r) {
                TUTJM& right = AddTo(status.Utalvanyok);
                right.Jog = r;
                right.ErvKezd = start;
            }
        }
    }
    return doctor;
}

void BM_ExpandAll(benchmark::State& state) {
    const int records = static_cast<int>(state.range(0));
    const TEditorPictures pictures{Plain(10), Plain(10), Plain(10), Plain(11), Plain(11)};
    auto doctor = Doctor(records);
    long long vertical = 0, horizontal = 0, rows = 0, runs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // As the doctor window prepares it: a shown tree with the doctor row and its closed groups.
        auto tree = std::make_unique<TTreeV>(pictures);
        tree->resize(635, 400);
        tree->show();
        tree->SetRootView(std::make_unique<TORVV>(*tree, *doctor));
        tree->Rearrange();
        tree->RootView()->ArrangeHorizontally(tree->ClientWidth());
        QCoreApplication::processEvents();
        const TTreeV::LayoutPasses before = tree->Passes();
        state.ResumeTiming();

        tree->RootView()->ExpandAll();

        state.PauseTiming();
        vertical += tree->Passes().Vertical - before.Vertical;
        horizontal += tree->Passes().Horizontal - before.Horizontal;
        std::vector<QWidget*> stops;
        tree->RootView()->CollectTabStops(stops);
        rows += static_cast<long long>(stops.size());
        ++runs;
        QCoreApplication::processEvents(); // the window shows the rows before it is closed
        tree.reset();
        state.ResumeTiming();
    }
    state.counters["records"] = records;
    state.counters["vertical_passes"] = static_cast<double>(vertical) / static_cast<double>(runs);
    state.counters["horizontal_passes"] = static_cast<double>(horizontal) / static_cast<double>(runs);
    state.counters["tab_stops"] = static_cast<double>(rows) / static_cast<double>(runs);
    if (vertical != runs || horizontal != runs)
        state.SkipWithError("ExpandAll ran more than one layout pass");
}
BENCHMARK(BM_ExpandAll)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return bench::RunGuiBenchmarks(argc, argv);
}
