// Text compared as a Hungarian user reads it: a search form without case and accents, and the
// alphabetical order of Hungarian names.
#pragma once

#include <QCollator>
#include <QString>

namespace hutext {

// The form in which a typed text is looked for: case-folded, decomposed (compatibility decomposition) and
// without combining marks. "Ödön", "ODON" and "Õdön" all give "odon"; letters without a decomposition
// ("ß", "ł") stay as they are, and so do blanks and punctuation.
QString SearchForm(const QString& text);

// A collator of Hungarian alphabetical order: "cs", "dz", "dzs", "gy", "ly", "ny", "sz", "ty", "zs" are
// letters of their own after their first letter, "ö", "ő" come after "o", "ü", "ű" after "u", and the
// long vowels sort with their short ones, before them on a tie.
QCollator HungarianCollator();

} // namespace hutext
