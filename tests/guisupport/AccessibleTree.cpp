#include "guisupport/AccessibleTree.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QComboBox>
#include <QLabel>
#include <QMetaEnum>
#include <QWidget>

#include <functional>
#include <set>

#include "editor/HeaderV.h"

namespace guitest {

namespace {

using Visit = std::function<void(QAccessibleInterface&, int depth)>;

void Walk(QAccessibleInterface* iface, int depth, const Visit& visit, std::set<QAccessibleInterface*>& seen) {
    if (iface == nullptr || !iface->isValid() || iface->state().invisible || depth > 100) return;
    if (!seen.insert(iface).second) return;
    visit(*iface, depth);
    for (int i = 0; i < iface->childCount(); ++i)
        Walk(iface->child(i), depth + 1, visit, seen);
}

void WalkWindow(QWidget& window, const Visit& visit) {
    std::set<QAccessibleInterface*> seen;
    Walk(QAccessible::queryAccessibleInterface(&window), 0, visit, seen);
}

QString RoleName(QAccessible::Role role) {
    const char* key = QMetaEnum::fromType<QAccessible::Role>().valueToKey(role);
    return key != nullptr ? QString::fromLatin1(key) : QString::number(role);
}

QString StatesText(const QAccessible::State& s) {
    QStringList states;
    const std::pair<bool, const char*> known[] = {
        {bool(s.focusable), "focusable"}, {bool(s.focused), "focused"},
        {bool(s.disabled), "disabled"},   {bool(s.checkable), "checkable"},
        {bool(s.checked), "checked"},     {bool(s.expandable), "expandable"},
        {bool(s.expanded), "expanded"},   {bool(s.collapsed), "collapsed"},
        {bool(s.readOnly), "read-only"},  {bool(s.editable), "editable"},
        {bool(s.multiLine), "multi-line"}};
    for (const auto& [on, name] : known)
        if (on) states << QString::fromLatin1(name);
    return states.join(QLatin1Char(' '));
}

QString OneLine(QString text) {
    return text.replace(QLatin1Char('\n'), QStringLiteral(" / "));
}

// The widget the interface stands for (none for the parts of a view: cells, headers).
QWidget* WidgetOf(QAccessibleInterface& iface) {
    QObject* object = iface.object();
    return object != nullptr && object->isWidgetType() ? static_cast<QWidget*>(object) : nullptr;
}

QString Described(QAccessibleInterface& iface) {
    QString text = RoleName(iface.role()) + QStringLiteral(" '") + OneLine(iface.text(QAccessible::Name)) +
                   QLatin1Char('\'');
    if (QWidget* widget = WidgetOf(iface); widget != nullptr && !widget->objectName().isEmpty())
        text += QStringLiteral(" (") + widget->objectName() + QLatin1Char(')');
    return text;
}

// Controls the user operates, by their role or by an action beyond taking the focus.
bool Operable(QAccessibleInterface& iface) {
    switch (iface.role()) {
    case QAccessible::Button:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ComboBox:
    case QAccessible::SpinBox:
    case QAccessible::EditableText:
    case QAccessible::Slider:
    case QAccessible::Dial:
    case QAccessible::PageTab:
    case QAccessible::MenuItem:
    case QAccessible::Link:
    case QAccessible::ButtonDropDown:
    case QAccessible::ButtonMenu:
    case QAccessible::ButtonDropGrid:
    case QAccessible::HotkeyField:
        return true;
    default:
        break;
    }
    if (QAccessibleActionInterface* actions = iface.actionInterface())
        for (const QString& action : actions->actionNames())
            if (action != QAccessibleActionInterface::setFocusAction()) return true;
    return false;
}

// A caption as the user reads it: without the mnemonic marks and the blanks around it.
QString Caption(QString text) {
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return text.trimmed();
}

// A control that stands for its own caption: a label with text, or a check box or radio button with its
// text.
QString OwnCaption(QWidget& widget) {
    if (auto* label = qobject_cast<QLabel*>(&widget)) return Caption(label->text());
    if (auto* button = qobject_cast<QAbstractButton*>(&widget); button != nullptr && button->isCheckable())
        return Caption(button->text());
    return {};
}

bool IsField(QAccessibleInterface& iface, QWidget& widget) {
    // The edit field inside a spin box or a list belongs to that control.
    if (QWidget* parent = widget.parentWidget();
        parent != nullptr && (qobject_cast<QAbstractSpinBox*>(parent) || qobject_cast<QComboBox*>(parent)))
        return false;
    switch (iface.role()) {
    case QAccessible::EditableText:
    case QAccessible::SpinBox:
    case QAccessible::ComboBox:
        return true;
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
        return OwnCaption(widget).isEmpty();
    default:
        return false;
    }
}

QRect GlobalRect(const QWidget& widget) {
    return QRect(widget.mapToGlobal(QPoint(0, 0)), widget.size());
}

// The caption that labels the field on the screen, or none: its buddy label, else the column caption
// standing over it (a label with the same left edge, the nearest above it), else the caption just left
// of it on its line (no other control between). Found is false when none is there.
QString LabelOf(QWidget& window, QWidget& field, bool& found) {
    found = true;
    const QList<QLabel*> labels = window.findChildren<QLabel*>();
    for (QLabel* label : labels)
        if (label->buddy() == &field && label->isVisibleTo(&window)) return Caption(label->text());

    const QRect at = GlobalRect(field);
    const QLabel* over = nullptr;
    for (QLabel* label : labels) {
        if (!label->isVisibleTo(&window) || Caption(label->text()).isEmpty()) continue;
        const QRect r = GlobalRect(*label);
        if (r.left() == at.left() && r.bottom() < at.top() &&
            (over == nullptr || r.bottom() > GlobalRect(*over).bottom()))
            over = label;
    }
    if (over != nullptr) return Caption(over->text());

    if (QWidget* parent = field.parentWidget()) {
        QWidget* left = nullptr;
        for (QObject* child : parent->children()) {
            auto* sibling = qobject_cast<QWidget*>(child);
            if (sibling == nullptr || sibling == &field || !sibling->isVisibleTo(&window)) continue;
            const QRect r = sibling->geometry();
            const bool sameLine = r.top() < field.geometry().bottom() && r.bottom() > field.geometry().top();
            if (!sameLine || r.right() >= field.geometry().left()) continue;
            // A box without a caption of its own stands between a caption and its field (the end date's
            // check box); any other control ends the search.
            if (auto* box = qobject_cast<QAbstractButton*>(sibling);
                box != nullptr && box->isCheckable() && OwnCaption(*box).isEmpty())
                continue;
            if (left == nullptr || r.right() > left->geometry().right()) left = sibling;
        }
        if (left != nullptr && !OwnCaption(*left).isEmpty()) return OwnCaption(*left);
    }
    found = false;
    return {};
}

} // namespace

std::string AccessibleTreeText(QWidget& window) {
    QString text;
    WalkWindow(window, [&](QAccessibleInterface& iface, int depth) {
        text += QString(depth * 2, QLatin1Char(' ')) + Described(iface);
        if (const QString value = iface.text(QAccessible::Value); !value.isEmpty())
            text += QStringLiteral(" = '") + OneLine(value.left(80)) + QLatin1Char('\'');
        if (const QString description = iface.text(QAccessible::Description); !description.isEmpty())
            text += QStringLiteral(" [") + OneLine(description) + QLatin1Char(']');
        if (const QString states = StatesText(iface.state()); !states.isEmpty())
            text += QStringLiteral(" {") + states + QLatin1Char('}');
        text += QLatin1Char('\n');
    });
    return text.toStdString();
}

std::vector<std::string> AccessibilityProblems(QWidget& window) {
    std::vector<std::string> problems;
    const auto problem = [&](QAccessibleInterface& iface, const QString& what) {
        problems.push_back((Described(iface) + QStringLiteral(": ") + what).toStdString());
    };
    WalkWindow(window, [&](QAccessibleInterface& iface, int) {
        const QAccessible::State state = iface.state();
        const QString name = iface.text(QAccessible::Name).trimmed();
        // A cell is named by its content, which may be blank; scroll bars are read by their position, in
        // no toolkit by a name.
        const bool needsName = (state.focusable || Operable(iface)) &&
                               iface.role() != QAccessible::ScrollBar && iface.role() != QAccessible::Cell;
        if (needsName && name.isEmpty()) problem(iface, QStringLiteral("no name"));

        // A drop-down list is expandable and expanded while its popup is open, and Qt leaves it at that:
        // readers take a list that is not expanded as closed.
        if (state.expandable && state.expanded == state.collapsed && iface.role() != QAccessible::ComboBox)
            problem(iface, QStringLiteral("expandable, but not exactly one of expanded and collapsed"));

        QWidget* widget = WidgetOf(iface);
        // A button that shows only a picture is named by its hint's first line (the keys follow on the
        // second, in the description).
        if (auto* button = qobject_cast<QAbstractButton*>(widget);
            button != nullptr && button->text().isEmpty() && !button->toolTip().isEmpty()) {
            const QString hint = button->toolTip().section(QLatin1Char('\n'), 0, 0).trimmed();
            if (name != hint)
                problem(iface, QStringLiteral("named '%1', its hint says '%2'").arg(name, hint));
        }
        if (widget == nullptr || !IsField(iface, *widget)) return;
        bool labelled = false;
        const QString label = LabelOf(window, *widget, labelled);
        if (labelled && name != label)
            problem(iface, QStringLiteral("named '%1', its label says '%2'").arg(name, label));
        const QString value = iface.text(QAccessible::Value).trimmed();
        if (!labelled && !name.isEmpty() && name == value)
            problem(iface, QStringLiteral("named only by its value"));
    });

    for (THeaderV* header : window.findChildren<THeaderV*>()) {
        if (!header->isVisibleTo(&window)) continue;
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(header);
        const QAccessible::State state = iface->state();
        if (!state.expandable)
            problem(*iface, QStringLiteral("a group header that is not expandable"));
        else if (bool(state.expanded) != header->IsExpanded() ||
                 bool(state.collapsed) == header->IsExpanded())
            problem(*iface, QStringLiteral("a group header whose state is not the group's"));
    }
    return problems;
}

} // namespace guitest
