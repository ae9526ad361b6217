// Small helpers that keep GUI tests as short as core tests: find controls by objectName, click, type,
// activate, close by the title bar.
#pragma once

#include <QAbstractButton>
#include <QString>
#include <QWidget>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

class QFont;
class QTableView;

namespace guitest {

// The widget (root itself or a descendant) with this objectName and type. A missing one fails the test
// and throws, which ends the test (or the window script).
template <class T = QWidget> T& Find(QWidget& root, const char* objectName) {
    T* found = root.objectName() == QLatin1String(objectName) ? qobject_cast<T*>(&root) : nullptr;
    if (found == nullptr) found = root.findChild<T*>(QString::fromLatin1(objectName));
    if (found == nullptr) {
        ADD_FAILURE() << "no " << T::staticMetaObject.className() << " named " << objectName << " in "
                      << root.objectName().toStdString();
        throw std::runtime_error(std::string("control not found: ") + objectName);
    }
    return *found;
}

// Clicks the button as the user does (nothing happens when it is disabled).
void Click(QWidget& root, const char* objectName);
// Replaces the text of an edit field by typing the text key by key.
void Type(QWidget& root, const char* objectName, const QString& text);
// Makes the window the active one, as the window system does when the user activates it.
void Activate(QWidget& window);
// Closes the window as its title bar's close button does (the window must be shown).
void CloseByTitleBar(QWidget& window);
// The text of a cell of a grid (a row shown: row 0 is the first data row).
QString CellText(const QTableView& grid, int row, int column);
// Double-clicks a cell of the grid with the left mouse button.
void DoubleClickCell(QTableView& grid, int row, int column);

// The program's font at the largest pixel size whose metrics do not exceed the design font's, so that
// every window lays out at exactly its design figures. GUI tests run in it (set as the application font).
QFont DesignMetricFont();

// True where some pixel size of the program's font has the design metrics, so that windows keep their
// design figures: on Linux, and under Wine, where the offscreen platform sees only the Liberation Sans the
// program ships. Tests of exact figures are skipped where none has (a system whose faces are all far
// wider than the design font).
bool DesignFiguresHere();

} // namespace guitest

#define ZUV_SKIP_WITHOUT_DESIGN_FIGURES()                                                                    \
    if (!guitest::DesignFiguresHere())                                                                       \
    GTEST_SKIP() << "no face with the design font's metrics here; the Linux build checks these figures"

namespace guitest {} // namespace guitest
