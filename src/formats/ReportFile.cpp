// The load command's reading of a chosen file: which reader a file takes, and the limits checked before
// the open report is given up.
#include <exception>

#include "formats/OlderReport.h"
#include "model/EuSzolgM.h"
#include "platform/TextFile.h"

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

// The start tags of an XML text: every element is one record at most, so this bounds the records a load
// makes. A "<" in a comment or a processing instruction may count too; the bound only has to be high.
std::size_t StartTags(std::string_view xml) {
    std::size_t tags = 0;
    for (std::size_t at = xml.find('<'); at != std::string_view::npos && at + 1 < xml.size();
         at = xml.find('<', at + 1)) {
        const auto next = static_cast<unsigned char>(xml[at + 1]);
        tags += next != '/' && next != '?' && next != '!';
    }
    return tags;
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
        if (StartTags(bytes) > MaxReportRecords) {
            messages.push_back(TooManyRecordsMessage());
            return outcome;
        }
        NewReport();
        outcome.Replaced = true;
        if (replaced) replaced();
        bool parsed = false;
        const int result = ReadXmlReport(xmlDoc, fileName, std::move(bytes), messages, &parsed);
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
