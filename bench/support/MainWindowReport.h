// A generated report put into a shown main window, as a load leaves it, for the window benchmarks.
#pragma once

#include <QApplication>

#include <memory>

#include "app/Main.h"
#include "model/EUSM.h"

inline void ShowReportIn(TfrmMain& main, std::unique_ptr<TEUSM> report) {
    main.show();
    QApplication::setActiveWindow(&main);
    QCoreApplication::processEvents();
    TEUSM& eus = main.Document->Szolgaltato();
    eus.UKAKod = report->UKAKod.str();
    eus.Idoszak = report->Idoszak;
    eus.Orvosok = std::move(report->Orvosok);
    main.ShowHeader();
    QCoreApplication::processEvents();
}
