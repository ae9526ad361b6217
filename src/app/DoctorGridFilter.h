// What the doctor grid shows of its model: the doctors that match the search text (and those asked to be
// shown whatever it is), in the report's order or sorted by a column. A view only: the model, and with it
// the report, keeps its order.
#pragma once

#include <QSortFilterProxyModel>
#include <QString>

#include <vector>

#include "model/ItemList.h"

class TDoctorGridModel;
class TORVM;

class TDoctorGridFilter : public QSortFilterProxyModel {
    Q_OBJECT

public:
    explicit TDoctorGridFilter(TDoctorGridModel& doctors, QObject* parent = nullptr);

    // Shows the doctors whose code begins with the text or whose name contains it, compared in SearchForm
    // (an empty text shows every row). A new text also ends ShowAlways. False when nothing changed.
    bool SetSearchText(const QString& text);
    const QString& SearchText() const { return text_; }
    // The doctor stays shown whatever the search text, until the text changes.
    void ShowAlways(const TORVM* record);
    // Forgets the doctors of ShowAlways that the list does not hold (before the model is filled from it).
    void ForgetAllBut(const TItemList<TORVM>& doctors);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    TDoctorGridModel& doctors_;
    QString text_;
    QString form_; // SearchForm of text_
    std::vector<const TORVM*> always_;
};
