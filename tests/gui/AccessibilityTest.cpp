// The program's interfaces for the toolkit's edit fields and drop-down lists, as assistive technology
// reads them (installed at start, as GuiTestMain does).
#include <QAbstractItemView>
#include <QAccessible>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>
#include <gtest/gtest.h>

#include "gui/Accessibility.h"

namespace {

QAccessibleInterface* Of(QObject* object) {
    return QAccessible::queryAccessibleInterface(object);
}

// Where Qt's own look-up returns (every offset inside the text), the word and sentence at an offset are
// Qt's.
TEST(TextOfString, WordsAndSentencesAreQtsWhereQtAnswers) {
    for (const QString& text : {QStringLiteral("Dr. Fehérvári Ödön"), QStringLiteral("2024.05.03."),
                                QStringLiteral("Első sor. Második mondat")}) {
        const TextOfString string(text);
        for (int offset = 0; offset < text.size(); ++offset)
            for (const auto type : {QAccessible::WordBoundary, QAccessible::SentenceBoundary}) {
                int start = 0, end = 0, qtStart = 0, qtEnd = 0;
                const QString found = string.textAtOffset(offset, type, &start, &end);
                const QString qt =
                    string.QAccessibleTextInterface::textAtOffset(offset, type, &qtStart, &qtEnd);
                EXPECT_EQ(found, qt) << text.toStdString() << " at " << offset << ", boundary " << type;
                EXPECT_EQ(start, qtStart) << text.toStdString() << " at " << offset;
                EXPECT_EQ(end, qtEnd) << text.toStdString() << " at " << offset;
            }
    }
}

// Where Qt 6.4's own look-up never returns: at the end of the text, and in a text without a word.
TEST(TextOfString, TheWordAtTheEndAndInBlanksIsAnswered) {
    struct Case {
        QString text;
        int offset;
        QAccessible::TextBoundaryType type;
        QString found;
        int start, end;
    };
    const Case cases[] = {
        {"Dr. Fehérvári Ödön", 18, QAccessible::WordBoundary, "", 18, 18},
        {"Dr. Fehérvári Ödön", -1, QAccessible::SentenceBoundary, "", 18, 18},
        {"ab cd\n", 6, QAccessible::SentenceBoundary, "", 6, 6},
        {" ", 0, QAccessible::WordBoundary, " ", 0, 1},
        {"", 0, QAccessible::WordBoundary, "", -1, -1},
    };
    for (const Case& c : cases) {
        int start = 0, end = 0;
        EXPECT_EQ(TextOfString(c.text).textAtOffset(c.offset, c.type, &start, &end), c.found)
            << c.text.toStdString() << " at " << c.offset;
        EXPECT_EQ(start, c.start) << c.text.toStdString() << " at " << c.offset;
        EXPECT_EQ(end, c.end) << c.text.toStdString() << " at " << c.offset;
    }
}

// An edit field reads as Qt presents one, named by its label, and answers for the word at its end (where
// a screen reader's caret stands after typing).
TEST(EditField, ReadsAsAFieldAndAnswersAtItsEnd) {
    QWidget frame;
    auto* label = new QLabel(QStringLiteral("Orvos neve:"), &frame);
    auto* edit = new QLineEdit(QStringLiteral("Dr. Fehérvári Ödön"), &frame);
    label->setBuddy(edit);
    QAccessibleInterface* iface = Of(edit);
    EXPECT_EQ(iface->role(), QAccessible::EditableText);
    EXPECT_EQ(iface->text(QAccessible::Name), "Orvos neve:");
    EXPECT_EQ(iface->text(QAccessible::Value), "Dr. Fehérvári Ödön");
    EXPECT_TRUE(iface->state().editable);
    QAccessibleTextInterface* text = iface->textInterface();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->characterCount(), 18);
    EXPECT_EQ(text->cursorPosition(), 18);
    int start = 0, end = 0;
    EXPECT_EQ(text->textAtOffset(18, QAccessible::WordBoundary, &start, &end), "");
    EXPECT_EQ(text->textAtOffset(-2, QAccessible::WordBoundary, &start, &end), ""); // -2: at the caret
    EXPECT_EQ(text->textBeforeOffset(18, QAccessible::WordBoundary, &start, &end), "Ödön");
    EXPECT_EQ(text->textAtOffset(5, QAccessible::WordBoundary, &start, &end), "Fehérvári");
    text->setSelection(0, 4, 13);
    EXPECT_EQ(edit->selectedText(), "Fehérvári");
    text->selection(0, &start, &end);
    EXPECT_EQ(std::pair(start, end), std::pair(4, 13));

    // Assistive technology may edit the text, not a read-only one.
    QAccessibleEditableTextInterface* editable = iface->editableTextInterface();
    ASSERT_NE(editable, nullptr);
    editable->replaceText(4, 13, QStringLiteral("Kiss"));
    EXPECT_EQ(edit->text(), "Dr. Kiss Ödön");
    edit->setReadOnly(true);
    editable->deleteText(0, 4);
    EXPECT_EQ(edit->text(), "Dr. Kiss Ödön");
    EXPECT_TRUE(iface->state().readOnly);

    edit->setEchoMode(QLineEdit::Password);
    EXPECT_TRUE(iface->state().passwordEdit);
    EXPECT_NE(iface->text(QAccessible::Value), "Dr. Kiss Ödön");
    EXPECT_EQ(text->textAtOffset(4, QAccessible::WordBoundary, &start, &end), "");
}

// A drop-down list is named by its label and holds its item as its value, on every platform.
TEST(DropDownList, IsNamedByItsLabel) {
    QWidget frame;
    auto* label = new QLabel(QStringLiteral("Jogállás"), &frame);
    auto* list = new QComboBox(&frame);
    list->addItems({QStringLiteral("Szabadfoglalkozású"), QStringLiteral("Helyettesítés")});
    label->setBuddy(list);
    QAccessibleInterface* iface = Of(list);
    EXPECT_EQ(iface->role(), QAccessible::ComboBox);
    EXPECT_EQ(iface->text(QAccessible::Name), "Jogállás");
    EXPECT_EQ(iface->text(QAccessible::Value), "Szabadfoglalkozású");
    list->setCurrentIndex(1);
    EXPECT_EQ(iface->text(QAccessible::Value), "Helyettesítés");
    list->setAccessibleName(QStringLiteral("Utalványozási jog"));
    EXPECT_EQ(iface->text(QAccessible::Name), "Utalványozási jog");
    // Its popup list is its first child.
    ASSERT_GE(iface->childCount(), 1);
    EXPECT_EQ(iface->child(0)->object(), static_cast<QObject*>(list->view()));
}

} // namespace
