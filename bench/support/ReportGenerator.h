// Synthetic reports of any size for the benchmarks.
#pragma once

#include <memory>

#include "model/EUSM.h"

// A report of provider "B777" for May 2024 with `doctors` doctors, each with 2 exams and 2 relationships
// of 2 units of 2 legal statuses of 3 rights. Every field holds a varied, valid value (Hungarian letters in
// the names, all codes in turn, some end dates), and the report passes the period check.
std::unique_ptr<TEUSM> GenerateReport(int doctors);
