// Synthetic reports of any size for the benchmarks.
#pragma once

#include <memory>

#include "model/EUSM.h"

// A report of provider "B777" for May 2024 with `doctors` doctors, each with 2 exams and 2 relationships
// of 2 units of 2 legal statuses of 3 rights. Every field holds a varied, valid value (Hungarian letters in
// the names, all codes in turn, some end dates), and the report passes the period check.
std::unique_ptr<TEUSM> GenerateReport(int doctors);

// The same report with `problems` records that fail the period check, one in every doctors / problems-th
// doctor, of four kinds in turn: an exam withdrawn before it was reported, a relationship left after the
// month (its legal statuses and rights, still running, then warn), a legal status ended before its start,
// a right ended before the month.
std::unique_ptr<TEUSM> GenerateReportWithProblems(int doctors, int problems);

// The report's next month as an office makes it: a copy rolled over to the next month (the period one
// month on, every record ended before it taken out), then `edits` changes spread over the doctors, of
// eight kinds in turn: weekly hours changed, a prescription right added, a name corrected, an exam
// withdrawn, a unit's specialist flag turned, a new doctor, a doctor gone, a relationship ended.
std::unique_ptr<TEUSM> GenerateNextMonth(const TEUSM& report, int edits);

// A report of one doctor with one relationship, unit and legal status, which holds `rights` prescription
// rights, every one ended in the report's month (May 2024): the next month takes them all out of one list.
std::unique_ptr<TEUSM> GenerateReportWithEndedRights(int rights);

// Moves a generated report's provider code, period and doctors into `into`, the report of a document or
// a window.
inline void TakeReport(TEUSM& into, std::unique_ptr<TEUSM> report) {
    into.UKAKod = report->UKAKod.str();
    into.Idoszak = report->Idoszak;
    into.Orvosok = std::move(report->Orvosok);
}
