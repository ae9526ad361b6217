// A generated report put into a shown main window, as a load leaves it, for the window benchmarks.
#pragma once

#include <QApplication>

#include <memory>

#include "app/Main.h"
#include "model/EUSM.h"
#include "support/ReportGenerator.h"

inline void ShowReportIn(TfrmMain& main, std::unique_ptr<TEUSM> report) {
    main.show();
    QApplication::setActiveWindow(&main);
    QCoreApplication::processEvents();
    TakeReport(main.Open()->Report(), std::move(report));
    main.ShowHeader();
    QCoreApplication::processEvents();
}
