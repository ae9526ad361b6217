// The main window: the report header, the doctor grid, the current file and the program version, and the
// buttons of every command. It owns the one report document.
#pragma once

#include <QDateTime>
#include <QMainWindow>
#include <QString>

#include <memory>
#include <vector>

#include "app/SgColumnManager.h"
#include "gui/LayoutScale.h"
#include "model/EuSzolgM.h"
#include "platform/Dialogs.h"
#include "platform/Text.h"
#include "platform/XmlDocument.h"

class QDateTimeEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class TDoctorGrid;
class TORVM;
class TRecovery;

class TfrmMain : public QMainWindow {
    Q_OBJECT

public:
    explicit TfrmMain(QWidget* parent = nullptr);
    ~TfrmMain() override;

    // Operations the commands use.
    void ShowHeader();
    void StorePeriod();
    void RefreshGrid();
    void RefreshGridAndSelect(const TORVM* record);

    // The doctor record of a grid row (0 is the first data row shown), or none.
    TORVM* RowRecord(int row) const;
    // The doctor record of the grid's current row, or none.
    TORVM* SelectedOrvos() const;
    // The keyboard focus to the grid, on its current row (after a load, an import or a new report).
    void FocusGrid();
    // The current file: its name in lFile, its full path in lFile's hint ("-" for both: no file).
    void SetCurrentFile(const std::string& caption, const std::string& hint);
    std::string FileCaption() const;
    std::string FileHint() const;

    // The report holds changes not yet saved: the document's own state, or a header typed since it was
    // shown or saved.
    bool HasUnsavedChanges() const;

    // The report check: stores the header and checks every doctor against the period; at the first
    // doctor that fails, the doctor window shows the failure. True when the report may be saved or
    // printed; unless Silent, success is told to the user.
    bool CheckReport(bool Silent);
    void sbNewClick();
    void sbLoadClick();
    // The load command's work on a file already chosen (the full path): the report so far is discarded,
    // the file is read, its outcome told, the file label set.
    void LoadReport(const std::string& file);
    // A report named on the command line: loaded as LoadReport loads it, right after the first activation
    // has created the document (and a recovery copy has been offered).
    void OpenAtStart(const std::string& file);
    // The recovery copy of unsaved work (set before the window is shown; it must outlive the window): it
    // follows the document from its creation, its left copies are offered right after the first
    // activation, and a normal close removes this run's copy.
    void SetRecovery(TRecovery* recovery) { recovery_ = recovery; }
    void sbSaveClick();
    void sbSaveAsClick();
    void sbCheckClick();
    // The problem list: the header stored as the check stores it, then every problem and warning of the
    // report in one window; with none, the check's success message.
    void bbProblemListClick();
    void sbPrintClick();
    // "Következő hónap": the report rolled over to the next month, after the user saw what goes. The plan
    // of a report that takes longer than NextMonthProgressMs shows its progress, with "Mégse".
    void sbNextMonthClick();
    int NextMonthProgressMs = 1000;
    void bbNewClick();
    void bbModifyClick();
    void bbDeleteClick();
    void sgOrvosokDblClick();
    // A new doctor with one record of each kind beneath it, every record with its defaults.
    static std::unique_ptr<TORVM> NewOrvosTemplate();

    // Shows the about window modally.
    void sbInfoClick();
    // Closes the window, which asks first (FormCloseQuery).
    void bbExitClick();

    // Fields.
    std::unique_ptr<TEuSzolgM> Document; // created on the first activation, kept until the program ends
    TColumnsData OrvosColumns;
    bool DefaultNameInUse = false;
    // The message list that the load command fills and the message list window shows.
    TStrings MessageList;
    // The open and save dialogs of the file commands.
    FileDialogOptions od;
    FileDialogOptions sd;
    // The XML document object that the file commands hand to the document.
    XmlDocument xmlDoc;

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
    QPushButton* bbProblemList;
    QFrame* Panel1;
    QPushButton* bbNew;
    QPushButton* bbModify;
    QPushButton* bbDelete;
    QFrame* pKereses; // the search over the doctor grid
    QLabel* lKereses;
    QLineEdit* eKereses;
    QLabel* lTalalat; // doctors shown / all doctors
    TDoctorGrid* sgOrvosok;
    QFrame* pAlso;
    QToolButton* sbInfo;
    QLabel* lVerzio;
    QLabel* lFile1;
    QLabel* lFile;
    QPushButton* bbExit;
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
    // After a save: the report and the header as typed are what the file holds.
    void MarkSaved();
    // Before a command that replaces the report or moves it to another month: when it holds unsaved
    // changes, the load command's question. True when the command may go on (the report was saved, or the
    // user gave the changes up).
    bool SaveChangesFirst();
    // The search field's keys: Esc clears it, Down or Enter goes into the grid on the first row shown.
    bool SearchKey(int key);
    void ShowFoundCount();

    std::vector<Anchor> anchors_;
    TLayoutScale scale_;
    bool FirstActivation = true;
    // The header as the report holds it (set by ShowHeader and whenever the header is stored): a picker
    // the user did not touch stores nothing, and a header that differs holds unsaved changes.
    QString shownCode_;
    QDateTime shownPeriod_;
    std::string StartFile; // the report named on the command line, until it is loaded
    TRecovery* recovery_ = nullptr;
};

// The window object of the program (set while a main window exists).
extern TfrmMain* frmMain;
