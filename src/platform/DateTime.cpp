/*
 * Converts between calendar parts and a floating-point day count: whole days from a fixed epoch,
 * plus milliseconds divided by the 86,400,000 of a day. Decoding splits a value with floor, so the
 * fraction counts forward from midnight even before the epoch. Reading the clock joins the date
 * and time encoders over a cache held per thread.
 */
#include "platform/DateTime.h"

#include <chrono>
#include <cmath>
#include <ctime>

namespace platform {
namespace {

using namespace std::chrono;

// 30 December 1899 is day 0.
constexpr sys_days Epoch = sys_days{year{1899} / December / 30};

long long DayNumber(TDateTime value) {
    // Rounds down, not towards zero: -0.25 is 18:00 on 29 December 1899, so its day is -1.
    return static_cast<long long>(std::floor(value));
}

} // namespace

bool IsValidDate(int y, int m, int d) {
    if (y < 1 || y > 9999) return false;
    // Leap years are included: 29 February is valid in 2000 but not in 1900.
    return year_month_day{year{y}, month{static_cast<unsigned>(m)}, day{static_cast<unsigned>(d)}}.ok();
}

int DaysInMonth(int y, int m) {
    return static_cast<int>(
        static_cast<unsigned>(year_month_day_last{year{y} / month{static_cast<unsigned>(m)} / last}.day()));
}

TDateTime EncodeDate(int y, int m, int d) {
    const sys_days days{year{y} / month{static_cast<unsigned>(m)} / day{static_cast<unsigned>(d)}};
    return static_cast<TDateTime>((days - Epoch).count());
}

bool TryEncodeDate(int y, int m, int d, TDateTime& out) {
    if (!IsValidDate(y, m, d)) return false;
    out = EncodeDate(y, m, d);
    return true;
}

TDateTime EncodeTime(int hour, int minute, int second, int millisecond) {
    // The 60.0 makes the whole sum floating-point; 6:00 gives 21,600,000 / 86,400,000 = 0.25.
    return (((hour * 60.0 + minute) * 60.0 + second) * 1000.0 + millisecond) / 86400000.0;
}

void DecodeDate(TDateTime value, int& y, int& m, int& d) {
    // Keep far-out values (only a corrupt file could bring them) inside what the calendar can hold.
    long long n = std::isfinite(value) ? DayNumber(std::fmin(std::fmax(value, -1e7), 1e7)) : 0;
    // Ten million days are about 27,400 years, so the year stays within the ±32767 of the chrono
    // calendar. A value that is not finite decodes as day 0.
    const year_month_day ymd{Epoch + days{n}};
    y = static_cast<int>(ymd.year());
    m = static_cast<int>(static_cast<unsigned>(ymd.month()));
    d = static_cast<int>(static_cast<unsigned>(ymd.day()));
}

void DecodeTime(TDateTime value, int& hour, int& minute, int& second, int& millisecond) {
    if (!std::isfinite(value)) value = 0;
    double frac = value - std::floor(value);
    long long ms = std::llround(frac * 86400000.0);
    // Rounding can reach a full day just before midnight. That would read as hour 24, so the time
    // stays at 23:59:59.999, in the day DecodeDate gives.
    if (ms >= 86400000) ms = 86399999;
    hour = static_cast<int>(ms / 3600000);
    minute = static_cast<int>(ms / 60000 % 60);
    second = static_cast<int>(ms / 1000 % 60);
    millisecond = static_cast<int>(ms % 1000);
}

TDateTime DateOf(TDateTime value) {
    return std::floor(value);
}

TDateTime Now() {
    // Every record constructor reads the clock for each of its dates, so the local calendar of the
    // current second is kept and only the milliseconds are added to it.
    thread_local std::time_t cachedSecond = -1;
    thread_local TDateTime cachedBase = 0;
    const auto now = system_clock::now();
    const auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count();
    const std::time_t t = static_cast<std::time_t>(ms / 1000);
    // Compares for inequality, so a clock set back refreshes the base as well.
    if (t != cachedSecond) {
        std::tm local{};
#ifdef _WIN32
        localtime_s(&local, &t);
#else
        localtime_r(&t, &local);
#endif
        // The C library counts years from 1900 and months from 0.
        cachedBase = EncodeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday) +
                     EncodeTime(local.tm_hour, local.tm_min, local.tm_sec, 0);
        cachedSecond = t;
    }
    return cachedBase + EncodeTime(0, 0, 0, static_cast<int>(ms % 1000));
}

} // namespace platform
