// The report document: owns the provider record of the open report and carries out the document-level
// commands new, load, save, import and show listing.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "model/EUSM.h"
#include "platform/Text.h"

class XmlDocument;

// The most records (provider, doctors, exams, relationships, units, legal statuses, rights) a report may
// hold: far above the largest real provider (a report of 5,000 doctors with every kind of record holds
// about 200,000). A file that would make more is not read.
constexpr std::size_t MaxReportRecords = 500000;
// The message of a read stopped by that limit.
std::string TooManyRecordsMessage();

// How a report file is read, decided by its name and content: a name ending in ".XML" (any case), or a
// first character other than a blank (after an optional byte-order mark) that is "<", is an XML report;
// anything else is an older text report, none of whose lines starts with "<".
enum class ReportKind { Xml, Older };
ReportKind ReportKindOf(const std::string& fileName, std::string_view content);

class TEuSzolgM {
public:
    TEuSzolgM();
    ~TEuSzolgM();
    TEuSzolgM(const TEuSzolgM&) = delete;
    TEuSzolgM& operator=(const TEuSzolgM&) = delete;

    // Replaces the provider record and its whole tree with a new, empty one.
    void NewReport();
    // Reads the XML report file into the current provider record; 0 when there was no problem.
    int LoadFromXML(XmlDocument& xmlDoc, const std::string& fileName, TStrings& messages);
    // Writes the report as an XML file; the outcome is reported to the user unless `quiet`
    // (errors are always reported). True when the file was written.
    bool SaveToXML(XmlDocument& xmlDoc, const std::string& fileName, bool quiet);
    // Has the status listing window filled from the record tree, and shows it.
    void ShowStatusListing();
    // Imports the older fixed-column text report into a new report; 0 when there was no problem.
    int ImportOlderReport(const std::string& fileName, TStrings& messages);
    // The load command's reading of a chosen file: a new report read as ReportKindOf says, with
    // LoadFromXML or the older import. Only a regular file of at most platform::MaxInputFileSize bytes
    // is read. When the file cannot be read at all (or a limit stops the read before it starts), one
    // message is appended, the open report is left untouched and the result is -1. Otherwise the open
    // report is replaced, `replaced` (when given) runs at once, and the result is that of the reader.
    // `kindRead`, when given, receives how the file was read.
    int LoadReport(XmlDocument& xmlDoc, const std::string& fileName, TStrings& messages,
                   const std::function<void()>& replaced = {}, ReportKind* kindRead = nullptr);

    TEUSM& Szolgaltato() const { return *Szolgaltato_; }

    // The report holds changes that no save has written yet: set by the commands that change it (and by
    // an import or a load with problems), cleared by a save, a load without problems and NewReport.
    bool Modified = false;

    // The status listing window, installed by the desktop program: fills itself with the provider's
    // status listing (its WriteStatus lines) and shows it.
    std::function<void(const TEUSM& provider)> ListingWindow;

private:
    // LoadFromXML over the file's bytes when the caller has read them already (`bytes` not empty), so
    // that what was checked is what is parsed and the file is read once.
    int ReadXmlReport(XmlDocument& xmlDoc, const std::string& fileName, std::string bytes,
                      TStrings& messages);

    std::unique_ptr<TEUSM> Szolgaltato_;
};
