/*
 * Copies each doctor's code and name into rows_ on Fill, together with their search forms, so that
 * display, search and sort work on the copies without going back to the record. Matches and Less
 * serve the filter and take row numbers of this model, not of the sorted view. Outside Fill, rows_
 * holds at least one row, and Doctors relies on that.
 */
#include "app/DoctorGridModel.h"

#include "gui/HungarianText.h"
#include "gui/QtConvert.h"
#include "model/ORVM.h"

TDoctorGridModel::TDoctorGridModel(QObject* parent)
    : QAbstractTableModel(parent), collator_(hutext::HungarianCollator()) {
    rows_.resize(1);
}

void TDoctorGridModel::Fill(TItemList<TORVM>& doctors) {
    // The reset makes attached views and proxies drop the indexes they hold, since the rows behind
    // them are replaced as a whole.
    beginResetModel();
    rows_.clear();
    rows_.reserve(static_cast<std::size_t>(std::max(1, doctors.NrOfItems())));
    for (TORVM& doctor : doctors) {
        Row row;
        row.record = &doctor;
        row.code = qtconv::Q(doctor.Pecset.str());
        row.name = qtconv::Q(doctor.Nev.str());
        row.codeForm = hutext::SearchForm(row.code);
        row.nameForm = hutext::SearchForm(row.name);
        rows_.push_back(std::move(row));
    }
    // Without doctors a single row with a null record remains: rowCount gives 1, Doctors gives 0.
    if (rows_.empty()) rows_.resize(1);
    endResetModel();
}

TORVM* TDoctorGridModel::Record(int row) const {
    if (row < 0 || row >= static_cast<int>(rows_.size())) return nullptr;
    return rows_[static_cast<std::size_t>(row)].record;
}

int TDoctorGridModel::RowOf(const TORVM* record) const {
    if (record == nullptr) return -1;
    for (std::size_t i = 0; i < rows_.size(); ++i)
        if (rows_[i].record == record) return static_cast<int>(i);
    return -1;
}

int TDoctorGridModel::Doctors() const {
    return rows_.front().record == nullptr ? 0 : static_cast<int>(rows_.size());
}

bool TDoctorGridModel::Matches(int row, const QString& searchForm) const {
    // The row is not range-checked here, unlike in Record; the caller must pass an existing one.
    const Row& r = rows_[static_cast<std::size_t>(row)];
    return r.codeForm.startsWith(searchForm) || r.nameForm.contains(searchForm);
}

bool TDoctorGridModel::Less(int column, int leftRow, int rightRow) const {
    const Row& left = rows_[static_cast<std::size_t>(leftRow)];
    const Row& right = rows_[static_cast<std::size_t>(rightRow)];
    // Codes compare character by character, not as numbers: "10" comes before "9".
    const int order = column == NameColumn ? collator_.compare(left.name, right.name)
                                           : QString::compare(left.code, right.code, Qt::CaseSensitive);
    // Equal texts fall back to the row number: for the same name in rows 2 and 5, Less is true for
    // (2, 5) and false for (5, 2).
    return order != 0 ? order < 0 : leftRow < rightRow;
}

int TDoctorGridModel::rowCount(const QModelIndex& parent) const {
    // A table's cells have no children, so a valid parent has no rows.
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int TDoctorGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 2;
}

QVariant TDoctorGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || role != Qt::DisplayRole || index.row() >= static_cast<int>(rows_.size()))
        return {};
    const Row& r = rows_[static_cast<std::size_t>(index.row())];
    switch (index.column()) {
    case CodeColumn:
        return r.code;
    case NameColumn:
        return r.name;
    default:
        return {};
    }
}

QVariant TDoctorGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section > 1) return {};
    return captions_[section];
}

bool TDoctorGridModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant& value,
                                     int role) {
    // EditRole is the default role of this call, so it is accepted too and sets the same caption
    // that headerData returns for DisplayRole.
    if (orientation != Qt::Horizontal || (role != Qt::DisplayRole && role != Qt::EditRole) || section < 0 ||
        section > 1)
        return false;
    captions_[section] = value.toString();
    emit headerDataChanged(orientation, section, section);
    return true;
}
