// Small pieces shared by the editor's controls: the font, right anchoring, text limits in characters,
// and wheel handling of value controls.
#pragma once

#include <QFont>
#include <QLineEdit>

// "MS Sans Serif" where it exists, otherwise the sans-serif face, at 11 pixels.
QFont EditorFont();

// Keeps the widget at its current distance from its parent's right edge whenever the parent is resized.
void AnchorRight(QWidget* widget);

// Drop-down lists and date pickers change their value on the wheel only while they have the focus;
// otherwise the wheel goes on to the controls around them.
void WheelOnlyWhenFocused(QWidget* widget);

// An edit field that takes at most MaxChars characters (code points) of typed or pasted text.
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
