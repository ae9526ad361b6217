// The recovery copy at 5,000 and 11,900 doctors (offscreen): how long a keystroke waits while a copy is
// made, over the whole copy (from a change of the report until its copy is on the disk and told, and a
// while after), against the same stretch of the event loop without a copy; and apart, the work the copy
// does on the window's thread (the clone) and the whole copy (clone, XML, atomic write).
//
// The keystrokes come from a thread of their own, every two milliseconds, as key events posted to a
// widget of the window; a keystroke's wait is the time from its posting until the window's thread
// handles it. So a wait is seen wherever the window's thread is held: by its own work, by a lock the
// copy's worker holds, or by the worker taking the processor. Also measured: the longest gap between two
// turns of the event loop (a timer asking for its turn every millisecond). Goal: no keystroke waits more
// than 20 ms. Run it pinned to one core (`taskset -c N`) to see the worker and the window share it.
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QInputDevice>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "app/Main.h"
#include "app/Recovery.h"
#include "model/ORVM.h"
#include "support/GuiBenchMain.h"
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
    explicit Desktop(int doctors) {
        main = std::make_unique<TfrmMain>();
        main->SetRecovery(&recovery);
        ShowReportIn(*main, GenerateReport(doctors));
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

std::map<int, std::unique_ptr<Desktop>> desktops;
Desktop& Shared(int doctors) {
    if (desktops.count(doctors) == 0) {
        desktops.clear(); // one report in memory at a time
        desktops[doctors] = std::make_unique<Desktop>(doctors);
    }
    return *desktops[doctors];
}

// Keystrokes posted from a thread of their own to a widget that only notes when each arrives.
class KeyProbe : public QWidget {
public:
    KeyProbe() {
        // A key event names its keyboard, which Qt makes at the first one: on this thread, not the typist's.
        QInputDevice::primaryKeyboard();
        typist_ = std::thread([this] {
            while (!stop_) {
                {
                    const std::lock_guard<std::mutex> guard(mutex_);
                    posted_.push_back(Clock::now());
                }
                QCoreApplication::postEvent(
                    this, new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a")));
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        });
    }
    ~KeyProbe() override { Stop(); }
    void Stop() {
        stop_ = true;
        if (typist_.joinable()) typist_.join();
        QCoreApplication::removePostedEvents(this);
    }
    // The longest wait of a keystroke handled so far, and how many were.
    double Longest() const { return longest_; }
    int Handled() const { return handled_; }

protected:
    void keyPressEvent(QKeyEvent*) override {
        const Clock::time_point now = Clock::now();
        Clock::time_point posted;
        {
            const std::lock_guard<std::mutex> guard(mutex_);
            if (next_ >= posted_.size()) return;
            posted = posted_[next_++];
        }
        longest_ = std::max(longest_, Ms(now - posted));
        ++handled_;
    }

private:
    std::thread typist_;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::vector<Clock::time_point> posted_;
    std::size_t next_ = 0;
    double longest_ = 0;
    int handled_ = 0;
};

// Runs the event loop until `done` says so and a further `after`, with keystrokes coming in and a timer
// asking for its turn every millisecond; the longest wait of a keystroke and the longest gap between two
// turns.
struct Waits {
    double key = 0, turn = 0;
    int keys = 0;
};
template <class Done> Waits WhileRunning(Done done, Clock::duration after) {
    QTimer probe;
    probe.setTimerType(Qt::PreciseTimer);
    probe.setInterval(1);
    Clock::time_point last = Clock::now();
    Waits waits;
    QObject::connect(&probe, &QTimer::timeout, [&] {
        const Clock::time_point now = Clock::now();
        waits.turn = std::max(waits.turn, Ms(now - last));
        last = now;
    });
    probe.start();
    KeyProbe keys;
    while (!done())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    const Clock::time_point until = Clock::now() + after;
    while (Clock::now() < until)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    keys.Stop();
    QCoreApplication::processEvents();
    waits.key = keys.Longest();
    waits.keys = keys.Handled();
    waits.turn = std::max(waits.turn, Ms(Clock::now() - last));
    return waits;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// A change, then the whole copy it makes: the keystrokes' longest wait (the worst of all copies, and
// the median of each copy's worst) and the event loop's longest gap.
void BM_KeyWaitDuringCopy(benchmark::State& state) {
    Desktop& d = Shared(static_cast<int>(state.range(0)));
    int i = 0;
    std::vector<double> keys;
    double turn = 0, keysHandled = 0;
    for (auto _ : state) {
        d.Change(i++);
        QCoreApplication::processEvents(); // the window's own work for the change (its grid), before the copy
        const Clock::time_point start = Clock::now();
        // Until the copy made after this change is written and its outcome told, and 200 ms more.
        const Waits w = WhileRunning([&] { return !d.recovery.Pending(); }, std::chrono::milliseconds(200));
        d.recovery.Flush();
        keys.push_back(w.key);
        turn = std::max(turn, w.turn);
        keysHandled += w.keys;
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
    state.counters["key_wait_max_ms"] = *std::max_element(keys.begin(), keys.end());
    state.counters["key_wait_median_of_worst_ms"] = Median(keys);
    state.counters["longest_turn_ms"] = turn;
    state.counters["keys"] = keysHandled;
}
BENCHMARK(BM_KeyWaitDuringCopy)
    ->Arg(5000)
    ->Arg(11900)
    ->UseManualTime()
    ->Iterations(9)
    ->Unit(benchmark::kMillisecond);

// A change while the report is being cloned for a copy starts the copy over: the keystrokes' longest wait
// from that change until the new copy is done.
void BM_KeyWaitWhenAChangeRestartsTheCopy(benchmark::State& state) {
    Desktop& d = Shared(static_cast<int>(state.range(0)));
    int i = 0;
    std::vector<double> keys;
    for (auto _ : state) {
        d.Change(i++);
        // Into the clone's last part, then a change.
        while (!d.recovery.TakingSnapshot())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 1);
        const int doctors = d.main->Open()->Report().Orvosok.NrOfItems();
        const Clock::time_point start = Clock::now();
        while (d.recovery.TakingSnapshot() && d.recovery.SnapshotDoctors() < doctors * 9 / 10)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 1);
        const Waits w = WhileRunning(
            [&, changed = false]() mutable {
                if (!changed) {
                    d.Change(i++);
                    changed = true;
                }
                return !d.recovery.Pending();
            },
            std::chrono::milliseconds(200));
        d.recovery.Flush();
        keys.push_back(w.key);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
    state.counters["key_wait_max_ms"] = *std::max_element(keys.begin(), keys.end());
    state.counters["key_wait_median_of_worst_ms"] = Median(keys);
}
BENCHMARK(BM_KeyWaitWhenAChangeRestartsTheCopy)
    ->Arg(11900)
    ->UseManualTime()
    ->Iterations(9)
    ->Unit(benchmark::kMillisecond);

// The same stretch of the event loop with no copy to make: what the machine itself adds.
void BM_KeyWaitWithoutCopy(benchmark::State& state) {
    Shared(static_cast<int>(state.range(0)));
    std::vector<double> keys;
    double turn = 0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        const Waits w = WhileRunning([&] { return Clock::now() - start > std::chrono::milliseconds(400); },
                                     std::chrono::milliseconds(0));
        keys.push_back(w.key);
        turn = std::max(turn, w.turn);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
    state.counters["key_wait_max_ms"] = *std::max_element(keys.begin(), keys.end());
    state.counters["longest_turn_ms"] = turn;
}
BENCHMARK(BM_KeyWaitWithoutCopy)->Arg(11900)->UseManualTime()->Iterations(9)->Unit(benchmark::kMillisecond);

// The work on the window's thread alone: the clone of the report.
void BM_PartCloneOnWindowThread(benchmark::State& state) {
    Desktop& d = Shared(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        auto clone = TItemM::CloneOf(d.main->Open()->Report());
        benchmark::DoNotOptimize(clone.get());
        state.PauseTiming();
        clone.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PartCloneOnWindowThread)->Arg(5000)->Arg(11900)->Iterations(9)->Unit(benchmark::kMillisecond);

// The whole copy, worker included: from a change to the file written.
void BM_PartWholeCopy(benchmark::State& state) {
    Desktop& d = Shared(static_cast<int>(state.range(0)));
    int i = 0;
    for (auto _ : state) {
        d.Change(i++);
        d.recovery.Flush();
    }
    state.counters["file_MB"] =
        static_cast<double>(QFileInfo(QString::fromStdString(d.recovery.CopyPath())).size()) / 1e6;
}
BENCHMARK(BM_PartWholeCopy)->Arg(5000)->Arg(11900)->Iterations(9)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return bench::RunGuiBenchmarks(argc, argv, [] { desktops.clear(); });
}
