// The main window: the report header, the doctor grid, the current file and the program version, and the
// buttons of every command. It owns the open report (the document with its file and history) and shows it.
#pragma once

#include <QDateTime>
#include <QMainWindow>
#include <QString>

#include <memory>
#include <vector>

#include "app/FileFingerprint.h"
#include "app/OpenReport.h"
#include "app/SgColumnManager.h"
#include "gui/LayoutScale.h"
#include "model/EuSzolgM.h"
#include "platform/Dialogs.h"
#include "platform/Text.h"

class QDateTimeEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class TDoctorGrid;
class TORVM;
class TRecovery;
class TUserSettings;
class TfrmAbout;
class TfrmInfo;
class TfrmOrvos;
class TfrmPrint;

// The program's other windows, which the main window shows (any may be missing in a test).
struct TMainWindows {
    TfrmAbout* About = nullptr;
    TfrmPrint* Print = nullptr;
    TfrmInfo* Info = nullptr;
    TfrmOrvos* Orvos = nullptr;
};

class TfrmMain : public QMainWindow {
    Q_OBJECT

public:
    explicit TfrmMain(QWidget* parent = nullptr);
    ~TfrmMain() override;

    // The windows the commands show; set once, after they are made.
    void SetWindows(const TMainWindows& windows) { windows_ = windows; }
    const TMainWindows& Windows() const { return windows_; }

    // The open report with its file and history (created on the first activation).
    TOpenReport* Open() const { return open_.get(); }
    // Hands the open report over (at the program's end, to leave it to the system unfreed).
    std::unique_ptr<TOpenReport> TakeOpenReport();

    // Operations the commands use.
    // The header fields and the grid for a report just opened: every doctor, in the report's order.
    void ShowHeader();
    // The header fields as the report holds them (after a step, undone or redone).
    void ShowStoredHeader();
    // The header as typed into the report, as one step (nothing when it holds that already): the UKA code
    // (unless not `withCode`: the doctor commands store the period alone) and the period. A period the
    // user did not touch stays exactly as the report holds it. Every command that works with the header
    // stores it first.
    void StoreHeader(bool withCode = true);
    void RefreshGrid();
    void RefreshGridAndSelect(const TORVM* record);

    // The doctor record of a grid row (0 is the first data row shown), or none.
    TORVM* RowRecord(int row) const;
    // The doctor record of the grid's current row, or none.
    TORVM* SelectedOrvos() const;
    // The keyboard focus to the grid, on its current row (after a load, an import or a new report).
    void FocusGrid();

    // The report holds changes not yet saved, or a header is typed that it does not hold.
    bool HasUnsavedChanges() const;
    // The header as typed, where it differs from what the report holds (for the recovery copy): the code
    // as it would be stored, the period only when the picker was changed.
    std::optional<std::string> TypedCode() const;
    std::optional<TDateTime> TypedPeriod() const;
    // The doctor open in the doctor window with what is typed there, when something was changed, and the
    // doctor of the report it stands for (none: a new doctor).
    struct TEditedDoctor {
        const TORVM* Replaces = nullptr;
        std::unique_ptr<TORVM> Typed;
    };
    std::optional<TEditedDoctor> DoctorBeingEdited() const;
    // Whether the report's file was changed by another program or user since this program last read or
    // wrote it; told once per change: with no unsaved changes the new content is offered, else the user is
    // told at once that a save will ask. Without `whole`, an equal size and time count as no change (the
    // window's activation); with it, the content decides (the file system told of a change).
    void CheckOpenFile(bool whole);

    // The report check: stores the header and checks every doctor against the period; at the first
    // doctor that fails, the doctor window shows the failure. True when the report may be saved or
    // printed; unless Silent, success is told to the user.
    bool CheckReport(bool Silent);
    void sbNewClick();
    void sbLoadClick();
    // The load command's work on a file already chosen (the full path): the report so far is discarded,
    // the file is read, its outcome told, the file label set.
    void LoadReport(const std::string& file);
    // Reads the file into the open report and tells the outcome as the load command does: the problems in
    // the message list window under their heading, or (with `tellSuccess`) the success message; then the
    // header and the grid of what was read. The outcome, for what the caller does next.
    ReadOutcome ReadAndShow(const std::string& file, bool tellSuccess);
    // A report named on the command line: loaded as LoadReport loads it, right after the first activation
    // has created the document (and a recovery copy has been offered).
    void OpenAtStart(const std::string& file);
    // The recovery copy of unsaved work (set before the window is shown; it must outlive the window): it
    // follows the report from its creation, its left copies are offered right after the first activation,
    // and a normal close removes this run's copy.
    void SetRecovery(TRecovery* recovery) { recovery_ = recovery; }
    // What the program remembers for the user (set before the window is shown; it must outlive the
    // window): the window's size and place are taken from it at once and given back on closing; the
    // dialogs start in its last folder; the load button offers its recent reports.
    void SetSettings(TUserSettings* settings);
    // The recent reports as the load button's list offers them, the newest first.
    std::vector<std::string> RecentReports() const;
    // A note for the message list (a recovery copy that could not be written), shown without taking the
    // keyboard from the user.
    void AddNote(const std::string& note);
    void sbSaveClick();
    void sbSaveAsClick();
    void sbCheckClick();
    // The problem list: the header stored as the check stores it, then every problem and warning of the
    // report in one window; with none, the check's success message.
    void bbProblemListClick();
    // "Változások": what changed in the report since a report file, by default last month's (the previous
    // month's default name in the report's folder, when it is there), otherwise the one chosen in the open
    // dialog.
    void sbChangesClick();
    void sbPrintClick();
    // "Következő hónap": the report rolled over to the next month, after the user saw what goes. The plan
    // of a report that takes longer than NextMonthProgressMs shows its progress, with "Mégse".
    void sbNextMonthClick();
    int NextMonthProgressMs = 1000;
    void bbNewClick();
    void bbModifyClick();
    void bbDeleteClick();
    void sgOrvosokDblClick();
    // The last step undone, the next one redone.
    void sbUndoClick();
    void sbRedoClick();
    // A new doctor with one record of each kind beneath it, every record with its defaults.
    static std::unique_ptr<TORVM> NewOrvosTemplate();

    // Shows the about window modally.
    void sbInfoClick();
    // Closes the window, which asks first (FormCloseQuery).
    void bbExitClick();

    // Fields.
    TColumnsData OrvosColumns;
    // The message list that the load command fills and the message list window shows.
    TStrings MessageList;
    // The open and save dialogs of the file commands.
    FileDialogOptions od;
    FileDialogOptions sd;

    // Controls, top to bottom.
    QFrame* pTop;
    QToolButton* sbNew;
    QToolButton* sbLoad;
    QToolButton* sbSave;
    QToolButton* sbSaveAs;
    QToolButton* sbCheck;
    QToolButton* sbPrint;
    QFrame* pEUS;
    QLabel* lUKAKod;
    QLineEdit* eUKAKod;
    QLabel* lIdoszak;
    QDateTimeEdit* dtpIdoszak;
    QToolButton* sbNextMonth;
    QToolButton* sbChanges; // beside the problem list's button
    QPushButton* bbProblemList;
    QFrame* Panel1;
    QPushButton* bbNew;
    QPushButton* bbModify;
    QPushButton* bbDelete;
    QFrame* pKereses; // the search over the doctor grid, and the undo and redo buttons
    QLabel* lKereses;
    QLineEdit* eKereses;
    QLabel* lTalalat; // doctors shown / all doctors
    QToolButton* sbUndo;
    QToolButton* sbRedo;
    TDoctorGrid* sgOrvosok;
    QFrame* pAlso;
    QToolButton* sbInfo;
    QLabel* lVerzio;
    QLabel* lFile1;
    QLabel* lFile;
    QPushButton* bbExit;
    QToolButton* sbHelp;
    QFrame* Panel2; // hidden: the doctor editor's pictures (see EditorPictures.h)
    QLabel* iExpand;
    QLabel* iCollapse;
    QLabel* iEmpty;
    QLabel* iAdd;
    QLabel* iRemove;

protected:
    bool event(QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void FormCreate();
    void FormActivate();
    void FormResize();
    bool FormCloseQuery();
    // Docks the panels and keeps the anchored controls at their distance from the right or bottom edge.
    void AlignControls(int clientWidth, int clientHeight);

    struct Anchor {
        QWidget* control;
        int right;  // distance from the parent's right edge, or -1
        int bottom; // distance from the parent's bottom edge, or -1
    };
    // After a save to `path`: it is the report's file, and the report is what it holds.
    void Saved(const std::string& path);
    // Before a command that replaces the report or moves it to another month: when it holds unsaved
    // changes, the load command's question. True when the command may go on (the report was saved, or the
    // user gave the changes up).
    bool SaveChangesFirst();
    // The search field's keys: Esc clears it, Down or Enter goes into the grid on the first row shown.
    bool SearchKey(int key);
    void ShowFoundCount();
    // The file label, the caption and the undo buttons show the open report's state.
    void ShowFile();
    // "minta.xml – ZUV - Kelvora", with "*" before the name while unsaved; without a file the program's
    // name alone.
    void ShowCaption();
    // Before a report is read from a file another program has open (its lock file says so): the question
    // who has it and since when, and what the user chose.
    struct TOpenClaim {
        bool Cancelled = false;
        bool ReadOnly = false;
        std::optional<platform::LockHolder> Overriding; // opened anyway, over this lock
    };
    TOpenClaim ClaimToOpen(const std::string& file);
    // After a report was read from the file as `claim` says: open only for reading, or with its lock.
    void Claimed(const TOpenClaim& claim);
    // Before a save to `target`: the report's own file opened only for reading is refused; the report's
    // own file changed by someone else since it was read or written asks (overwrite, save under another
    // name, cancel); another program's open file asks whether to save over it.
    enum class WriteChoice { Write, SaveAs, Cancel };
    WriteChoice MayWrite(const std::string& target);
    void ShowHistory();
    // The check's doctor window over the report's own doctor (error mode), `record` its row; what was
    // changed there becomes one step, and what the user gave up is undone.
    void ShowInDoctorWindow(TORVM& doctor, const TItemM* record);

    std::vector<Anchor> anchors_;
    TLayoutScale scale_;
    bool FirstActivation = true;
    TMainWindows windows_;
    std::unique_ptr<TOpenReport> open_;
    // The header as last shown from the report: a picker the user did not touch stores nothing.
    QDateTime shownPeriod_;
    bool headerShown_ = false; // the header fields show the open report's header
    std::string StartFile;     // the report named on the command line, until it is loaded
    TRecovery* recovery_ = nullptr;
    TUserSettings* settings_ = nullptr;
    class QMenu* recentMenu_ = nullptr;
    // Where the open, save and listing dialogs start: the remembered folder, else the usual one.
    std::string StartFolder() const;
    // The load button's list of recent reports, filled as it opens.
    void FillRecentMenu();
    // The doctor window's doctor while it is shown, and the report's doctor it stands for.
    bool editingDoctor_ = false;
    const TORVM* editedOriginal_ = nullptr;
    // The file's content last told as changed by someone else (not told again), and a check under way.
    TFileFingerprint noticed_;
    bool checkingFile_ = false;
};
