// Conversions between the program's own values (UTF-8 text, TDateTime) and Qt's.
#pragma once

#include <QDateTime>
#include <QString>

#include <string>

#include "platform/DateTime.h"

namespace qtconv {

inline QString Q(const std::string& s) {
    return QString::fromStdString(s);
}
inline std::string S(const QString& s) {
    return s.toStdString();
}

// Date-times travel as wall-clock values in UTC, so that no time-zone or daylight-saving rule can move them.
QDateTime ToQDateTime(TDateTime value);
TDateTime FromQDateTime(const QDateTime& value);

// The pictures of the program, loaded from its resources (":/pictures/<name>.png").
void InitResources();

} // namespace qtconv
