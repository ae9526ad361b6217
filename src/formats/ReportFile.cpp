// The load command's reading of a chosen file: which reader a file takes, and the limits checked before
// the open report is given up.
#include <exception>
#include <string>

#include "formats/OlderReport.h"
#include "formats/XmlValueForms.h"
#include "model/EuSzolgM.h"
#include "platform/TextFile.h"
#include "platform/xml/StartTagScan.h"

ReportKind ReportKindOf(const std::string& fileName, std::string_view content) {
    if (fileName.size() >= 4) {
        std::string ext = fileName.substr(fileName.size() - 4);
        for (char& c : ext)
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (ext == ".XML") return ReportKind::Xml;
    }
    // UTF-16 with its byte-order mark: one code unit per character.
    std::size_t step = 1, low = 0;
    if (content.starts_with("\xEF\xBB\xBF")) {
        content.remove_prefix(3);
    } else if (content.starts_with("\xFF\xFE")) {
        content.remove_prefix(2);
        step = 2;
    } else if (content.starts_with("\xFE\xFF")) {
        content.remove_prefix(2);
        step = 2;
        low = 1;
    }
    for (std::size_t i = 0; i + step <= content.size(); i += step) {
        const char c = content[i + low];
        if (step == 2 && content[i + 1 - low] != '\0') return ReportKind::Older;
        if (static_cast<unsigned char>(c) <= 32) continue;
        return c == '<' ? ReportKind::Xml : ReportKind::Older;
    }
    return ReportKind::Older;
}

namespace {

// The records an XML text can make, counted before it is parsed: one for every element except the
// containers that group a doctor's exams (the "szakvizsga" children of the document element's children),
// which are none. So a report within the limit reads whatever records it holds. An element the reader
// passes over (a child of an exam) counts all the same: the bound only has to be high.
std::size_t RecordElements(const platform::xml::ElementCount& count) {
    return count.elements - count.named;
}

// The containers make no record, but each is an element the parse builds: a report holds one per doctor at
// most, so all elements together stay below twice the records a report may hold.
constexpr std::size_t MaxReportElements = 2 * MaxReportRecords;

std::string TooManyElementsMessage() {
    return "A fájl nem olvasható be: több mint " + std::to_string(MaxReportElements) +
           " XML elemet tartalmaz, ami messze meghaladja bármely valódi szolgáltató jelentését. A megnyitott "
           "jelentés változatlan maradt.";
}

} // namespace

ReadOutcome TEuSzolgM::LoadReport(XmlDocument& xmlDoc, const std::string& fileName, TStrings& messages,
                                  const std::function<void()>& replaced,
                                  const std::function<void(std::string_view bytes)>& read) {
    ReadOutcome outcome;
    const auto cannotRead = [&](const char* reason) {
        const char* what = ReportKindOf(fileName, {}) == ReportKind::Xml ? " nevű XML file" : " nevű file";
        messages.push_back("Hiba történt a " + fileName + what + " betöltése közben : " + reason);
    };
    std::string bytes;
    try {
        bytes = platform::ReadFileBytes(fileName);
    } catch (const std::exception& e) {
        outcome.Kind = ReportKindOf(fileName, {});
        cannotRead(e.what());
        return outcome;
    }
    if (read) read(bytes);
    outcome.Kind = ReportKindOf(fileName, bytes);
    if (HoldsNoReport(bytes)) {
        cannotRead(NoReportReason);
        outcome.Status = ReadStatus::Nothing;
        return outcome;
    }
    if (outcome.Kind == ReportKind::Xml) {
        const platform::xml::ElementCount count =
            platform::xml::CountElements(bytes, "szakvizsga", 3, xmlforms::MostAttributes);
        if (RecordElements(count) > MaxReportRecords || count.elements > MaxReportElements) {
            messages.push_back(RecordElements(count) > MaxReportRecords ? TooManyRecordsMessage()
                                                                        : TooManyElementsMessage());
            return outcome;
        }
        NewReport();
        outcome.Replaced = true;
        if (replaced) replaced();
        bool parsed = false;
        // A crowded start tag is refused by the parse, as on every read.
        const int result =
            ReadXmlReport(xmlDoc, fileName, std::move(bytes), messages, &parsed, !count.crowded);
        outcome.Status = !parsed       ? ReadStatus::Unreadable
                         : result != 0 ? ReadStatus::Problems
                                       : ReadStatus::Clean;
        outcome.Problems = result;
        return outcome;
    }
    bool replacedReport = false;
    try {
        const int result = ImportOlderText(bytes, messages, replaced, replacedReport);
        outcome.Replaced = replacedReport;
        outcome.Status = result == 0 ? ReadStatus::Clean : ReadStatus::Problems;
        outcome.Problems = result;
    } catch (const std::exception& e) {
        // Only running out of memory gets here; the report stays as far as it was built.
        cannotRead(e.what());
        outcome.Replaced = replacedReport;
        outcome.Status = replacedReport ? ReadStatus::Stopped : ReadStatus::Unreadable;
    }
    return outcome;
}
