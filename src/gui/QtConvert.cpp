/*
 * Converts date-times to and from Qt field by field, down to the millisecond and in UTC, and
 * registers the compiled-in resources.
 */
#include "gui/QtConvert.h"

#include <QTimeZone>

namespace qtconv {

QDateTime ToQDateTime(TDateTime value) {
    int y, m, d, h, mi, s, ms;
    platform::DecodeDate(value, y, m, d);
    platform::DecodeTime(value, h, mi, s, ms);
    return QDateTime(QDate(y, m, d), QTime(h, mi, s, ms), QTimeZone::utc());
}

TDateTime FromQDateTime(const QDateTime& value) {
    // A value in another zone is converted first: 01:30 at UTC+2 is encoded as 23:30 of the
    // previous day.
    const QDateTime utc = value.timeSpec() == Qt::UTC ? value : value.toUTC();
    const QDate date = utc.date();
    const QTime time = utc.time();
    return platform::EncodeDate(date.year(), date.month(), date.day()) +
           platform::EncodeTime(time.hour(), time.minute(), time.second(), time.msec());
}

} // namespace qtconv

// Resources of a static library are registered by name, outside any namespace.
static void InitAppResources() {
    Q_INIT_RESOURCE(pictures);
    Q_INIT_RESOURCE(guide);
}

void qtconv::InitResources() {
    // The static's initializer registers the resources on the first call only, even with several
    // threads.
    static const bool done = (InitAppResources(), true);
    (void)done;
}
