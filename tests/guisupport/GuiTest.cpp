/*
 * Plays the user for GUI tests by sending Qt events straight to widgets, so each action has been
 * handled when its helper returns and no event loop is needed. The two font helpers at the end
 * change the application font while they measure and put the saved one back before returning.
 */
#include "guisupport/GuiTest.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTableView>
#include <QWindow>

#include "editor/EditorSupport.h"
#include "gui/Font.h"
#include "gui/LayoutScale.h"

namespace guitest {

void Click(QWidget& root, const char* objectName) {
    Find<QAbstractButton>(root, objectName).click();
}

void Type(QWidget& root, const char* objectName, const QString& text) {
    QWidget& field = Find<QWidget>(root, objectName);
    if (auto* edit = qobject_cast<QLineEdit*>(&field))
        edit->selectAll();
    else if (auto* spin = qobject_cast<QAbstractSpinBox*>(&field))
        spin->selectAll();
    else if (auto* memo = qobject_cast<QPlainTextEdit*>(&field))
        memo->selectAll();
    // With the old content selected, the first character replaces it. An empty text sends no key
    // at all, so the content then stays. The key code is 0, so a field sees just the character.
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(&field, &press);
        QApplication::sendEvent(&field, &release);
    }
}

void Activate(QWidget& window) {
    QApplication::setActiveWindow(&window);
}

void CloseByTitleBar(QWidget& window) {
    QWindow* handle = window.windowHandle();
    if (handle == nullptr) {
        ADD_FAILURE() << window.objectName().toStdString() << " is not shown";
        return;
    }
    // The event goes to the platform window rather than the widget, which is the route a window
    // system's close request takes. That handle is null until the window has been created.
    QCloseEvent close;
    QApplication::sendEvent(handle, &close);
}

QString CellText(const QTableView& grid, int row, int column) {
    return grid.model()->index(row, column).data().toString();
}

void DoubleClickCell(QTableView& grid, int row, int column) {
    QWidget* viewport = grid.viewport();
    const QPointF at = grid.visualRect(grid.model()->index(row, column)).center();
    const QPointF global = viewport->mapToGlobal(at);
    // Qt delivers a double click as press, release, double click, release: the second press is
    // replaced. The viewport receives them because visualRect uses its coordinates.
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease,
                                    QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease}) {
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, at, global, Qt::LeftButton, held, Qt::NoModifier);
        QApplication::sendEvent(viewport, &event);
    }
}

bool DesignFiguresHere() {
    // Measured once per process and kept, so later font changes do not alter the answer.
    static const bool here = [] {
        const QFont saved = QApplication::font();
        QApplication::setFont(DesignMetricFont());
        const bool design =
            TLayoutScale::ForFont(QApplication::font()).IsDesign() && EditorScale().IsDesign();
        QApplication::setFont(saved);
        return design;
    }();
    return here;
}

QFont DesignMetricFont() {
    const QFont saved = QApplication::font();
    QFont font = ProgramFont();
    // Tries 11 down to 7 pixels and stops at the first size that fits. If none does, the 7 pixel
    // font is returned and DesignFiguresHere reports false. EditorScale takes no font argument,
    // hence the candidate is set as the application font first.
    for (int pixels = 11; pixels > 6; --pixels) {
        font.setPixelSize(pixels);
        QApplication::setFont(font);
        if (TLayoutScale::ForFont(font).IsDesign() && EditorScale().IsDesign()) break;
    }
    QApplication::setFont(saved);
    return font;
}

} // namespace guitest
