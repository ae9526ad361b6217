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

// The report document. Every change to the report goes through it, so that it alone knows whether the
// report holds changes that no save has written yet: the doctor and header operations below mark the
// report changed, and so do a load with problems and an import; NewReport and a load without problems
// leave it saved, and MarkSaved records a save. OnChange hears of every change, OnSaved of every return
// to the saved state.
class TEuSzolgM {
public:
    TEuSzolgM();
    ~TEuSzolgM();
    TEuSzolgM(const TEuSzolgM&) = delete;
    TEuSzolgM& operator=(const TEuSzolgM&) = delete;

    // Replaces the provider record and its whole tree with a new, empty one; the report is saved.
    void NewReport();
    // Reads the XML report file into the current provider record; 0 when there was no problem. The
    // saved state is left as it is (LoadReport sets it for the load command).
    int LoadFromXML(XmlDocument& xmlDoc, const std::string& fileName, TStrings& messages);
    // Writes the report as an XML file; the outcome is reported to the user unless `quiet`
    // (errors are always reported). True when the file was written. The saved state is left as it is:
    // not every written copy is the report's file (MarkSaved is the caller's).
    bool SaveToXML(XmlDocument& xmlDoc, const std::string& fileName, bool quiet);
    // Has the status listing window filled from the record tree, and shows it.
    void ShowStatusListing();
    // Imports the older fixed-column text report into a new report; 0 when there was no problem. Once
    // the open report has been replaced, it stands changed: an import is never what a report file holds.
    // -1 when the file cannot be read, NothingToRead when it holds nothing; the report is then untouched.
    int ImportOlderReport(const std::string& fileName, TStrings& messages);
    // The load command's reading of a chosen file: a new report read as ReportKindOf says, with
    // LoadFromXML or the older import. Only a regular file of at most platform::MaxInputFileSize bytes
    // is read. When the file cannot be read at all (or a limit stops the read before it starts), one
    // message is appended, the open report is left untouched and the result is -1; the same with the
    // result NothingToRead when the file holds neither a header line nor a record. Otherwise the open
    // report is replaced, `replaced` (when given) runs at once, and the result is that of the reader.
    // `kindRead`, when given, receives how the file was read. Only a report read whole from its own XML
    // file is saved afterwards; one read with problems, or imported, stands changed.
    int LoadReport(XmlDocument& xmlDoc, const std::string& fileName, TStrings& messages,
                   const std::function<void()>& replaced = {}, ReportKind* kindRead = nullptr);

    // The provider record. The readers fill it and the doctor window edits its doctors in place; every
    // other change goes through the operations below.
    TEUSM& Szolgaltato() const { return *Szolgaltato_; }

    // ---- Changes to the report; each marks it changed ----

    // Appends the doctor to the report and takes it over; the index of the new doctor.
    int AddOrvos(std::unique_ptr<TORVM> doctor);
    // Puts `doctor` in place of `original`, which is destroyed; 0. Refused (-1, with the list's message)
    // when the report does not hold `original`: the report is unchanged and `doctor` stays with the caller.
    int ReplaceOrvos(const TORVM* original, std::unique_ptr<TORVM>&& doctor);
    // Deletes the doctor; 0. Refused (-1, with the list's message) when the report does not hold it.
    int RemoveOrvos(const TORVM* doctor);
    // A doctor of the report was edited in place (the doctor window after a failed check works on the
    // report's own record); 0, or -1 when the report does not hold that doctor.
    int OrvosEdited(const TORVM& doctor);
    // Store the header: the provider's UKA code (cut to its capacity) and the report's period. Storing
    // the value the report holds already is no change.
    void StoreUKAKod(std::string_view code);
    void StoreIdoszak(TDateTime period);

    // ---- The unsaved state ----

    // The report holds changes that no save has written yet.
    bool IsModified() const { return modified_; }
    // The report as it stands has been written to its file.
    void MarkSaved();
    // The report stands changed although nothing in it changed: it was read from somewhere other than its
    // own file (a recovery copy).
    void MarkUnsaved() { MarkChanged(); }
    // Runs after every change that leaves the report changed (also when it was changed already), once the
    // change is complete.
    std::function<void()> OnChange;
    // Runs whenever the report becomes what its file holds, or a new empty one: after a save, a new
    // report, and so after a load without problems.
    std::function<void()> OnSaved;

    // The status listing window, installed by the desktop program: fills itself with the provider's
    // status listing (its WriteStatus lines) and shows it.
    std::function<void(const TEUSM& provider)> ListingWindow;

private:
    // LoadFromXML over the whole content of the file, read once by the caller, so that what was checked
    // is what is parsed. `startTagsChecked`: the caller found no start tag of more attributes than the
    // format allows, and the parse need not look again.
    int ReadXmlReport(XmlDocument& xmlDoc, const std::string& fileName, std::string bytes, TStrings& messages,
                      bool startTagsChecked = false);
    // The older import over the file's content (ImportOlderReportText); a report it replaced stands
    // changed afterwards, also when the import is stopped by an exception.
    int ImportOlderText(std::string_view bytes, TStrings& messages, const std::function<void()>& replaced);
    // Marks the report changed and tells OnChange.
    void MarkChanged();

    std::unique_ptr<TEUSM> Szolgaltato_;
    bool modified_ = false;
};
