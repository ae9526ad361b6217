#include "editor/TreeV.h"

#include <QApplication>
#include <QPalette>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>

#include "editor/EditorSupport.h"
#include "editor/ItemV.h"
#include "editor/TreePanel.h"
#include "model/Utils.h"

namespace {

// Steps the tree for every wheel event of the widgets it watches; the event itself goes on.
class WheelRelay : public QObject {
public:
    explicit WheelRelay(TTreeV* tree) : QObject(tree), tree_(tree) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Wheel) {
            const int delta = static_cast<QWheelEvent*>(event)->angleDelta().y();
            if (delta != 0) tree_->TreeMouseWheel(delta);
        }
        return false;
    }

private:
    TTreeV* tree_;
};

} // namespace

TTreeV::TTreeV(const TEditorPictures& pictures, QWidget* parent)
    : QScrollArea(parent), pictures_(pictures), surface_(new QWidget), wheelRelay_(new WheelRelay(this)) {
    setFrameShape(QFrame::NoFrame);
    // The tab stops are the controls of the rows; Tab from the window's buttons goes on to the first.
    setFocusPolicy(Qt::NoFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setWidgetResizable(false);
    surface_->setObjectName(QStringLiteral("Surface"));
    SetBackground(surface_, LevelColor(0));
    SetBackground(viewport(), LevelColor(0));
    setWidget(surface_);
    UpdateSurface();
}

TTreeV::~TTreeV() {
    // The rows and groups destroy their widgets before Qt deletes the surface with whatever is left.
    rootView_.reset();
}

int TTreeV::ClientWidth() const {
    return viewport()->width();
}

void TTreeV::SetRootView(std::unique_ptr<TItemV> root) {
    rootView_.reset();
    rootView_ = std::move(root);
    if (rootView_) rootView_->Panel()->show();
}

void TTreeV::SetPeriodCheck(bool check, TDateTime period) {
    periodCheck_ = check;
    period_ = period;
}

TItemV* TTreeV::FindView(const TItemM* record) {
    return rootView_ ? rootView_->FindView(record) : nullptr;
}

void TTreeV::Rearrange() {
    if (!rootView_ || IsUpdating()) return;
    rootView_->ArrangeVertically(rootView_->Panel()->y());
    // The new height may show or hide the scroll bar and so change the client width; the callers lay
    // the tree out horizontally right afterwards, so that change needs no pass of its own.
    arranging_ = true;
    UpdateSurface();
    arranging_ = false;
}

void TTreeV::TreeResize() {
    if (rootView_) rootView_->ArrangeHorizontally(ClientWidth());
}

void TTreeV::UpdateSurface() {
    int bottom = 0;
    if (rootView_) bottom = rootView_->Panel()->y() + rootView_->Panel()->height();
    surface_->resize(viewport()->width(), std::max(bottom, viewport()->height()));
}

void TTreeV::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    UpdateSurface();
    if (!arranging_) TreeResize();
}

void TTreeV::wheelEvent(QWheelEvent* event) {
    const int delta = event->angleDelta().y();
    if (delta != 0) TreeMouseWheel(delta);
    // Left unhandled by the step: the scroll box scrolls on as every scroll area of the desktop does.
    QScrollArea::wheelEvent(event);
}

void TTreeV::AlignChildrenLeft(QWidget* container, int x) {
    const auto children = container->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    if (children.isEmpty()) return;
    int m = 100000;
    for (QWidget* c : children)
        m = std::min(m, c->x());
    for (QWidget* c : children)
        c->move(c->x() + x - m, c->y());
}

QColor TTreeV::LevelColor(int) {
    return QApplication::palette().color(QPalette::Button);
}

void TTreeV::TreeMouseWheel(int delta) {
    QScrollBar* bar = verticalScrollBar();
    if (delta > 0) {
        if (bar->value() > 0) bar->setValue(bar->value() - 1);
    } else if (bar->value() < bar->maximum()) {
        bar->setValue(bar->value() + 1);
    }
}

void TTreeV::AttachWheelHandler(QWidget* widget) {
    widget->installEventFilter(wheelRelay_);
}

void TTreeV::ScrollInView(QWidget* control) {
    if (!surface_->isAncestorOf(control)) return;
    QScrollBar* bar = verticalScrollBar();
    const int top = control->mapTo(surface_, QPoint(0, 0)).y();
    const int bottom = top + control->height();
    if (top < bar->value())
        bar->setValue(top);
    else if (bottom > bar->value() + viewport()->height())
        bar->setValue(std::min(top, bottom - viewport()->height()));
}

void TTreeV::ReportFailure(QWidget* control, const std::string& message) {
    if (control) {
        ScrollInView(control);
        control->setFocus(Qt::OtherFocusReason);
    }
    CaptionedMessageDlg(message, TMsgDlgType::mtWarning, {TMsgDlgBtn::mbOK}, {"Ok"});
}

std::vector<QWidget*> TTreeV::TabStops() const {
    std::vector<QWidget*> stops;
    if (rootView_) rootView_->CollectTabStops(stops);
    std::erase_if(stops, [this](QWidget* w) { return !TakesTab(w); });
    return stops;
}

bool TTreeV::TakesTab(QWidget* w) const {
    return (w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(this);
}

QWidget* TTreeV::TabStop(bool first) const {
    const std::vector<QWidget*> stops = TabStops();
    if (stops.empty()) return nullptr;
    return first ? stops.front() : stops.back();
}

bool TTreeV::focusNextPrevChild(bool next) {
    auto takesTab = [this](QWidget* w) { return TakesTab(w); };
    const std::vector<QWidget*> stops = TabStops();

    QWidget* current = QApplication::focusWidget();
    if (!current) current = window()->focusWidget();
    const auto at = std::find_if(stops.begin(), stops.end(), [current](QWidget* w) {
        return current && (w == current || w->isAncestorOf(current));
    });
    if (at == stops.end()) return QScrollArea::focusNextPrevChild(next);

    QWidget* target = nullptr;
    const auto i = at - stops.begin();
    if (next && at + 1 != stops.end())
        target = stops[static_cast<std::size_t>(i + 1)];
    else if (!next && i > 0)
        target = stops[static_cast<std::size_t>(i - 1)];
    if (!target) {
        // Leave the tree for the window's next control outside it; a window with nothing else wraps around.
        for (QWidget* w = next ? current->nextInFocusChain() : current->previousInFocusChain(); w != current;
             w = next ? w->nextInFocusChain() : w->previousInFocusChain()) {
            if (w != this && !isAncestorOf(w) && takesTab(w) && w->isVisible()) {
                target = w;
                break;
            }
        }
        if (!target) target = next ? stops.front() : stops.back();
    }
    target->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    ScrollInView(target);
    return true;
}
