// The main window's doctor grid: a table of the report's doctors (code and name) over TDoctorGridModel,
// seen through TDoctorGridFilter, so that a search text narrows the rows and a click on a column's
// caption sorts them (a second click reverses the order, a third gives back the report's order). Rows
// and cells are those of the view: row 0 is the first row shown.
#pragma once

#include <QTableView>

#include "model/ItemList.h"

class TDoctorGridFilter;
class TDoctorGridModel;
class TORVM;

class TDoctorGrid : public QTableView {
    Q_OBJECT

public:
    explicit TDoctorGrid(QWidget* parent = nullptr);

    // Shows the doctors of the list (one empty row without doctors); the search text and the sort stay.
    void Fill(TItemList<TORVM>& doctors);

    // The rows shown, the current row (-1: none) and making a cell the current one, as a table widget
    // names them.
    int rowCount() const;
    int currentRow() const;
    void setCurrentCell(int row, int column);

    // The doctor of a row shown, or none.
    TORVM* RowRecord(int row) const;
    // The doctor is shown, also when the search text would hide it (until the text changes); its row, or
    // -1 when no row holds it.
    int ShowRecord(const TORVM* record);

    // Narrows the rows to the doctors that match the text (TDoctorGridFilter). The current doctor stays
    // current while shown; otherwise the first row shown becomes the current one.
    void SetSearchText(const QString& text);
    // Back to the report's order.
    void ClearSort();

    // The doctors shown, and all of them.
    int ShownDoctors() const;
    int AllDoctors() const;

    TDoctorGridModel& Model() const { return *model_; }
    TDoctorGridFilter& Filter() const { return *filter_; }

signals:
    // The rows shown may have changed (a fill, a search, a doctor shown).
    void ShownChanged();

private:
    TDoctorGridModel* model_;
    TDoctorGridFilter* filter_;
};
