#include "app/DoctorGridFilter.h"

#include <algorithm>

#include "app/DoctorGridModel.h"
#include "gui/HungarianText.h"
#include "model/ORVM.h"

TDoctorGridFilter::TDoctorGridFilter(TDoctorGridModel& doctors, QObject* parent)
    : QSortFilterProxyModel(parent), doctors_(doctors) {
    setSourceModel(&doctors);
}

bool TDoctorGridFilter::SetSearchText(const QString& text) {
    if (text == text_) return false;
    text_ = text;
    form_ = hutext::SearchForm(text);
    always_.clear();
    // One layout change for the whole new set of rows: far cheaper for the view than a removal and an
    // insertion for every run of rows that a keystroke hides or shows.
    invalidate();
    return true;
}

void TDoctorGridFilter::ShowAlways(const TORVM* record) {
    if (record == nullptr || std::find(always_.begin(), always_.end(), record) != always_.end()) return;
    always_.push_back(record);
    if (!form_.isEmpty()) invalidate();
}

void TDoctorGridFilter::ForgetAllBut(const TItemList<TORVM>& doctors) {
    std::erase_if(always_, [&](const TORVM* record) { return doctors.IndexOf(record) < 0; });
}

bool TDoctorGridFilter::filterAcceptsRow(int sourceRow, const QModelIndex&) const {
    if (form_.isEmpty()) return true;
    const TORVM* record = doctors_.Record(sourceRow);
    if (record == nullptr) return false; // the empty row of a report without doctors
    return doctors_.Matches(sourceRow, form_) ||
           std::find(always_.begin(), always_.end(), record) != always_.end();
}

bool TDoctorGridFilter::lessThan(const QModelIndex& left, const QModelIndex& right) const {
    return doctors_.Less(left.column(), left.row(), right.row());
}
