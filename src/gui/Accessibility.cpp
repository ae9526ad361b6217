#include "gui/Accessibility.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QKeySequence>
#include <QLineEdit>
#include <QTextBoundaryFinder>

#include <algorithm>

void TextOfString::selection(int, int* startOffset, int* endOffset) const {
    *startOffset = 0;
    *endOffset = 0;
}

QString TextOfString::text(int startOffset, int endOffset) const {
    const int start = std::clamp(startOffset, 0, characterCount());
    const int end = endOffset < 0 ? characterCount() : std::clamp(endOffset, start, characterCount());
    return text_.mid(start, end - start);
}

QString TextOfString::textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                                   int* endOffset) const {
    if (boundaryType != QAccessible::WordBoundary && boundaryType != QAccessible::SentenceBoundary)
        return QAccessibleTextInterface::textAtOffset(offset, boundaryType, startOffset, endOffset);
    *startOffset = *endOffset = -1;
    const int length = characterCount();
    if (offset == -1) offset = length;
    if (length == 0 || offset < 0 || offset > length) return {};
    // Back to the nearest boundary that starts or ends an item, then on to the next one.
    constexpr auto Items = QTextBoundaryFinder::StartOfItem | QTextBoundaryFinder::EndOfItem;
    QTextBoundaryFinder finder(boundaryType == QAccessible::WordBoundary ? QTextBoundaryFinder::Word
                                                                         : QTextBoundaryFinder::Sentence,
                               text_);
    finder.setPosition(offset);
    int from = offset;
    while (!(finder.boundaryReasons() & Items)) {
        from = static_cast<int>(finder.toPreviousBoundary());
        if (from <= 0) {
            from = 0;
            finder.setPosition(0);
            break;
        }
    }
    int to = length;
    for (;;) {
        const auto next = finder.toNextBoundary();
        if (next < 0 || next >= length) break;
        if (finder.boundaryReasons() & Items) {
            to = static_cast<int>(next);
            break;
        }
    }
    *startOffset = from;
    *endOffset = to;
    return text_.mid(from, to - from);
}

QString TextOfString::attributes(int, int* startOffset, int* endOffset) const {
    // One run without attributes.
    *startOffset = 0;
    *endOffset = characterCount();
    return {};
}

#ifndef Q_OS_WIN
namespace {

// A drop-down list as Qt presents one (its popup list as the first child, its editor as the second when
// it has one; opened and closed by the show-menu and press actions), named by its label.
class NamedList : public QAccessibleWidget {
public:
    explicit NamedList(QComboBox* list) : QAccessibleWidget(list, QAccessible::ComboBox) {}

    QComboBox* List() const { return static_cast<QComboBox*>(widget()); }

    int childCount() const override { return List()->isEditable() ? 2 : 1; }
    QAccessibleInterface* child(int index) const override {
        if (index == 0) return QAccessible::queryAccessibleInterface(List()->view());
        if (index == 1 && List()->isEditable())
            return QAccessible::queryAccessibleInterface(List()->lineEdit());
        return nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        if (child == nullptr) return -1;
        if (child->object() == List()->view()) return 0;
        if (List()->isEditable() && child->object() == List()->lineEdit()) return 1;
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        if (List()->isEditable() &&
            List()->lineEdit()->rect().contains(List()->lineEdit()->mapFromGlobal(QPoint(x, y))))
            return child(1);
        return nullptr;
    }
    // An editable list passes the focus on to its editor.
    QAccessibleInterface* focusChild() const override { return List()->isEditable() ? child(1) : nullptr; }

    QString text(QAccessible::Text t) const override {
        switch (t) {
        case QAccessible::Name: {
            const QString name = QAccessibleWidget::text(t); // the accessible name, else the buddy's text
            return name.isEmpty() ? Value() : name;
        }
        case QAccessible::Value:
            return Value();
        case QAccessible::Accelerator:
            return QKeySequence(Qt::Key_Down).toString(QKeySequence::NativeText);
        default:
            return QAccessibleWidget::text(t);
        }
    }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.expandable = true;
        s.expanded = List()->view()->isVisible();
        s.editable = List()->isEditable();
        return s;
    }

    QStringList actionNames() const override {
        return QStringList{showMenuAction(), pressAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& action) override {
        if (action != showMenuAction() && action != pressAction()) return QAccessibleWidget::doAction(action);
        if (List()->view()->isVisible())
            List()->hidePopup();
        else
            List()->showPopup();
    }
    QStringList keyBindingsForAction(const QString& action) const override {
        if (action == showMenuAction() || action == pressAction())
            return {QKeySequence(Qt::ALT | Qt::Key_Down).toString(QKeySequence::NativeText)};
        return QAccessibleWidget::keyBindingsForAction(action);
    }

private:
    QString Value() const {
        return List()->isEditable() ? List()->lineEdit()->text() : List()->currentText();
    }
};

QAccessibleInterface* ListFactory(const QString& key, QObject* object) {
    if (key == QLatin1String("QComboBox"))
        if (auto* list = qobject_cast<QComboBox*>(object)) return new NamedList(list);
    return nullptr;
}

} // namespace
#endif

void NameListsByTheirLabel() {
#ifndef Q_OS_WIN
    static const bool installed = (QAccessible::installFactory(&ListFactory), true);
    (void)installed;
#endif
}
