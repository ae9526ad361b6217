// Dates as the report model holds them: a day count since 30 December 1899, the fraction being the
// time of day. Calendar arithmetic goes through <chrono>.
#pragma once

using TDateTime = double;

namespace platform {

bool IsValidDate(int year, int month, int day);
int DaysInMonth(int year, int month);
// The date at 00:00; year, month and day must make a real Gregorian date (IsValidDate).
TDateTime EncodeDate(int year, int month, int day);
// False, and `out` unchanged, when the parts are no real date (years 1 to 9999).
bool TryEncodeDate(int year, int month, int day, TDateTime& out);
// The fraction of a day for a time of day.
TDateTime EncodeTime(int hour, int minute, int second, int millisecond);
void DecodeDate(TDateTime value, int& year, int& month, int& day);
void DecodeTime(TDateTime value, int& hour, int& minute, int& second, int& millisecond);
// The whole day part, 00:00 of the same day.
TDateTime DateOf(TDateTime value);
// The current local date and time.
TDateTime Now();

} // namespace platform
