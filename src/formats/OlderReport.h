// The import of the older fixed-column text report, over lines already read from the file.
#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include "platform/Text.h"

class TEuSzolgM;

// Starts a new report in the document and fills it from the raw Windows-1250 lines in three passes:
// the header and the doctors, then exams and relationships, then the prescription rights. Returns the
// number of problems, each of which appended one line to `messages`. TEuSzolgM::ImportOlderReport reads
// the file and hands its lines here. Lines that would make more than MaxReportRecords records give one
// message and -1 before anything is touched. `replaced`, when given, runs as soon as the open report has
// been replaced by the new one.
int ImportOlderReportLines(TEuSzolgM& document, const std::vector<std::string_view>& lines,
                           TStrings& messages, const std::function<void()>& replaced = {});
