// The value forms of the XML report file's attributes: dotted dates, the report period and weekly hours.
#pragma once

#include <string>
#include <string_view>

#include "platform/DateTime.h"

namespace xmlforms {

// The most attributes (namespace declarations included) a start tag may hold. An element of the report
// carries four at most, and attributes the format does not name are ignored, so a tool may add its own
// (xmlns:xsi with a schema location, say); no real file comes near this many. A file with a tag of more
// is refused before the parser reads that tag: the parser compares every attribute of a tag with every
// other, which this keeps small.
constexpr int MostAttributes = 64;

// The date conversion of the file's dates: year, month and day separated by ".", with or without a final
// "." ("2005.08.01", "2005.08.01.", "2005.8.1"). The year has exactly 4 digits (years below 1000 are
// written with leading zeros, "0170.05.01"; "03.02.01" is no date), month and day 1 or 2 digits; the
// three must make a real Gregorian date (years 1 to 9999). Nothing else is accepted:
// no blanks (callers trim where the format says so), no signs, no time of day. On success `date` is that
// day at 00:00; otherwise it is left alone.
bool ReadDottedDate(std::string_view text, TDateTime& date);

// The period attribute: characters 1 to 4 are the year, 5 and 6 the month, the rest is ignored; the
// result is the first day of that month. False when these parts make no date.
bool ReadPeriod(std::string_view text, TDateTime& period);
// The period as written: four-digit year and two-digit month of the date, "200508".
std::string WritePeriod(TDateTime period);

// A decimal number in the user's notation: an optional sign, digits with at most one decimal separator
// (digits on at least one side: "38", "38,5", ",5" and "38," all read), and an optional exponent ("e" or
// "E", an optional sign, digits), which the writer uses for numbers of 15 or more integer digits and for
// tiny fractions. No blanks, no thousands separators, no "inf" or "nan". The value is the nearest double,
// unrounded otherwise.
bool ReadDecimal(std::string_view text, char decimalSeparator, double& value);
// The shortest general form of the number with at most 15 significant digits: no trailing zeros, no
// thousands separator, an exponent only for very large or very small values ("40", "38.5", "1e+15").
std::string WriteDecimal(double value, char decimalSeparator);

// Weekly hours as read from the file: trimmed, every "." and "," taken as the decimal separator of the
// user's regional settings, then read by ReadDecimal with that separator.
bool ReadWeeklyHours(std::string_view text, char decimalSeparator, double& hours);
// Weekly hours as written to the file: WriteDecimal with ".".
std::string WriteWeeklyHours(double hours);

} // namespace xmlforms
