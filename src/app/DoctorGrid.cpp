/*
 * A table view over two layers: a model holding the doctors and a filter that sorts and hides its
 * rows. Row numbers in the public methods are those of the filter, so they change with sorting and
 * searching and must be mapped before the model is asked for a record.
 */
#include "app/DoctorGrid.h"

#include <QHeaderView>

#include "app/DoctorGridFilter.h"
#include "app/DoctorGridModel.h"

TDoctorGrid::TDoctorGrid(QWidget* parent)
    : QTableView(parent), model_(new TDoctorGridModel(this)), filter_(new TDoctorGridFilter(*model_, this)) {
    setModel(filter_);
    QHeaderView& header = *horizontalHeader();
    // Unsorted at first: the report's order.
    header.setSortIndicator(-1, Qt::AscendingOrder);
    header.setSortIndicatorClearable(true);
    // Enabling sorting sorts at once by the current indicator, so the indicator has to be cleared
    // before this.
    setSortingEnabled(true);
}

void TDoctorGrid::Fill(TItemList<TORVM>& doctors) {
    filter_->ForgetAllBut(doctors);
    model_->Fill(doctors);
    emit ShownChanged();
}

int TDoctorGrid::rowCount() const {
    return filter_->rowCount();
}

int TDoctorGrid::currentRow() const {
    return currentIndex().row();
}

void TDoctorGrid::setCurrentCell(int row, int column) {
    setCurrentIndex(filter_->index(row, column));
}

// Gives null for a row outside the grid, and also for a shown row that has no doctor behind it.
TORVM* TDoctorGrid::RowRecord(int row) const {
    const QModelIndex shown = filter_->index(row, 0);
    return shown.isValid() ? model_->Record(filter_->mapToSource(shown).row()) : nullptr;
}

int TDoctorGrid::ShowRecord(const TORVM* record) {
    const int sourceRow = model_->RowOf(record);
    if (sourceRow < 0) return -1;
    // Must come before the mapping below, because a row hidden by the search has no place in the
    // filter.
    filter_->ShowAlways(record);
    emit ShownChanged();
    return filter_->mapFromSource(model_->index(sourceRow, 0)).row();
}

void TDoctorGrid::SetSearchText(const QString& text) {
    if (!filter_->SetSearchText(text)) return;
    // The search may have hidden the current row; the first shown one then takes its place.
    if (!currentIndex().isValid()) setCurrentCell(0, 0);
    if (currentIndex().isValid()) scrollTo(currentIndex());
    emit ShownChanged();
}

void TDoctorGrid::ClearSort() {
    horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
}

int TDoctorGrid::ShownDoctors() const {
    const int rows = filter_->rowCount();
    // A single row without a record is not a doctor, so it counts as none.
    return rows == 1 && RowRecord(0) == nullptr ? 0 : rows;
}

int TDoctorGrid::AllDoctors() const {
    return model_->Doctors();
}
