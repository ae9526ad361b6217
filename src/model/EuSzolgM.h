// The report document: owns the provider record of the open report and carries out the document-level
// commands new, load, save, import and show listing.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "model/EUSM.h"
#include "platform/Text.h"

class XmlDocument;

// The most records (provider, doctors, exams, relationships, units, legal statuses, rights) a report may
// hold: far above the largest real provider (a report of 5,000 doctors with every kind of record holds
// about 200,000). A file that would make more is not read.
constexpr std::size_t MaxReportRecords = 500000;
// The message of a read stopped by that limit.
std::string TooManyRecordsMessage();

// The result of LoadReport and ImportOlderReport for a file that holds no header line and no record
// (empty, or only blanks, line ends or NUL bytes): one message says so, and the open report stays.
constexpr int NothingToRead = -2;

// How a report file is read, decided by its name and content: a name ending in ".XML" (any case), or a
// first character other than a blank (after an optional byte-order mark) that is "<", is an XML report;
// anything else is an older text report, none of whose lines starts with "<".
enum class ReportKind { Xml, Older };
ReportKind ReportKindOf(const std::string& fileName, std::string_view content);

// How the reading of a report file ended.
enum class ReadStatus {
    Clean,      // read whole, without a problem
    Problems,   // read, with the problems the messages name (fields given their fallbacks)
    Stopped,    // imported part of the way: an error (out of memory) ended the import of an older report, and
                // the report holds what it had built
    Unreadable, // not read: the open report is untouched, or an XML file its parse refused left an empty one
    Nothing,    // the file holds no header line and no record: the open report is untouched
};

// The outcome of a read: its status, whether the open report was replaced (a new report read into, also
// when the reading ended early), how the file was read, and the reader's count of problems (the result of
// LoadFromXML or ImportOlderReport).
struct ReadOutcome {
    ReadStatus Status = ReadStatus::Unreadable;
    bool Replaced = false;
    ReportKind Kind = ReportKind::Older;
    int Problems = 0;
};

// The outcome of a save: written, or the reason why not (the system's or the writer's text).
struct SaveOutcome {
    bool Written = false;
    std::string Reason;
};
// The error dialog's text of a save that failed.
std::string SaveErrorText(const std::string& fileName, const std::string& reason);

// The report document: owns the provider record of the open report and carries out the document-level
// operations new, load, save, import and show listing. It keeps no history and no saved state of its own:
// the desktop program keeps them beside it (its undo stack), zuv-cli needs none.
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
    // Writes the report as an XML file; the outcome is reported to the user unless `quiet` (errors are
    // always reported), and returned. `written` (when given) sees the file's bytes once they are written,
    // before the user is told.
    SaveOutcome SaveToXML(XmlDocument& xmlDoc, const std::string& fileName, bool quiet,
                          const std::function<void(std::string_view bytes)>& written = {});
    // Has the status listing window filled from the record tree, and shows it.
    void ShowStatusListing();
    // Imports the older fixed-column text report into a new report; 0 when there was no problem. -1 when
    // the file cannot be read (or the import stopped part of the way), NothingToRead when it holds
    // nothing; the report is then untouched unless the import had begun.
    int ImportOlderReport(const std::string& fileName, TStrings& messages);
    // The load command's reading of a chosen file: a new report read as ReportKindOf says, with
    // LoadFromXML or the older import. Only a regular file of at most platform::MaxInputFileSize bytes
    // is read. When the file cannot be read at all (or a limit stops the read before it starts), one
    // message is appended and the open report is left untouched (Unreadable); the same when the file holds
    // neither a header line nor a record (Nothing). Otherwise the open report is replaced, `replaced`
    // (when given) runs at once, and the outcome tells how far the reading went. `read` (when given) sees
    // the file's whole content, as read, before anything is made of it.
    ReadOutcome LoadReport(XmlDocument& xmlDoc, const std::string& fileName, TStrings& messages,
                           const std::function<void()>& replaced = {},
                           const std::function<void(std::string_view bytes)>& read = {});

    // The provider record. The readers fill it and the doctor window edits its doctors in place.
    TEUSM& Szolgaltato() const { return *Szolgaltato_; }

    // ---- Changes to the report's doctors and header (the undoable steps of the desktop program) ----

    // Puts the doctor at the index (0 to the number of doctors) and takes it over; -1, and the doctor stays
    // with the caller, when the index is out of range.
    int InsertOrvos(int index, std::unique_ptr<TORVM>& doctor);
    // Takes the doctor at the index out of the report and hands it over (none when out of range).
    std::unique_ptr<TORVM> TakeOrvos(int index);
    // Exchanges the doctor at the index with the caller's; -1 when out of range.
    int ExchangeOrvos(int index, std::unique_ptr<TORVM>& doctor);
    // Store the header: the provider's UKA code (cut to its capacity) and the report's period. True when
    // the report changed (storing the value it holds already is no change).
    bool StoreUKAKod(std::string_view code);
    bool StoreIdoszak(TDateTime period);

    // The status listing window, installed by the desktop program: fills itself with the provider's
    // status listing (its WriteStatus lines) and shows it.
    std::function<void(const TEUSM& provider)> ListingWindow;

private:
    // LoadFromXML over the whole content of the file, read once by the caller, so that what was checked
    // is what is parsed. `parsed` tells whether the parse took the file (so the report holds what it read).
    // `startTagsChecked`: the caller found no start tag of more attributes than the format allows, and the
    // parse need not look again.
    int ReadXmlReport(XmlDocument& xmlDoc, const std::string& fileName, std::string bytes, TStrings& messages,
                      bool* parsed = nullptr, bool startTagsChecked = false);
    // The older import over the file's content (ImportOlderReportText); `replacedReport` tells whether it
    // got as far as replacing the open report, also when it is stopped by an exception.
    int ImportOlderText(std::string_view bytes, TStrings& messages, const std::function<void()>& replaced,
                        bool& replacedReport);

    std::unique_ptr<TEUSM> Szolgaltato_;
};
