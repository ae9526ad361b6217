// The checks that the editor rows apply to their values, as plain functions: each takes the values and
// answers nothing when they pass, or the failing field with the Hungarian message. The rows map the field
// to their control; zuv-cli applies the same functions to stored records.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/DateTime.h"

class TItemM;

namespace rowrules {

// The record fields that a rule can name as failing.
enum class Field {
    Nev,         // doctor's name
    Pecset,      // doctor's code (stamp number)
    MOKKod,      // exam code
    Megszerzes,  // exam obtained
    ErvKezd,     // start of validity
    ErvVege,     // end of validity
    FINKod,      // financing code of a unit
    HetiOraszam, // weekly hours of a legal status
    Jogallas,    // legal status code
    Jog,         // prescription right code
};

struct Failure {
    Field field;
    std::string message;
    int row = -1; // uniqueness rules: the index of the later of the two equal rows
};

using Result = std::optional<Failure>;

// The record kinds of a doctor's subtree.
enum class Kind { Doctor, Exam, Relationship, Unit, LegalStatus, Right };

// The kind of a record of a doctor's subtree; nothing for any other record.
std::optional<Kind> KindOf(const TItemM& record);

// The Hungarian names of a kind's start and end date, as its messages use them.
struct DateNames {
    std::string_view start;
    std::string_view end;
};
// Nothing for the kinds without a validity pair (doctor, unit).
std::optional<DateNames> DateNamesOf(Kind kind);

// Doctor: the trimmed name, then the trimmed code, must not be empty.
Result CheckDoctor(std::string_view nev, std::string_view pecset);
// Exam: the trimmed code must not be empty.
Result CheckExamCode(std::string_view mokKod);
// Exam: the reported day must not lie before the obtained day (whole days; the same day passes).
Result CheckExamDays(TDateTime megszerzes, TDateTime ervKezd);
// Unit: the trimmed financing code must not be empty.
Result CheckFINKod(std::string_view finKod);

// The weekly hours typed with the given decimal separator, or with a comma or a point, whichever the user
// types: leading and trailing blanks, a sign, digits with at most one separator, an exponent. On success
// the number; otherwise 40 and false.
bool ParseHours(std::string_view text, char decimalSeparator, double& value);
// The shortest decimal text of the hours that reads back as the same number, with the separator.
std::string HoursToText(double value, char decimalSeparator);
// The message of weekly hours that are not a number: it names the form expected.
extern const char* const NotHoursText;
// Weekly hours, in this order: empty, not a number, negative, more than two decimals.
Result CheckHours(std::string_view text, char decimalSeparator);

// The shared date rule with the kind's date names: an end before the start fails on the start,
// an end outside the period's month on the end. Without an end everything passes.
Result CheckPickerDates(bool hasEnd, TDateTime start, TDateTime end, DateNames names, TDateTime period);
// The date rule over a stored record's own validity pair, with its kind's names; nothing for records
// without a pair.
Result CheckStoredDates(const TItemM& record, TDateTime period);

// Uniqueness within a group, over the values in display order: for i, then j > i, the first equal
// pair fails on row j. Exam codes are compared trimmed and case-sensitive.
Result CheckUniqueExamCodes(const std::vector<std::string>& codes);
Result CheckUniqueLegalStatuses(const std::vector<int>& jogallas);
Result CheckUniqueRights(const std::vector<int>& jog);

} // namespace rowrules
