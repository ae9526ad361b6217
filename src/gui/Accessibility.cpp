/*
 * Gives Qt the interfaces through which a screen reader reads edit fields and, except on Windows,
 * drop-down lists. InstallAccessibleInterfaces registers one factory for each kind of control; Qt
 * calls a factory with a class name and an object, and gets a new interface or null. The
 * interfaces keep no copy of the control's content: each call reads the widget afresh. Look-ups of
 * text in an edit field go through a short-lived TextOfString made from the field's current text,
 * so the search for words and sentences exists once and always ends.
 */
#include "gui/Accessibility.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QFontMetrics>
#include <QKeySequence>
#include <QLineEdit>
#include <QTextBoundaryFinder>

#include <algorithm>

// With no selection to report, both outputs are still set, to an empty range at 0, whatever index
// is asked for.
void TextOfString::selection(int, int* startOffset, int* endOffset) const {
    *startOffset = 0;
    *endOffset = 0;
}

QString TextOfString::text(int startOffset, int endOffset) const {
    const int start = std::clamp(startOffset, 0, characterCount());
    // A negative end means the end of the text. The lower bound is start, so a reversed range
    // gives an empty string and never a negative length, which mid could take as "all the rest":
    // for "hello", (3, 1) becomes 3 to 3, and (1, -1) gives "ello".
    const int end = endOffset < 0 ? characterCount() : std::clamp(endOffset, start, characterCount());
    return text_.mid(start, end - start);
}

// Finds the item around an offset by going back to a boundary, then on to the next one. In "one
// two" with offset 5 and word boundaries, the way back stops at 4 and the way on reaches the
// text's end at 7, which gives "two". The space between is an item too: offset 3 is the end of
// "one", so the result is 3 to 4.
QString TextOfString::textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                                   int* endOffset) const {
    if (boundaryType != QAccessible::WordBoundary && boundaryType != QAccessible::SentenceBoundary)
        return QAccessibleTextInterface::textAtOffset(offset, boundaryType, startOffset, endOffset);
    *startOffset = *endOffset = -1;
    const int length = characterCount();
    if (offset == -1) offset = length;
    // The offset just behind the last character is valid, as a caret can stand there. An empty
    // text or an offset out of range returns with both outputs at -1.
    if (length == 0 || offset < 0 || offset > length) return {};
    // Back to the nearest boundary that starts or ends an item, then on to the next one.
    constexpr auto Items = QTextBoundaryFinder::StartOfItem | QTextBoundaryFinder::EndOfItem;
    QTextBoundaryFinder finder(boundaryType == QAccessible::WordBoundary ? QTextBoundaryFinder::Word
                                                                         : QTextBoundaryFinder::Sentence,
                               text_);
    finder.setPosition(offset);
    int from = offset;
    // toPreviousBoundary returns -1 when nothing is left, so both 0 and -1 end the loop. The
    // finder must then be put back at 0: from -1 it would not move forward, and the result would
    // run to the end of the text.
    while (!(finder.boundaryReasons() & Items)) {
        from = static_cast<int>(finder.toPreviousBoundary());
        if (from <= 0) {
            from = 0;
            finder.setPosition(0);
            break;
        }
    }
    int to = length;
    // Each round moves the finder on or leaves the loop, so it ends. When no further boundary lies
    // inside the text, `to` keeps its preset value, the text's length.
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

namespace {

// An edit field as Qt presents one (a text that assistive technology reads and may edit, a password
// field by its mask), whose look-ups of words and sentences are TextOfString's.
class EditAccessible : public QAccessibleWidget,
                       public QAccessibleTextInterface,
                       public QAccessibleEditableTextInterface {
public:
    explicit EditAccessible(QLineEdit* edit) : QAccessibleWidget(edit, QAccessible::EditableText) {
        // Qt reports an object connected to one of these signals as controlled by this field.
        addControllingSignal(QStringLiteral("textChanged(const QString&)"));
        addControllingSignal(QStringLiteral("returnPressed()"));
    }

    // The unchecked cast holds because EditFactory creates this interface only for an object that
    // qobject_cast has found to be a QLineEdit.
    QLineEdit& Edit() const { return *static_cast<QLineEdit*>(widget()); }

    // The result travels as void*, so the cast to the exact base has to happen here: with several
    // base classes, each one's part lies at its own address, and a plain `this` would point to the
    // wrong one.
    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        if (t == QAccessible::EditableTextInterface)
            return static_cast<QAccessibleEditableTextInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value) return Shown();
        // A name set on the field itself wins. Without one the owner's name is used, and if the
        // owner is another kind of widget or has no interface, Qt's answer for the field.
        if (t == QAccessible::Name && Edit().accessibleName().isEmpty()) {
            // An edit field inside a spin box or a list is named as that control.
            if (QWidget* owner = Edit().parentWidget())
                if (owner->inherits("QAbstractSpinBox") || owner->inherits("QComboBox"))
                    if (QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(owner))
                        return iface->text(QAccessible::Name);
        }
        return QAccessibleWidget::text(t);
    }
    void setText(QAccessible::Text t, const QString& text) override {
        if (t == QAccessible::Value && !Edit().isReadOnly())
            Edit().setText(text);
        else
            QAccessibleWidget::setText(t, text);
    }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        if (Edit().isReadOnly())
            s.readOnly = true;
        else
            s.editable = true;
        // Any echo mode but Normal counts as a password, the same test that Shown and Words use;
        // the three must stay in step.
        if (Edit().echoMode() != QLineEdit::Normal) s.passwordEdit = true;
        s.selectableText = true;
        return s;
    }

    void selection(int index, int* startOffset, int* endOffset) const override {
        *startOffset = *endOffset = 0;
        if (index != 0 || !Edit().hasSelectedText()) return;
        *startOffset = static_cast<int>(Edit().selectionStart());
        *endOffset = static_cast<int>(Edit().selectionEnd());
    }
    int selectionCount() const override { return Edit().hasSelectedText() ? 1 : 0; }
    // The field holds one selection at most, so adding one replaces the current one.
    void addSelection(int startOffset, int endOffset) override { setSelection(0, startOffset, endOffset); }
    void removeSelection(int index) override {
        if (index == 0) Edit().deselect();
    }
    void setSelection(int index, int startOffset, int endOffset) override {
        // QLineEdit takes a start and a length, not an end: offsets 2 to 5 become start 2, length
        // 3.
        if (index == 0) Edit().setSelection(startOffset, endOffset - startOffset);
    }
    int cursorPosition() const override { return Edit().cursorPosition(); }
    void setCursorPosition(int position) override { Edit().setCursorPosition(position); }
    QString text(int startOffset, int endOffset) const override {
        return TextOfString(Shown()).text(startOffset, endOffset);
    }
    int characterCount() const override { return static_cast<int>(Shown().size()); }
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType type, int* startOffset,
                             int* endOffset) const override {
        // Words is empty for a masked field, so these three look-ups return nothing there for
        // single characters as well, while text and characterCount still present the mask.
        return Words().textBeforeOffset(Offset(offset), type, startOffset, endOffset);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType type, int* startOffset,
                            int* endOffset) const override {
        return Words().textAfterOffset(Offset(offset), type, startOffset, endOffset);
    }
    QString textAtOffset(int offset, QAccessible::TextBoundaryType type, int* startOffset,
                         int* endOffset) const override {
        return Words().textAtOffset(Offset(offset), type, startOffset, endOffset);
    }
    // The character's box, measured from the caret's (which knows how far the text has scrolled).
    QRect characterRect(int offset) const override {
        const QString shown = Shown();
        if (offset < 0 || offset >= shown.size()) return {};
        const QFontMetrics metrics(Edit().font());
        const QRect caret = Edit().inputMethodQuery(Qt::ImCursorRectangle).toRect();
        const int cursor = Edit().cursorPosition();
        // Characters from the caret on lie to its right, earlier ones to its left. With the caret
        // at position 3, offset 5 adds the width of characters 3 and 4, and offset 1 subtracts
        // that of characters 1 and 2.
        const int x =
            caret.x() + (offset >= cursor ? metrics.horizontalAdvance(shown.mid(cursor, offset - cursor))
                                          : -metrics.horizontalAdvance(shown.mid(offset, cursor - offset)));
        const QRect box(x, caret.y(), metrics.horizontalAdvance(shown.mid(offset, 1)), metrics.height());
        // Accessibility rectangles are in screen coordinates, the caret's in the field's own.
        return QRect(Edit().mapToGlobal(box.topLeft()), box.size());
    }
    int offsetAtPoint(const QPoint& point) const override {
        const QPoint at = Edit().mapFromGlobal(point);
        return Edit().rect().contains(at) ? Edit().cursorPositionAt(at) : -1;
    }
    void scrollToSubstring(int startIndex, int endIndex) override {
        // The field keeps its caret in view, so moving the caret does the scrolling. The start
        // comes last so that the beginning of the substring wins where the whole does not fit; the
        // caret stays there.
        Edit().setCursorPosition(endIndex);
        Edit().setCursorPosition(startIndex);
    }
    QString attributes(int offset, int* startOffset, int* endOffset) const override {
        return TextOfString(Shown()).attributes(offset, startOffset, endOffset);
    }

    void deleteText(int startOffset, int endOffset) override {
        if (Edit().isReadOnly()) return;
        // The edit works on the real text, not the mask. setText leaves the caret at the end, so
        // it is placed afterwards: removing 2 to 4 from "abcdef" gives "abef" with the caret at 2.
        Edit().setText(Edit().text().remove(startOffset, endOffset - startOffset));
        Edit().setCursorPosition(startOffset);
    }
    void insertText(int offset, const QString& text) override {
        if (Edit().isReadOnly()) return;
        Edit().setText(Edit().text().insert(offset, text));
        Edit().setCursorPosition(offset + static_cast<int>(text.size()));
    }
    void replaceText(int startOffset, int endOffset, const QString& text) override {
        if (Edit().isReadOnly()) return;
        Edit().setText(Edit().text().replace(startOffset, endOffset - startOffset, text));
        // The caret ends behind the new text: replacing 1 to 3 of "abcd" by "xyz" gives "axyzd"
        // with the caret at 4.
        Edit().setCursorPosition(startOffset + static_cast<int>(text.size()));
    }

private:
    // What the screen shows: displayText is the mask for a password and empty for a field that
    // echoes nothing.
    QString Shown() const {
        return Edit().echoMode() == QLineEdit::Normal ? Edit().text() : Edit().displayText();
    }
    // A password field gives no words away.
    TextOfString Words() const {
        return TextOfString(Edit().echoMode() == QLineEdit::Normal ? Edit().text() : QString());
    }
    // -2 stands for the caret.
    int Offset(int offset) const { return offset == -2 ? Edit().cursorPosition() : offset; }
};

// Qt asks with the object's own class name first, then with those of its base classes, so a class
// derived from QLineEdit is matched too once the search gets there. Null passes the question on to
// the other factories. Qt keeps the returned interface and deletes it.
QAccessibleInterface* EditFactory(const QString& key, QObject* object) {
    if (key == QLatin1String("QLineEdit"))
        if (auto* edit = qobject_cast<QLineEdit*>(object)) return new EditAccessible(edit);
    return nullptr;
}

} // namespace

#ifndef Q_OS_WIN
namespace {

// A drop-down list as Qt presents one (its popup list as the first child, its editor as the second when
// it has one; opened and closed by the show-menu and press actions), named by its label.
class NamedList : public QAccessibleWidget {
public:
    explicit NamedList(QComboBox* list) : QAccessibleWidget(list, QAccessible::ComboBox) {}

    QComboBox* List() const { return static_cast<QComboBox*>(widget()); }

    // The count, child and indexOfChild must agree on the order: 0 is the popup's view, 1 the
    // editor, which exists only while the list is editable.
    int childCount() const override { return List()->isEditable() ? 2 : 1; }
    QAccessibleInterface* child(int index) const override {
        if (index == 0) return QAccessible::queryAccessibleInterface(List()->view());
        if (index == 1 && List()->isEditable())
            return QAccessible::queryAccessibleInterface(List()->lineEdit());
        return nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        if (child == nullptr) return -1;
        // Children are recognised by the widget behind them, not by the address of their
        // interface.
        if (child->object() == List()->view()) return 0;
        if (List()->isEditable() && child->object() == List()->lineEdit()) return 1;
        return -1;
    }
    // Only the editor is found by position; elsewhere null leaves the list itself as the answer.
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
            // A list with neither a name nor a label is named by its value rather than left
            // nameless.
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
    // Both actions toggle, judged by the visibility of the same view from which state takes
    // `expanded`. Other actions go to the base class.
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
        // In an editable list the typed text counts, even where it matches no item.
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

void InstallAccessibleInterfaces() {
    // The initialiser of a local static runs once, even with several threads calling, so repeated
    // calls install nothing more.
    static const bool installed = [] {
        // Qt asks the factory installed last first. It also keeps the interface it has made for an
        // object, so a control queried before this point would stay with its earlier one.
        QAccessible::installFactory(&EditFactory);
#ifndef Q_OS_WIN
        QAccessible::installFactory(&ListFactory);
#endif
        return true;
    }();
    (void)installed;
}
