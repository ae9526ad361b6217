/*
 * Checks the column layout of a table at three levels: the pure width calculation, the one-time
 * grid setup, and the resizing of a live widget. The calculation subtracts the fixed widths and a
 * 5 pixel reserve from the client width, then shares the rest by weight. The same two-column
 * layout serves all three tests, so the figures 40 and 255 recur for a width of 300.
 */
#include <QHeaderView>
#include <QTableWidget>
#include <gtest/gtest.h>

#include "app/SgColumnManager.h"

namespace {
const TColumnsData doctorColumns{{"Kód", 0, 40}, {"Név", 1, 60}};
}

TEST(SgColumnManager, RealWidths) {
    struct Case {
        int clientWidth;
        TColumnsData columns;
        TRealWidths widths;
    };
    // The weighted rows show the rounding: 306 - 0 - 5 = 301, and 301 / 3 is about 100.33, so
    // weights 1 and 2 give 100 and 200 after truncation, with the odd pixel left unused.
    const Case cases[] = {
        {300, doctorColumns, {40, 255}},
        {45, doctorColumns, {40, 0}},
        {40, doctorColumns, {40, -5}},                  // raw arithmetic; a grid gets no negative width
        {1000, {{"A", 0, 30}, {"B", 2, 50}}, {30, 50}}, // only Proportional = 1 shares the rest
        {305, {{"A", 1, 1}, {"B", 1, 2}}, {100, 200}},  // factor (305 - 0 - 5) / 3
        {306, {{"A", 1, 1}, {"B", 1, 2}}, {100, 200}},  // truncated toward zero
        {500, {{"A", 1, 0}, {"B", 0, 20}}, {0, 20}},    // no weight: factor 1
        {500, {{"A", 1, -10}, {"B", 1, 5}}, {-10, 5}},  // weight sum below 0: factor 1
        {700, {}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetRealWidths(c.clientWidth, c.columns), c.widths) << c.clientWidth;
}

TEST(SgColumnManager, InitSetsOptionsCountAndCaptions) {
    // Starts with more columns than the layout has, so the count must shrink to 2; the rows give
    // the vertical header a section 0 to ask about below.
    QTableWidget grid(3, 5);
    InitGridColumns(grid, doctorColumns);
    ASSERT_EQ(grid.columnCount(), 2);
    EXPECT_EQ(grid.horizontalHeaderItem(0)->text(), "Kód");
    EXPECT_EQ(grid.horizontalHeaderItem(1)->text(), "Név");
    EXPECT_EQ(grid.selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_EQ(grid.selectionMode(), QAbstractItemView::SingleSelection);
    EXPECT_EQ(grid.editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_TRUE(grid.showGrid());
    EXPECT_EQ(grid.horizontalHeader()->sectionResizeMode(0), QHeaderView::Interactive);
    EXPECT_FALSE(grid.horizontalHeader()->sectionsMovable());
    EXPECT_EQ(grid.verticalHeader()->sectionResizeMode(0), QHeaderView::Fixed);

    InitGridColumns(grid, {});
    EXPECT_EQ(grid.columnCount(), 0);
}

TEST(SgColumnManager, ResizeUsesTheClientWidth) {
    QTableWidget grid(1, 2);
    grid.show();
    // The widget is wider than its viewport by its frame and header, so that difference is added
    // to make the viewport itself exactly 300.
    grid.resize(300 + grid.width() - grid.viewport()->width(), 200);
    ASSERT_EQ(grid.viewport()->width(), 300);
    ResizeGridColumns(grid, doctorColumns);
    EXPECT_EQ(grid.columnWidth(0), 40);
    EXPECT_EQ(grid.columnWidth(1), 255);

    // 45 - 40 - 5 leaves nothing, so the weighted column shrinks to 0.
    grid.resize(45 + grid.width() - grid.viewport()->width(), 200);
    ResizeGridColumns(grid, doctorColumns);
    EXPECT_EQ(grid.columnWidth(1), 0);
}
