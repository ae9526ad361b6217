// The change list window ("Változások"): what changed in the open report since another report file (by
// default last month's), per doctor, each doctor's changes foldable under its row, with the number of
// doctors added, removed and changed at the top. A line opens its doctor in the doctor window on the
// line's record; after the doctor window closes the reports are compared again. The list can be copied,
// saved as text and printed as the listing is.
#pragma once

#include <QAbstractItemModel>
#include <QDialog>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gui/LayoutScale.h"
#include "model/ReportCompare.h"
#include "platform/Dialogs.h"
#include "platform/Text.h"

class QFrame;
class QLabel;
class QPrinter;
class QPushButton;
class QTreeView;
class TEUSM;
class TEuSzolgM;
class TItemM;
class TORVM;
class TfrmInfo;

// Reads a report file to compare with as the load command reads a file, into a document of its own; what
// the read found is shown in the message list window. None when the file cannot be read at all or holds
// nothing (the load's own answer).
std::unique_ptr<TEuSzolgM> ReadComparedReport(const std::string& file, TfrmInfo* messageList);

// The rows of the list: the header's changes under one row, then a row per doctor with a row per change
// beneath it; two columns, the place and the change.
class TChangesModel : public QAbstractItemModel {
    Q_OBJECT
public:
    using QAbstractItemModel::QAbstractItemModel;

    void SetComparison(reportcompare::Comparison comparison);
    const reportcompare::Comparison& Comparison() const { return comparison_; }
    // The texts of a row below a top row, made from the records at first use (only the rows shown need
    // them). While frozen, a row not made yet stays blank: the records may be changing under the list.
    void Freeze(bool frozen) { frozen_ = frozen; }

    // Top rows: the header's (when it changed) and then one per doctor.
    bool HasHeaderRow() const { return !comparison_.Header.empty(); }
    // The doctor of a top row, or none for the header's.
    const reportcompare::DoctorChanges* DoctorOfRow(int topRow) const;
    // The lines of a row (every line beneath a top row, or the one line of a change) in the saved form.
    TStrings LinesOf(const QModelIndex& index) const;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    using Texts = std::array<QString, 2>;
    const std::vector<Texts>* TextsOf(int topRow) const;

    reportcompare::Comparison comparison_;
    mutable std::vector<std::vector<Texts>> texts_; // per top row, its rows' texts once made
    mutable std::vector<Texts> tops_;               // the top rows' own texts once made
    mutable std::vector<char> made_;
    bool frozen_ = false;
};

class TfrmChanges : public QDialog {
    Q_OBJECT

public:
    // `report` is the open report, compared again after each showing of the doctor window. Opening a row
    // runs `openDoctor` with the report's own doctor and the row's record (it shows the doctor window in
    // error mode on that row); a report read to compare with tells its problems in `messageList`.
    using OpenDoctor = std::function<void(TORVM& doctor, const TItemM* record)>;
    TfrmChanges(TEUSM& report, OpenDoctor openDoctor, TfrmInfo* messageList = nullptr,
                QWidget* parent = nullptr);
    ~TfrmChanges() override;

    // The report compared with, read from `file`: the list shows what changed from it to the open report.
    void SetCompared(std::unique_ptr<TEuSzolgM> compared, const std::string& file);
    const std::string& ComparedFile() const { return file_; }
    const reportcompare::Comparison& Comparison() const { return model_->Comparison(); }
    // Compares again; the current row stays on its doctor (or at its place) as far as the list reaches.
    void Refresh();

    // Opens the current row's doctor in the doctor window on the row's record.
    void OpenCurrent();
    // Another report file to compare with, after the open dialog.
    void bbOtherClick();
    // The selected rows (a doctor's row: all its lines) to the clipboard, one line each as they are saved.
    void CopySelection();
    // The whole list to the clipboard.
    void bbCopyClick();
    // Saves the lines as a Windows-1250 text file with CR LF line ends, after the save dialog.
    void bbSaveClick();
    // Prints the list after the print dialog, as the listing is printed.
    void bbPrintClick();
    // The lines as printed: what was compared and the counts, the header's changes, then each doctor
    // with its changes beneath it, each as its place and what changed; a line of which `fits` says it is
    // too wide goes on in the next.
    TStrings PrintedLines(const std::function<bool(const std::string&)>& fits) const;

    QFrame* pFelso;
    QLabel* lOsszehasonlitas; // what is compared with what
    QLabel* lOsszesen;        // doctors added, removed, changed
    QTreeView* tvValtozasok;
    QLabel* lReszletek; // the current row's place and change, whole
    QFrame* pAlso;
    QPushButton* bbOther;
    QPushButton* bbCopy;
    QPushButton* bbSave;
    QPushButton* bbPrint;
    QPushButton* bbOpen;
    QPushButton* bbKilepes;
    std::unique_ptr<QPrinter> Printer;
    FileDialogOptions SaveDialog;

public slots:
    // The window does not close while it prints (the progress window stops the job).
    void reject() override;

protected:
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void AlignControls(int clientWidth, int clientHeight);
    void ShowComparison();
    void ShowCurrent();
    // The record of the new report that the row names, and its doctor; none for the header's rows and a
    // removed doctor's.
    const TItemM* RecordOfRow(const QModelIndex& index, const TORVM** doctor) const;
    void Select(const QModelIndex& index);

    TEUSM& report_;
    OpenDoctor openDoctor_;
    TfrmInfo* messageList_;
    std::unique_ptr<TEuSzolgM> compared_;
    std::string file_;
    TChangesModel* model_;
    TLayoutScale scale_;
    bool printing_ = false;
};
