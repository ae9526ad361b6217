// The recovery copy of unsaved work. While the report holds changes that no save has written, a copy of
// the whole report in the program's own XML format stands in the user's data folder, beside a small record
// of the report's file and the moment of the copy. A save, a new report, a load without problems and a
// normal close remove it; a run that stops otherwise (killed, crashed, the machine off) leaves it, and the
// next start offers it.
//
// The folder holds one copy per running program: masolat-<start>-<process>.xml, its record (.json) and a
// lock (.lock, a QLockFile held while the program runs), so two programs at once never take or remove each
// other's copy, and a copy whose program still runs is never offered. Copies the user declined are kept
// aside in felretett/ under their date, the newest few of them. A copy restored and then given up (a
// question that follows answered Nem) is set aside too, never removed.
//
// The folder holds the doctors' data: it is the user's own, only the user may enter it (POSIX: 0700), and
// only regular files of the user are read or written there, never through a link or waiting on a pipe;
// anything else is skipped and said once. A lock that cannot be read was left by a crash.
//
// Besides the report, a copy holds what is typed but not yet confirmed: the header's typed values and the
// doctor window's edits.
//
// A copy is made after a short quiet period following a change, and at the latest a few seconds after the
// first change not yet copied, so a stream of changes is copied every few seconds: the report is cloned on
// the event loop's thread a few hundred doctors a turn (a change in between starts the clone over) and
// written by a worker thread of its own through the atomic writer, so the window never waits for the file.
// The clone, once written (or given up), is freed on the event loop's thread again a few hundred doctors a
// turn: freed at once, by the worker or by the window, a report of thousands of doctors holds the window
// for tens of milliseconds (the window's own allocations wait for the memory the worker gives back).
#pragma once

#include <QDateTime>
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "app/FileFingerprint.h"
#include "platform/DateTime.h"

class QLockFile;
class TEUSM;
class TORVM;
class TOpenReport;
class TfrmMain;

// What a copy stands for besides the report itself: the file label when the copy was made, so that a
// restored report is saved where the user meant it to go, and the moment of the copy.
struct TRecoveryRecord {
    std::string FileCaption = "-";
    std::string FileHint = "-";
    bool DefaultNameInUse = false;
    QDateTime Moment; // UTC
    // What the report's file held when the report was last read from it or written to it: a restored copy
    // whose file holds something else now goes back without the file.
    TFileFingerprint File;
};

// What is typed but not yet in the report: the header's values where they differ, and the doctor window's
// doctor with its typed edits, in the place of the report's doctor it stands for (none: a new doctor).
struct TPendingEdits {
    std::optional<std::string> Code;
    std::optional<TDateTime> Period;
    const TORVM* Replaces = nullptr;
    std::shared_ptr<const TORVM> Doctor;

    bool Any() const { return Code || Period || Doctor; }
};

// A copy left by a run that is no longer running.
struct TLeftCopy {
    std::string Id;       // the copy's name without extension
    std::string CopyPath; // the report
    TRecoveryRecord Record;
};

// Milliseconds from a change to its copy: after QuietMs without a further change, and at the latest
// LatestMs after the first change not yet copied. Tests set both to 0 and call Flush.
struct TRecoveryTiming {
    int QuietMs = 2000;
    int LatestMs = 8000;
};

class TRecovery : public QObject {
    Q_OBJECT

public:
    using Timing = TRecoveryTiming;
    // How many declined copies felretett/ keeps.
    static constexpr int KeptAside = 5;

    // The copies' folder in the user's data folder (Qt's application data location).
    static std::string DefaultFolder();

    explicit TRecovery(std::string folder, Timing timing = {});
    // Waits for the copy or removal under way, then lets go of this run's lock: a copy still there is
    // from then on one left by a run that did not close normally.
    ~TRecovery() override;
    TRecovery(const TRecovery&) = delete;
    TRecovery& operator=(const TRecovery&) = delete;

    const std::string& Folder() const { return folder_; }

    // ---- At start ----

    // The copies left by runs that are no longer running, the newest first. From here on this program
    // holds their locks, so no other program offers them too, until Adopt, SetAside or ReleaseLeftCopies.
    std::vector<TLeftCopy> TakeLeftCopies();
    // This run goes on with the left copy as its own: its next copy replaces it, a save removes it.
    void Adopt(const TLeftCopy& copy);
    // Moves the copy into felretett/ under its date; only the newest KeptAside copies stay there. Where
    // felretett/ cannot be used, the copy is kept aside in the folder itself under its date
    // (felretett-<date>.xml), which no start offers, and the reason is told once. False when it could not
    // be moved: it stays where it was, to be offered again at a later start. `movedTo` gets its new path.
    bool SetAside(const TLeftCopy& copy, std::string* movedTo = nullptr);
    // Lets go of the left copies neither adopted nor set aside: they stay for a later start.
    void ReleaseLeftCopies();
    // The question that offers a left copy.
    static std::string OfferText(const TLeftCopy& copy);

    // ---- While the program runs ----

    // Follows the open report: each change schedules a copy, each return to the saved state removes it.
    // `record` gives the file label at the moment of a copy, `pending` what is typed but not yet in the
    // report (a copy is made for it as for a change). Unwatch before the report goes.
    void Watch(TOpenReport& report, std::function<TRecoveryRecord()> record,
               std::function<TPendingEdits()> pending = {});
    void Unwatch();
    // The report changed: a copy is made once the changes pause.
    void ReportChanged();
    // The report is saved, new, or closed normally: this run's copy goes (a restored report given up
    // without a save is set aside instead).
    void Discard();
    // This run goes on with a restored copy that no save has written yet.
    bool Recovered() const { return recovered_; }
    // Told once when a copy cannot be written (again after a copy that could), for the message list.
    std::function<void(const std::string& note)> OnNote;

    // A copy or removal is scheduled or under way (or its outcome not yet told, or its clone not yet freed).
    bool Pending();
    // The snapshot for a copy is being taken, a part of the report each turn of the event loop.
    bool TakingSnapshot() const { return snapshot_ != nullptr; }
    // The doctors the snapshot under way holds so far.
    int SnapshotDoctors() const { return snapshot_ ? snapshotNext_ : 0; }
    // Makes a scheduled copy now and waits until every copy and removal asked for is done (tests).
    void Flush();
    // This run's copy and record (empty until this run has a copy of its own or adopted one).
    std::string CopyPath() const;
    std::string RecordPath() const;

private:
    struct Job {
        bool Remove = false;
        std::unique_ptr<TEUSM> Report; // a copy: what to write
        std::string RecordBytes;
        std::string CopyPath, RecordPath;
    };

    void MakeCopy();
    // The report holds changes not saved, or edits typed into the windows.
    bool Unsaved() const;
    // The typed edits into the snapshot of the report.
    void ApplyPending(TEUSM& snapshot) const;
    // Said once a run for each thing (`key`), through OnNote.
    void NoteOnce(const std::string& key, const std::string& text);
    // The copy and its record moved aside; the new path of the copy, or empty.
    std::string MoveAside(const std::string& copyPath, const std::string& recordPath,
                          const QDateTime& moment);
    // A restored report given up: its copy is set aside; this run's next copy starts anew.
    void SetOwnAside();
    void WaitIdle();
    void SnapshotStep();
    void AbortSnapshot();
    // Frees the clone a part at a time (FreeStep), on this thread.
    void Dispose(std::unique_ptr<TEUSM> clone);
    void FreeStep();
    bool EnsureSlot();
    void Queue(Job job);
    void Work();
    void DeliverOutcomes();
    std::string PathOf(const std::string& id, const char* extension) const;

    std::string folder_;
    Timing timing_;
    QTimer timer_;
    QElapsedTimer firstChange_; // the first change not yet copied
    TOpenReport* report_ = nullptr;
    std::function<TRecoveryRecord()> record_;
    std::function<TPendingEdits()> pending_;
    bool recovered_ = false;
    bool replacing_ = false;
    std::set<std::string> notedOnce_;

    // The snapshot of the report for the next copy, taken DoctorsPerStep doctors a turn of the event loop
    // so that no turn takes long, whatever the size of the report.
    static constexpr int DoctorsPerStep = 250;
    std::unique_ptr<TEUSM> snapshot_;
    int snapshotNext_ = 0;
    TRecoveryRecord snapshotRecord_;
    QTimer step_;
    // Clones written or given up, freed DoctorsPerStep doctors a turn.
    std::vector<std::unique_ptr<TEUSM>> dying_;
    QTimer freeStep_;

    std::string id_; // this run's copy, once it has one
    std::unique_ptr<QLockFile> lock_;
    std::map<std::string, std::unique_ptr<QLockFile>> leftLocks_; // left copies taken at start
    bool noted_ = false;

    // Shared with the worker.
    std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::deque<Job> jobs_;
    bool busy_ = false, stopping_ = false;
    std::vector<std::string> outcomes_; // of the copies and removals done, in order: "" or the failure
    std::vector<std::unique_ptr<TEUSM>> written_; // clones the worker is done with, for this thread to free
    std::thread worker_;
};

// Follows the main window's open report (created on its first activation) and puts the notes of copies that
// cannot be written into its message list.
void WatchReport(TfrmMain& main, TRecovery& recovery);

// At program start, before anything else: offers each left copy, the newest first, with the question of
// TRecovery::OfferText. Igen opens it as an unsaved report under its own file label; Nem sets it aside.
void OfferLeftCopies(TfrmMain& main, TRecovery& recovery);
