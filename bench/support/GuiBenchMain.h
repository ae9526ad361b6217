// The main of a benchmark over the program's real windows: offscreen unless another platform is chosen,
// the application object alive while the benchmarks run. `windowsGo` lets go of what the benchmarks kept
// (their windows) while the application object still stands; the dialog back ends go with them.
#pragma once

#include <QApplication>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <functional>

#include "gui/GuiDialogs.h"
#include "platform/Dialogs.h"

namespace bench {

inline int RunGuiBenchmarks(int argc, char** argv, const std::function<void()>& windowsGo = {}) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (windowsGo) windowsGo();
    SetGuiDialogBackend(nullptr);
    SetDialogBackend(nullptr);
    return 0;
}

} // namespace bench
