// Synthetic older text reports for the import benchmark.
#pragma once

#include <string>

namespace bench {

// An older text report of `doctors` doctors (at most 90,000), as the file holds it: Windows-1250 bytes
// with CR LF line ends. Each doctor has 2 exams and 2 relationships, each relationship 2 units, each unit
// 2 legal statuses; the 3 prescription rights of a doctor, bound to the doctor in this format, are given
// by the import to each of the doctor's 8 legal statuses. The whole report imports without a problem.
std::string OlderTextReport(int doctors);

// Writes OlderTextReport(doctors) to the file; throws platform::FileError when it cannot.
void WriteOlderTextReport(const std::string& path, int doctors);

} // namespace bench
