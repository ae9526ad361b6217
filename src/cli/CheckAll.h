// zuv-cli check --all: every problem and warning of a report, one tab-separated line each.
#pragma once

#include <functional>
#include <string>

class TEUSM;

// Writes, through `writeLine`, one line per problem and then per warning (doctor code, doctor name, where,
// message, separated by tabs) and a closing line with the counts; for a report without either, the check's
// success message alone. An empty provider code is the first problem, as the check finds it first. True
// when there was a problem (warnings alone do not count).
bool WriteAllProblems(const TEUSM& report, const std::function<void(const std::string&)>& writeLine);
