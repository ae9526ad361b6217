/*
 * Supplies a folded key for searching and a collator for sorting; the key drops accents that the
 * collator still tells apart.
 */
#include "gui/HungarianText.h"

#include <QLocale>

namespace hutext {

QString SearchForm(const QString& text) {
    // Decomposition splits "ő" into "o" and a combining mark, which the loop below then leaves
    // out.
    const QString decomposed = text.toCaseFolded().normalized(QString::NormalizationForm_KD);
    QString form;
    form.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        switch (c.category()) {
        case QChar::Mark_NonSpacing:
        case QChar::Mark_SpacingCombining:
        case QChar::Mark_Enclosing:
            break;
        default:
            form.append(c);
        }
    }
    return form;
}

QCollator HungarianCollator() {
    QCollator collator(QLocale(QLocale::Hungarian, QLocale::Hungary));
    collator.setCaseSensitivity(Qt::CaseSensitive);
    collator.setNumericMode(false);
    collator.setIgnorePunctuation(false);
    return collator;
}

} // namespace hutext
