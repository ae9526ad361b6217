// Pieces that the program's controls share to be read by assistive technology (screen readers) through
// Qt's accessibility interfaces.
#pragma once

#include <QAccessibleTextInterface>
#include <QString>

#include <utility>

// A read-only text without a caret or a selection; the look-ups of characters, words, sentences and lines
// around an offset are Qt's own (those of QAccessibleTextInterface), the word and sentence at an offset by
// the same rule but ending at the text's ends (Qt 6.4's own look-up never returns at the end of a text,
// nor where no word or sentence starts before the offset). Offsets count UTF-16 units.
class TextOfString : public QAccessibleTextInterface {
public:
    explicit TextOfString(QString text) : text_(std::move(text)) {}

    void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QString text(int startOffset, int endOffset) const override;
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                         int* endOffset) const override;
    int characterCount() const override { return static_cast<int>(text_.size()); }
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int* startOffset, int* endOffset) const override;

private:
    QString text_;
};

// The program's own interfaces for the toolkit's controls, installed once at start (before any window is
// made):
//  - edit fields: as Qt presents them, but every look-up of a word or a sentence returns (Qt 6.4's own
//    never returns for the word at the end of a field, which a screen reader asks for whenever the caret
//    stands there: the program would hang);
//  - drop-down lists: named by their label (their buddy label's text, or the accessible name they were
//    given), as every other field is. Qt names a list by its current item on X11 and leaves the label to
//    a relation; on Windows it names it by its label already, and keeps its own interface there.
void InstallAccessibleInterfaces();
