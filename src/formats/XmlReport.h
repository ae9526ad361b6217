// The report and its records as the XML report file holds them, as text in memory.
#pragma once

#include <string>
#include <vector>

class TEUSM;
class TItemM;

// The report's XML file as a save writes it (version, encoding, every record), on an XML document of its
// own, so that it can run on any thread over a copy of the report.
std::string ReportFileBytes(const TEUSM& report);
// The same written straight from the document's buffer into the file, replacing it whole (as
// platform::WriteFileAtomically does); throws platform::FileError.
void WriteReportFile(const TEUSM& report, const std::string& path);
// One record with everything beneath it as the element that the file holds for it (in UTF-8): two records
// save alike exactly when their texts are equal.
std::string RecordXml(const TItemM& record);

// The load's messages with its problems first and the lines that only tell its progress (the file opened,
// each element read) after them, each group in its own order, for a reader who looks for what went wrong.
void ProblemsFirst(std::vector<std::string>& messages);
