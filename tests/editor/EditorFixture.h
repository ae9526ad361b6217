// Shared pieces of the editor tests: plain pictures, a shown tree over a doctor, clicks and wheel turns.
#pragma once

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QtTest/qtestspontaneevent.h>
#include <gtest/gtest.h>

#include <memory>

#include "editor/HeaderV.h"
#include "editor/ItemV.h"
#include "editor/ListV.h"
#include "editor/TreePanel.h"
#include "editor/TreeV.h"
#include "editor/rows/INTDA.h"
#include "editor/rows/JOADA.h"
#include "editor/rows/ORVDA.h"
#include "editor/rows/ORVV.h"
#include "editor/rows/SZEDA.h"
#include "editor/rows/SZVDA.h"
#include "editor/rows/UTJDA.h"
#include "gui/EditorPictures.h"
#include "model/ORVM.h"
#include "platform/RegionalSettings.h"
#include "support/ModelBuilders.h"
#include "support/ScriptedDialogs.h"

namespace editortest {

inline QPixmap Plain(int size, Qt::GlobalColor colour) {
    QPixmap p(size, size);
    p.fill(colour);
    return p;
}

inline TEditorPictures TestPictures() {
    return {Plain(10, Qt::green), Plain(10, Qt::red), Plain(10, Qt::gray), Plain(11, Qt::blue),
            Plain(11, Qt::black)};
}

// Whether the label shows this very picture.
inline bool Shows(QLabel* label, const QPixmap& picture) {
    return label->pixmap().cacheKey() == picture.cacheKey();
}

// A press and release of the left button over the widget.
inline void Click(QWidget* w) {
    const QPointF at(1, 1);
    QMouseEvent press(QEvent::MouseButtonPress, at, w->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, w->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(w, &release);
}

// A wheel turn as the window system delivers it: to the widget, then on to its parents while unhandled.
inline void Wheel(QWidget* w, int delta) {
    const QPointF at(1, 1);
    QWheelEvent ev(at, w->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                   Qt::NoScrollPhase, false);
    QSpontaneKeyEvent::setSpontaneous(&ev);
    qApp->notify(w, &ev); // sendEvent would clear the spontaneous flag
}

// Tab (or Shift+Tab) pressed in the focused control.
inline void PressTab(QWidget* focused, bool back = false) {
    QKeyEvent key(QEvent::KeyPress, back ? Qt::Key_Backtab : Qt::Key_Tab,
                  back ? Qt::ShiftModifier : Qt::NoModifier);
    QApplication::sendEvent(focused, &key);
}

// Runs the queued calls (the deferred deletion), without waiting on time.
inline void RunQueued() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

inline QRect Geometry(QWidget* w) {
    return w->geometry();
}

class EditorTest : public ::testing::Test {
protected:
    void SetUp() override { CurrentRegionalSettings().DecimalSeparator = ','; }
    void TearDown() override { tree.reset(); }

    // A shown tree of this client width over the doctor, laid out as the doctor window does it.
    void Build(int clientWidth = 600, int height = 400) {
        tree = std::make_unique<TTreeV>(pictures);
        tree->resize(clientWidth, height);
        tree->show();
        tree->SetPeriodCheck(true, testutil::D(2006, 3, 15));
        tree->SetRootView(std::make_unique<TORVV>(*tree, doctor));
        tree->Rearrange();
        tree->RootView()->ArrangeHorizontally(tree->ClientWidth());
    }

    TORVV& Root() { return static_cast<TORVV&>(*tree->RootView()); }
    TListV& Exams() { return *Root().Lists().Items(0); }
    TListV& Relationships() { return *Root().Lists().Items(1); }
    template <class Row> Row& RowOf(TListV& list, int i) { return static_cast<Row&>(*list.Views().Items(i)); }
    QWidget* Focused() { return tree->window()->focusWidget(); }

    ScriptedDialogs dialogs;
    TEditorPictures pictures = TestPictures();
    TORVM doctor;
    std::unique_ptr<TTreeV> tree;
};

} // namespace editortest
