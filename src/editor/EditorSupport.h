// Small pieces shared by the editor's controls: the layout scale, right anchoring, text limits in
// characters, and wheel handling of value controls.
#pragma once

#include <QLineEdit>

#include "gui/LayoutScale.h"

// The editor's layout scale for the program's font (the application font): the font's ratio to the
// design font, widened where needed so that every caption, date, list item and full code of the frames
// fits its control. Computed again when the font changes.
const TLayoutScale& EditorScale();

// Keeps the widget at its current distance from its parent's right edge whenever the parent is resized.
void AnchorRight(QWidget* widget);

// Drop-down lists and date pickers change their value on the wheel only while they have the focus;
// otherwise the wheel goes on to the controls around them.
void WheelOnlyWhenFocused(QWidget* widget);

// An edit field that takes at most MaxChars characters of typed or pasted text: what goes past the
// capacity is cut off, the first MaxChars characters stay.
class TEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TEdit(QWidget* parent = nullptr);
    void SetMaxChars(int chars);
    int MaxChars() const { return maxChars_; }

private:
    int maxChars_ = 0;
};

// Gives the widget a background of this colour (only when it differs, so that layout passes stay cheap).
void SetBackground(QWidget* widget, const QColor& colour);
