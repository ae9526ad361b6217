/*
 * Turns a column description into pixel widths and applies it to a Qt grid. InitGridColumns sets
 * the options and captions; ResizeGridColumns takes the widths from GetRealWidths, which works on
 * plain numbers without a grid, and sets them. The widths follow the viewport at the moment of the
 * call, so a grid whose size changes needs ResizeGridColumns again.
 */
#include "app/SgColumnManager.h"

#include <QHeaderView>
#include <QTableWidget>

#include <algorithm>
#include <cmath>
#include <limits>

#include "gui/QtConvert.h"

TRealWidths GetRealWidths(int clientWidth, const TColumnsData& columns) {
    std::int64_t fixedSum = 0;
    std::int64_t weightSum = 0;
    for (const TColumnData& c : columns)
        (c.Proportional == 1 ? weightSum : fixedSum) += c.Width;
    // With 405 pixels, a fixed column of 100 and weights 1 and 2, the factor is (405 - 100 - 5) /
    // 3 = 100, giving widths 100 and 200. Without a positive weight sum, 1.0 avoids a division by
    // zero; fixed columns wider than the client make the factor negative.
    const double factor =
        weightSum <= 0 ? 1.0
                       : static_cast<double>(clientWidth - fixedSum - 5) / static_cast<double>(weightSum);

    TRealWidths widths;
    widths.reserve(columns.size());
    for (const TColumnData& c : columns) {
        if (c.Proportional != 1) {
            widths.push_back(c.Width);
            continue;
        }
        const double w = std::trunc(static_cast<double>(c.Width) * factor);
        // Converting a double outside the int32 range is undefined behaviour, so the width is
        // clamped before the cast.
        constexpr double lo = std::numeric_limits<std::int32_t>::min();
        constexpr double hi = std::numeric_limits<std::int32_t>::max();
        widths.push_back(static_cast<std::int32_t>(std::clamp(w, lo, hi)));
    }
    return widths;
}

void InitGridColumns(QTableView& grid, const TColumnsData& columns) {
    grid.setShowGrid(true);
    grid.setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid.setSelectionBehavior(QAbstractItemView::SelectRows);
    grid.setSelectionMode(QAbstractItemView::SingleSelection);
    grid.horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    grid.horizontalHeader()->setSectionsMovable(false);
    grid.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid.verticalHeader()->setSectionsMovable(false);

    if (auto* table = qobject_cast<QTableWidget*>(&grid)) {
        table->setColumnCount(static_cast<int>(columns.size()));
        for (int i = 0; i < table->columnCount(); ++i) {
            QTableWidgetItem* caption = table->horizontalHeaderItem(i);
            // A header item already there is reused; a new one belongs to the table once set.
            if (caption == nullptr) {
                caption = new QTableWidgetItem;
                table->setHorizontalHeaderItem(i, caption);
            }
            caption->setText(qtconv::Q(columns[static_cast<std::size_t>(i)].Caption));
        }
        return;
    }
    // A grid over a model of its own shows the model's columns and takes the captions into it.
    QAbstractItemModel* model = grid.model();
    if (model == nullptr) return;
    const int n = std::min(model->columnCount(), static_cast<int>(columns.size()));
    for (int i = 0; i < n; ++i)
        model->setHeaderData(i, Qt::Horizontal, qtconv::Q(columns[static_cast<std::size_t>(i)].Caption));
}

void ResizeGridColumns(QTableView& grid, const TColumnsData& columns) {
    const TRealWidths widths = GetRealWidths(grid.viewport()->width(), columns);
    const int count = grid.model() != nullptr ? grid.model()->columnCount() : 0;
    // Without a model the count is 0 and nothing is resized.
    const int n = std::min(count, static_cast<int>(widths.size()));
    // A grid column cannot be narrower than nothing.
    for (int i = 0; i < n; ++i)
        grid.setColumnWidth(i, std::max(0, widths[static_cast<std::size_t>(i)]));
}
