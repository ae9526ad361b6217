// The problem list window ("Hibalista"): every problem and warning of the report, one row each. A row opens
// its doctor in the doctor window's error mode on the row's record; after the doctor window closes the
// report is walked again, so fixed rows go and new ones appear.
#pragma once

#include <QAbstractTableModel>
#include <QDialog>

#include <array>
#include <functional>
#include <vector>

#include "gui/LayoutScale.h"
#include "model/ProblemWalk.h"

class QFrame;
class QLabel;
class QPushButton;
class QTableView;
class TEUSM;
class TORVM;

// The rows of the list: code, name, where and message of each problem, over the walk's result.
class TProblemModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    void SetProblems(std::vector<problemwalk::Problem> problems);
    const std::vector<problemwalk::Problem>& Problems() const { return problems_; }
    // The where and message texts of a row, made from the records at first use (only the rows shown need
    // them). While frozen, a row not made yet stays blank: the records may be changing under the list.
    const std::array<QString, 2>& Texts(int row) const;
    void Freeze(bool frozen) { frozen_ = frozen; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    std::vector<problemwalk::Problem> problems_;
    mutable std::vector<std::array<QString, 2>> texts_;
    mutable std::vector<bool> made_;
    bool frozen_ = false;
};

class TfrmProblemList : public QDialog {
    Q_OBJECT

public:
    // Opening a row runs `openDoctor` with the report's own doctor and the row's record (it shows the doctor
    // window in error mode on that row); `report` is walked again afterwards.
    using OpenDoctor = std::function<void(TORVM& doctor, const TItemM* record)>;
    TfrmProblemList(TEUSM& report, OpenDoctor openDoctor, QWidget* parent = nullptr);
    ~TfrmProblemList() override;

    // Fills the list; the first row becomes the current one.
    void SetProblems(std::vector<problemwalk::Problem> problems);
    const std::vector<problemwalk::Problem>& Problems() const { return model_->Problems(); }
    // Walks the report again; the current row stays at its place as far as the list reaches.
    void Refresh();
    // Opens the current row's doctor in the doctor window's error mode on the row's record.
    void OpenCurrent();
    // The selected rows as text, one tab-separated line each, to the clipboard.
    void CopySelection();

    QTableView* sgHibak;
    QLabel* lReszletek; // where and message of the current row, whole
    QFrame* pAlso;
    QLabel* lOsszesen;
    QPushButton* bbOpen;
    QPushButton* bbKilepes;

protected:
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void AlignControls(int clientWidth, int clientHeight);
    void ShowCurrent();
    void SelectRow(int row);
    // Before the first showing: the window as wide as the longest message needs (of a bounded sample of
    // rows, measured once), as far as the screen allows; beyond that the place column, which elides its
    // middle, gives up its room.
    void FitMessages();

    TEUSM& report_;
    OpenDoctor openDoctor_;
    TProblemModel* model_;
    TLayoutScale scale_;
};
