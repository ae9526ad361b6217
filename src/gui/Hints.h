// Hints (tooltips) of commands that have keys: the command's own text stays the first line, the keys go
// on a second line, so the text itself is never changed by them.
#pragma once

#include <QString>

inline QString HintWithKeys(const QString& text, const QString& keys) {
    return keys.isEmpty() ? text : text + QLatin1Char('\n') + keys;
}
