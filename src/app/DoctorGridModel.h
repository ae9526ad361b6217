// The rows of the main window's doctor grid: one per doctor of the report, in the report's order, with
// the code and the name, and the forms in which they are searched and sorted. The model only refers to
// the doctor records; it reads them when filled and never afterwards.
#pragma once

#include <QAbstractTableModel>
#include <QCollator>
#include <QString>

#include <vector>

#include "model/ItemList.h"

class TORVM;

class TDoctorGridModel : public QAbstractTableModel {
    Q_OBJECT

public:
    static constexpr int CodeColumn = 0;
    static constexpr int NameColumn = 1;

    explicit TDoctorGridModel(QObject* parent = nullptr);

    // One row per doctor of the list, in list order; a list without doctors gives one empty row that
    // refers to none.
    void Fill(TItemList<TORVM>& doctors);

    // The doctor of a row, or none (the empty row, a row out of range).
    TORVM* Record(int row) const;
    // The row of the doctor, or -1.
    int RowOf(const TORVM* record) const;
    // The number of doctors (the empty row is none).
    int Doctors() const;

    // A doctor's code begins with the search form, or its name contains it (SearchForm of both sides).
    bool Matches(int row, const QString& searchForm) const;
    // Order of two rows by a column: names in Hungarian alphabetical order, codes as text; rows that
    // compare equal keep the report's order.
    bool Less(int column, int leftRow, int rightRow) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // The column captions (display role, horizontal).
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant& value,
                       int role = Qt::EditRole) override;

private:
    struct Row {
        TORVM* record = nullptr;
        QString code;
        QString name;
        QString codeForm; // SearchForm of the code and the name
        QString nameForm;
    };
    std::vector<Row> rows_;
    QString captions_[2];
    QCollator collator_;
};
