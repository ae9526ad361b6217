// Describes the columns of a string grid once and applies the description: captions, grid options, and
// widths that keep fixed columns at their width while proportional columns share the rest.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class QTableView;

struct TColumnData {
    std::string Caption;       // in the fixed caption row
    std::uint8_t Proportional; // 1: shares the remaining width; anything else: fixed width
    std::int32_t Width;        // pixels of a fixed column, or the weight of a proportional one
};

using TColumnsData = std::vector<TColumnData>;
using TRealWidths = std::vector<std::int32_t>;

// Fixed columns keep their width; proportional ones share what is left of the client width (less 5
// pixels) by their weights, each truncated toward zero.
TRealWidths GetRealWidths(int clientWidth, const TColumnsData& columns);

// Grid lines, column resizing by the user and whole-row selection (no editing, no range selection, no
// row resizing, no moving); the column count (of a table widget; any other grid shows the columns of its
// model); the captions in the caption row.
void InitGridColumns(QTableView& grid, const TColumnsData& columns);

// The widths of GetRealWidths over the grid's client width.
void ResizeGridColumns(QTableView& grid, const TColumnsData& columns);
