// The open report's life in one object: the document that holds the report, the file the report belongs
// to, and the history of its changes, from which its saved state follows. The main window shows this state
// (the file label, the undo buttons); commands, the recovery copy and tests ask this object, never a widget.
//
// Every change to the report is one step on the history (Qt's undo stack): a doctor added, changed or
// deleted, a doctor edited in place by the check's doctor window, the header stored, the next-month step.
// A change that changes nothing is no step. The report is unsaved exactly when the history stands
// elsewhere than where the last save left it; a new report, a load and an import start a new history.
//
// While a report has a file, this object also keeps what the file held at the last read or write (its
// fingerprint), watches the file for changes by others, and holds the lock file beside it that tells other
// programs who has the report open.
#pragma once

#include <QFileSystemWatcher>
#include <QObject>
#include <QUndoStack>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/FileFingerprint.h"
#include "model/EuSzolgM.h"
#include "platform/DateTime.h"
#include "platform/ReportLock.h"
#include "platform/Text.h"
#include "platform/XmlDocument.h"

class TORVM;

namespace nextmonth {
struct Plan;
}

// Paths as the file commands take them (on Windows either separator).
namespace reportfile {
// The file's name without its folder.
std::string NameOf(const std::string& path);
// The folder of the path, ending with its separator (empty for a bare name).
std::string FolderOf(const std::string& path);
// The extension of the file's name from its last dot, upper-cased; empty without a dot.
std::string UpperExtension(const std::string& path);
} // namespace reportfile

class TOpenReport : public QObject {
    Q_OBJECT

public:
    explicit TOpenReport(QObject* parent = nullptr);
    ~TOpenReport() override;

    TEuSzolgM& Document() { return document_; }
    const TEuSzolgM& Document() const { return document_; }
    TEUSM& Report() const { return document_.Szolgaltato(); }
    // The XML document object the file operations use.
    XmlDocument& Xml() { return xml_; }
    QUndoStack& History() { return history_; }

    // ---- The file ----

    // The full path of the report's file; empty when it has none (a new report, one rolled over to the
    // next month, or one restored without its file).
    const std::string& FilePath() const { return path_; }
    // What the file label shows: the name without its folder, and as its hint the full path ("-" for both
    // when there is no file).
    std::string FileCaption() const;
    std::string FileHint() const;
    // The file's name was, at the last load or save as, the default name of the report's code and period.
    bool DefaultNameInUse() const { return defaultNameInUse_; }
    void SetFile(const std::string& path, bool defaultNameInUse);
    // The file as the label showed it (a recovery record): "-" for none.
    void SetFileFromLabel(const std::string& hint, bool defaultNameInUse);
    void ClearFile() { SetFile({}, false); }

    // ---- The file on the disk, and other programs ----

    // What the report's file held when this program last read or wrote it (none when the report has no
    // file, or was never read from or written to it).
    const TFileFingerprint& Fingerprint() const { return fingerprint_; }
    void SetFingerprint(TFileFingerprint fingerprint);
    // How the report's file stands against that (CheckFile); nothing without a fingerprint of it.
    std::optional<TFileCheck> CheckOwnFile(bool whole, TFileFingerprint* now = nullptr) const;
    // The path names the report's file (also through another spelling or a link).
    bool IsOwnFile(const std::string& path) const;
    // The file was opened only for reading (another program had it open): a save never goes over it.
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool readOnly);
    // The lock file beside the report's file, held while the report is open from it: taken for an XML
    // file (the only kind a save writes over) unless the file is open only for reading, over a lock the
    // user chose to override (`overriding`). False when no lock could be taken. Let go of when the report
    // gets another file or none, and when this object ends.
    bool HoldLock(const std::optional<platform::LockHolder>& overriding = std::nullopt);
    void ReleaseLock();
    bool HoldsLock() const { return !lockedPath_.empty(); }
    // What the lock beside `path` says about this program.
    static platform::LockState LockOf(const std::string& path);

    // ---- The saved state ----

    // The report holds changes that no save has written.
    bool IsModified() const { return !history_.isClean(); }
    // The header would change if these values were stored (the code compared as stored, cut to its
    // capacity; no period: the period stays).
    bool HeaderDiffers(std::string_view code, std::optional<TDateTime> period) const;
    // The report as it stands is what its file holds.
    void MarkSaved();
    // No point of the history is what a file holds (a report read with problems, imported, or restored
    // from a recovery copy): the report stays unsaved whatever is undone.
    void MarkUnsaved();

    // ---- The report replaced (each starts a new history) ----

    // A new, empty report without a file.
    void NewReport();
    // Reads a chosen file as the load command does (TEuSzolgM::LoadReport). The file and the history
    // follow what was read: a report read whole from its own XML file is saved and has that file; one read
    // with problems or imported is unsaved with that file; what a read left part of the way (an import
    // stopped, an XML file that does not parse to its end) is unsaved without a file (saving it asks for a
    // name); a file not read leaves everything as it was.
    ReadOutcome Load(const std::string& path, TStrings& messages);
    // Writes the report to the file (TEuSzolgM::SaveToXML, which tells the user). The file and the saved
    // state are the caller's to set: not every written copy is the report's file. A write over the report's
    // own file renews its fingerprint before the user is told; the fingerprint of a write to another file
    // becomes the report's when that file becomes the report's (SetFile).
    SaveOutcome Save(const std::string& path, bool quiet);

    // ---- Changes, each one step of the history ----

    void AddDoctor(std::unique_ptr<TORVM> doctor);
    // `changed`, a changed copy of `original`, takes its place; nothing when it saves alike (true when
    // it took the place).
    bool ReplaceDoctor(const TORVM* original, std::unique_ptr<TORVM> changed);
    void RemoveDoctor(const TORVM* doctor);
    // The doctor of the report was edited in place (the check's and the problem list's doctor window);
    // `before` is its copy from before the editing. Nothing when the doctor saves as before.
    void DoctorEdited(const TORVM& doctor, std::unique_ptr<TORVM> before);
    // The doctor edited in place goes back to `before` without a step: the user gave the editing up.
    void DoctorEditingDropped(TORVM& doctor, std::unique_ptr<TORVM> before);
    // The header: the UKA code (cut to its capacity) and, when given, the period. True when it changed.
    bool StoreHeader(std::string_view code, std::optional<TDateTime> period);
    // Rolls the report over as the plan says (made for the report as it stands). False, and nothing
    // changed, when the plan no longer fits the report.
    bool RollOver(const nextmonth::Plan& plan);

    // A name for a doctor in the history's texts: its name, else its code.
    static std::string DoctorLabel(const TORVM& doctor);

signals:
    // The provider record was replaced with its whole tree (new, load, import): every reference into the
    // old one is dead. Emitted as soon as it happens, before the reading goes on.
    void Replaced();
    // A step was done, undone or redone (or an editing given up). `shown` is the doctor the step is about,
    // as it now stands in the report (none when the step's doctor is not in the report now, or the step is
    // about no doctor); `header` tells that the header changed.
    void Changed(const TORVM* shown, bool header);
    // The report became saved or unsaved.
    void ModifiedChanged(bool modified);
    void FileChanged();
    // A new report, or one read from a file, stands opened with its file and saved state set.
    void Opened();
    // The file system tells that the report's file changed, was replaced or removed (by anyone, this
    // program too: compare with the fingerprint).
    void FileTouched();
    void ReadOnlyChanged();

private:
    void Push(class TReportStep* step);
    // An empty history, without telling anyone: the report it belonged to has gone.
    void StartHistory();
    void TellModified();
    void WatchFile();

    TEuSzolgM document_;
    XmlDocument xml_;
    QUndoStack history_;
    std::string path_;
    bool defaultNameInUse_ = false;
    bool modified_ = false; // as last told by ModifiedChanged
    int shownIndex_ = 0;    // the history's index as last told by Changed
    bool clearing_ = false;

    TFileFingerprint fingerprint_;
    TFileFingerprint lastWrite_; // of the last file written
    bool readOnly_ = false;
    std::string lockedPath_; // the file whose lock this program holds
    platform::LockHolder lockHolder_;
    QFileSystemWatcher watcher_;
};
