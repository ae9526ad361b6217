// The scrolling surface of the doctor editor: hosts the root row, suspends layout during bulk work,
// holds the period-check settings of every validation inside it, finds the row of a record, steps one
// pixel per wheel event and lets the scroll box scroll on as usual. The surface itself takes no focus.
#pragma once

#include <QScrollArea>

#include <memory>
#include <string>
#include <vector>

#include "gui/EditorPictures.h"
#include "platform/DateTime.h"

class TItemM;
class TItemV;

class TTreeV : public QScrollArea {
    Q_OBJECT
public:
    explicit TTreeV(const TEditorPictures& pictures, QWidget* parent = nullptr);
    ~TTreeV() override;

    const TEditorPictures& Pictures() const { return pictures_; }
    // The control on which the root row's panel lies ("the tree itself" as parent control).
    QWidget* Surface() const { return surface_; }
    // The width the root row is laid out in.
    int ClientWidth() const;

    TItemV* RootView() const { return rootView_.get(); }
    // Takes the root row over; the previous one is destroyed first.
    void SetRootView(std::unique_ptr<TItemV> root);

    void SetPeriodCheck(bool check, TDateTime period);
    bool PeriodCheck() const { return periodCheck_; }
    TDateTime Period() const { return period_; }

    // The row that shows the record, opening closed groups on the way; none when the record is not
    // the root row's record or beneath it.
    TItemV* FindView(const TItemM* record);
    // Lays the root row out vertically from its current top (the scroll offset stays).
    void Rearrange();
    // The horizontal layout of the root row over the client width (when there is a root row).
    void TreeResize();

    void BeginUpdate() { ++updateCount_; }
    void EndUpdate() { --updateCount_; }
    bool IsUpdating() const { return updateCount_ != 0; }
    int UpdateCount() const { return updateCount_; }

    // Moves every direct child of the container so that the leftmost one stands at x.
    static void AlignChildrenLeft(QWidget* container, int x);
    // The colour of a level: the button-face colour for every level.
    static QColor LevelColor(int level);

    // One pixel up for a wheel turn away from the user, one down otherwise, within the range.
    void TreeMouseWheel(int delta);
    // The widget steps the tree on every wheel event it receives, and leaves the event unhandled.
    void AttachWheelHandler(QWidget* widget);

    // The first (next) or last control that Tab reaches in the rows as they stand, or none.
    QWidget* TabStop(bool first) const;

    // Scrolls the least that shows the whole control (a control taller than the client area: its top).
    void ScrollInView(QWidget* control);

    // The validation failure protocol: scroll the control into view, give it the focus (a control
    // that refuses it is let be), show the message as a warning with one "Ok" button.
    void ReportFailure(QWidget* control, const std::string& message);

    // Layout passes over the whole tree that actually ran (not suspended); the benchmark counts them.
    struct LayoutPasses {
        int Vertical = 0;
        int Horizontal = 0;
    };
    LayoutPasses& Passes() { return passes_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    // Tab and Shift+Tab follow the rows as they stand: each frame's controls in their tab order, then
    // the rows beneath it; past the last (or first) control the focus leaves the tree.
    bool focusNextPrevChild(bool next) override;

private:
    void UpdateSurface();
    std::vector<QWidget*> TabStops() const;
    bool TakesTab(QWidget* w) const;

    TEditorPictures pictures_;
    QWidget* surface_;
    std::unique_ptr<TItemV> rootView_;
    int updateCount_ = 0;
    bool periodCheck_ = false;
    TDateTime period_ = 0;
    bool arranging_ = false;
    QObject* wheelRelay_;
    LayoutPasses passes_;
};
