/*
 * Runs the header row of a group: a marker, a title and an add picture, with clicks and keys
 * passed on to the callbacks onToggle_, onAdd_ and onDelete_. A press only asks for a change; the
 * header shows a new state when SetState is called, which swaps the marker and notifies assistive
 * technology. A callback that is not set is skipped. An accessible interface for the header is
 * installed through a factory when the first header is built.
 */
#include "editor/HeaderV.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QLabel>
#include <QMetaObject>
#include <QPushButton>
#include <QStyleOptionFocusRect>
#include <QStylePainter>

#include <cmath>

#include "editor/EditorSupport.h"
#include "editor/Image.h"
#include "gui/EditorPictures.h"
#include "gui/Hints.h"

namespace {

// The header as assistive technology sees it. The marker and the title are the header itself (its press
// and its name); the hidden deletion button is no control of the user's.
class HeaderAccessible : public QAccessibleWidget {
public:
    explicit HeaderAccessible(THeaderV* header) : QAccessibleWidget(header, QAccessible::Button) {}

    THeaderV& Header() const { return *static_cast<THeaderV*>(widget()); }

    // An accessible name or description set on the widget itself wins; the title and the state
    // text fill in only while those are empty.
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name && Header().accessibleName().isEmpty()) return Header().TitleLabel->text();
        if (t == QAccessible::Description && Header().accessibleDescription().isEmpty())
            return Header().StateText();
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.expandable = true;
        s.expanded = Header().IsExpanded();
        s.collapsed = !Header().IsExpanded();
        return s;
    }
    int childCount() const override { return 1; }
    // The add picture is the only child reported, so childCount, child and indexOfChild have to
    // change together.
    QAccessibleInterface* child(int index) const override {
        return index == 0 ? QAccessible::queryAccessibleInterface(Header().AddImage) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return child != nullptr && child->object() == Header().AddImage ? 0 : -1;
    }
    // Opens or closes the group once the caller has had its answer (closing may show a message).
    QStringList actionNames() const override {
        return QStringList{pressAction(), toggleAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& action) override {
        // Queued, so the call is dropped by Qt if the header is destroyed before the event loop
        // reaches it.
        if (action == pressAction() || action == toggleAction())
            QMetaObject::invokeMethod(&Header(), &THeaderV::Toggle, Qt::QueuedConnection);
        else
            QAccessibleWidget::doAction(action);
    }
    QStringList keyBindingsForAction(const QString& action) const override {
        if (action == pressAction() || action == toggleAction())
            return {QKeySequence(Qt::Key_Space).toString(QKeySequence::NativeText)};
        return QAccessibleWidget::keyBindingsForAction(action);
    }
};

// Returning null for any other class lets Qt go on to its other factories.
QAccessibleInterface* HeaderFactory(const QString& key, QObject* object) {
    if (key == QLatin1String("THeaderV"))
        if (auto* header = qobject_cast<THeaderV*>(object)) return new HeaderAccessible(header);
    return nullptr;
}

} // namespace

THeaderV::THeaderV(const TEditorPictures& pictures, QWidget* parent) : QFrame(parent), pictures_(pictures) {
    // The static initialiser runs once, so further headers do not install the factory again.
    static const bool accessible = (QAccessible::installFactory(&HeaderFactory), true);
    (void)accessible;
    setObjectName(QStringLiteral("Header"));
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::TabFocus);
    resize(185, Height());

    ExpandImage = new TImage(this);
    ExpandImage->setObjectName(QStringLiteral("ExpandImage"));
    ExpandImage->SetPicture(pictures.iExpand);
    ExpandImage->move(2, CentredTop(ExpandImage->height()));

    AddImage = new TImage(this);
    AddImage->setObjectName(QStringLiteral("AddImage"));
    AddImage->SetPicture(pictures.iAdd);
    AddImage->move(width() - AddImage->width() - 2, CentredTop(AddImage->height()));
    // AnchorRight measures the distance to the right edge when it is called, so the move must come
    // first. The distance is 2 here, and the picture keeps it when the header is resized from its
    // initial 185.
    AnchorRight(AddImage);

    DeleteTrigger = new QPushButton(this);
    DeleteTrigger->setObjectName(QStringLiteral("DeleteTrigger"));
    // The button stays out of sight, but calling click() on it still emits clicked and so runs
    // onDelete_.
    DeleteTrigger->setVisible(false);
    DeleteTrigger->setFocusPolicy(Qt::NoFocus);
    DeleteTrigger->setAutoDefault(false);

    TitleLabel = new QLabel(this);
    TitleLabel->setObjectName(QStringLiteral("TitleLabel"));
    TitleLabel->move(24, EditorScale().Y(4));
    TitleLabel->adjustSize();

    connect(ExpandImage, &TImage::clicked, this, &THeaderV::Toggle);
    connect(AddImage, &TImage::clicked, this, [this] {
        if (onAdd_) onAdd_();
    });
    connect(DeleteTrigger, &QPushButton::clicked, this, [this] {
        if (onDelete_) onDelete_();
    });
}

int THeaderV::Height() {
    return EditorScale().Y(HeaderHeight);
}

// Dividing by 2.0 keeps the half for nearbyint, which by default rounds halves to the even number:
// for a picture 10 high, a height of 21 gives 5.5 and so 6, and a height of 23 gives 6.5 and also
// 6.
int THeaderV::CentredTop(int pictureHeight) {
    return static_cast<int>(std::nearbyint((Height() - pictureHeight) / 2.0));
}

void THeaderV::SetTitle(const std::string& title) {
    TitleLabel->setText(QString::fromStdString(title));
    // No layout sizes the label, so it is fitted to each new text; paintEvent takes the focus
    // frame from its geometry.
    TitleLabel->adjustSize();
}

void THeaderV::SetAddHint(const std::string& hint) {
    AddImage->setToolTip(HintWithKeys(QString::fromStdString(hint), QStringLiteral("Insert")));
}

void THeaderV::SetAddName(const std::string& name) {
    AddImage->SetCommand(QString::fromStdString(name));
}

// The old state text must be read before the fields change, because StateText is computed from
// them. The two notices are independent: an open group that loses its last record stays expanded
// and only its description changes, to "üres", while an empty group that is closed changes its
// state but keeps that description.
void THeaderV::SetState(bool expanded, bool empty) {
    const bool changed = expanded != Expanded;
    const QString stateBefore = StateText();
    Expanded = expanded;
    empty_ = empty;
    ExpandImage->SetPicture(empty ? pictures_.iEmpty : expanded ? pictures_.iCollapse : pictures_.iExpand);
    if (changed) {
        QAccessible::State states;
        // In this event the flags mark which states changed, not their new values, so both are set
        // for opening and for closing alike.
        states.expanded = true;
        states.collapsed = true;
        QAccessibleStateChangeEvent event(this, states);
        QAccessible::updateAccessibility(&event);
    }
    if (StateText() != stateBefore) {
        QAccessibleEvent event(this, QAccessible::DescriptionChanged);
        QAccessible::updateAccessibility(&event);
    }
}

QString THeaderV::StateText() const {
    if (empty_) return QStringLiteral("üres");
    return Expanded ? QStringLiteral("kinyitva") : QStringLiteral("becsukva");
}

void THeaderV::Toggle() {
    if (onToggle_) onToggle_();
}

void THeaderV::keyPressEvent(QKeyEvent* event) {
    // Dropping the keypad flag makes the keypad's Plus, Minus and Enter count as plain keys. Shift
    // is let through with Plus alone, since many keyboard layouts need it to type one; Ctrl+Plus
    // goes to the base class.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const int key = event->key();
    const bool plain = modifiers == Qt::NoModifier || (modifiers == Qt::ShiftModifier && key == Qt::Key_Plus);
    // The key is accepted even when there is nothing to run, so it does not travel on to the
    // parent.
    const auto run = [event](const std::function<void()>& handler) {
        event->accept();
        if (handler) handler();
    };
    if (plain) {
        if (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) return run(onToggle_);
        // Plus only opens and Minus only closes: Plus on an open group gets an empty function and
        // is swallowed, where Space would toggle it.
        if (key == Qt::Key_Plus) return run(Expanded ? std::function<void()>() : onToggle_);
        if (key == Qt::Key_Minus) return run(Expanded ? onToggle_ : std::function<void()>());
        if (key == Qt::Key_Insert) return run(onAdd_);
    }
    QFrame::keyPressEvent(event);
}

void THeaderV::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    if (!hasFocus()) return;
    // The focus frame around the title, as a focused check box shows it around its text.
    QStylePainter painter(this);
    QStyleOptionFocusRect option;
    option.initFrom(this);
    option.rect = TitleLabel->geometry().adjusted(-2, -1, 2, 1);
    painter.drawPrimitive(QStyle::PE_FrameFocusRect, option);
}

void THeaderV::focusInEvent(QFocusEvent* event) {
    QFrame::focusInEvent(event);
    // What paintEvent draws depends on hasFocus, so gaining and losing the focus both ask for a
    // repaint.
    update();
}

void THeaderV::focusOutEvent(QFocusEvent* event) {
    QFrame::focusOutEvent(event);
    update();
}
