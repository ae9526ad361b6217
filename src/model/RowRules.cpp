/*
 * Turns raw field values or stored records into either nothing, for a pass, or one failure naming
 * the field and its message. The text checks judge trimmed input, the hours check parses before it
 * tests the range and the decimals, and the uniqueness checks share one pair search. Stored
 * records are first sorted by runtime type; that kind picks the date names and the cast, and the
 * record then goes through the same date check as values passed in directly. No state is kept
 * between calls, and each check stops at its first failure.
 */
#include "model/RowRules.h"

#include <array>
#include <charconv>
#include <cmath>
#include <system_error>

#include "model/ItemManager.h"
#include "model/JOAM.h"
#include "model/ORVM.h"
#include "model/UTJM.h"
#include "platform/Text.h"

namespace rowrules {
namespace {

Result Fail(Field field, std::string message, int row = -1) {
    return Failure{field, std::move(message), row};
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// The first equal pair (i, j > i) in this order; the index j, or -1.
template <class T> int FirstDuplicate(const std::vector<T>& values) {
    // The outer index decides which pair counts as first: for A, B, B, A the answer is 3, since
    // the pair (0, 3) is met before (1, 2). An empty or one-element list gives -1.
    for (std::size_t i = 0; i < values.size(); ++i)
        for (std::size_t j = i + 1; j < values.size(); ++j)
            if (values[i] == values[j]) return static_cast<int>(j);
    return -1;
}

} // namespace

// Goes by the object's runtime type, so a class derived from one of these would get its base's
// kind. CheckStoredDates relies on this answer for its static casts.
std::optional<Kind> KindOf(const TItemM& record) {
    if (dynamic_cast<const TORVM*>(&record)) return Kind::Doctor;
    if (dynamic_cast<const TSZVM*>(&record)) return Kind::Exam;
    if (dynamic_cast<const TINTM*>(&record)) return Kind::Relationship;
    if (dynamic_cast<const TSZEM*>(&record)) return Kind::Unit;
    if (dynamic_cast<const TJOAM*>(&record)) return Kind::LegalStatus;
    if (dynamic_cast<const TUTJM*>(&record)) return Kind::Right;
    return std::nullopt;
}

std::optional<DateNames> DateNamesOf(Kind kind) {
    switch (kind) {
    case Kind::Exam:
        return DateNames{"bejelentés", "visszavonás"};
    case Kind::Relationship:
        return DateNames{"belépés", "kilépés"};
    case Kind::LegalStatus:
    case Kind::Right:
        return DateNames{"kezdet", "vége"};
    case Kind::Doctor:
    case Kind::Unit:
        break;
    }
    return std::nullopt;
}

Result CheckDoctor(std::string_view nev, std::string_view pecset) {
    if (text::Trim(nev).empty()) return Fail(Field::Nev, "Az orvos neve nem lehet üres!");
    if (text::Trim(pecset).empty())
        return Fail(Field::Pecset, "Az orvos kódja (pecsétszáma) nem lehet üres!");
    return std::nullopt;
}

Result CheckExamCode(std::string_view mokKod) {
    if (text::Trim(mokKod).empty()) return Fail(Field::MOKKod, "A szakvizsga kódja nem lehet üres!");
    return std::nullopt;
}

// Both values are cut to their day before comparing, so an exam obtained at 15:00 and reported at
// 09:00 on the same day passes.
Result CheckExamDays(TDateTime megszerzes, TDateTime ervKezd) {
    if (platform::DateOf(ervKezd) < platform::DateOf(megszerzes))
        return Fail(Field::Megszerzes,
                    "A megszerzés dátuma korábbi kell, hogy legyen, mint a bejelentés dátuma!");
    return std::nullopt;
}

Result CheckFINKod(std::string_view finKod) {
    if (text::Trim(finKod).empty()) return Fail(Field::FINKod, "A finanszírozási kód nem lehet üres!");
    return std::nullopt;
}

// Walks the trimmed text once with i and copies the accepted characters into number; anything left
// over makes it fail. For "-38,5" it notes the sign, builds "38.5" and stores -38.5. The output is
// written on failure too, so callers must go by the returned flag.
bool ParseHours(std::string_view input, char decimalSeparator, double& value) {
    const std::string s = text::Trim(input);
    // Rebuild the number in the form std::from_chars reads: no '+', '.' as the separator.
    std::string number;
    std::size_t i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    std::size_t digits = 0;
    for (; i < s.size() && IsDigit(s[i]); ++i, ++digits)
        number += s[i];
    // The user's own separator, or the other of comma and point: whichever the user types (one of them).
    const auto isSeparator = [decimalSeparator](char c) {
        return c == decimalSeparator || c == ',' || c == '.';
    };
    // One separator at most is taken, so "1,234.5" stops at the point and fails the end-of-text
    // test below.
    if (i < s.size() && isSeparator(s[i])) {
        number += '.';
        for (++i; i < s.size() && IsDigit(s[i]); ++i, ++digits)
            number += s[i];
    }
    // Digits on both sides of the separator are counted together: "5," and ",5" pass, a lone ","
    // does not.
    bool ok = digits > 0;
    if (ok && i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        number += 'e';
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) number += s[i++];
        std::size_t expDigits = 0;
        for (; i < s.size() && IsDigit(s[i]); ++i, ++expDigits)
            number += s[i];
        ok = expDigits > 0;
    }
    double parsed = 0;
    if (ok && i == s.size()) {
        // A text such as ",5" has become ".5" here and is completed to "0.5". The digit count
        // above guarantees that number is not empty when front() is read.
        if (number.front() == '.') number.insert(number.begin(), '0');
        const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), parsed);
        // A number too large for a double, such as 1e999, is reported through ec and so is refused
        // instead of becoming infinity.
        ok = ec == std::errc() && end == number.data() + number.size() && std::isfinite(parsed);
    } else {
        ok = false;
    }
    value = ok ? (negative ? -parsed : parsed) : 40;
    return ok;
}

std::string HoursToText(double value, char decimalSeparator) {
    std::array<char, 400> buf{};
    // Plain digits for ordinary magnitudes, the exponent form only for extreme ones.
    const double magnitude = std::fabs(value);
    // Without the fixed format, to_chars picks the shorter form, and 100000 would come out as
    // 1e+05. Zero is named separately because it lies below the lower bound.
    const bool plain = value == 0 || (magnitude >= 1e-5 && magnitude < 1e15);
    const auto result =
        plain ? std::to_chars(buf.data(), buf.data() + buf.size(), value, std::chars_format::fixed)
              : std::to_chars(buf.data(), buf.data() + buf.size(), value);
    std::string out(buf.data(), result.ptr);
    for (char& c : out)
        if (c == '.') c = decimalSeparator;
    return out;
}

const char* const NotHoursText =
    "A heti óraszám nem megfelelő! Számot írjon be, legfeljebb két tizedesjeggyel; a "
    "tizedesjel vessző vagy pont lehet (például 38,5 vagy 38.5).";

// The order matters: blank text would also fail the parser, so it is tested first to get its own
// message.
Result CheckHours(std::string_view text, char decimalSeparator) {
    if (text::Trim(text).empty()) return Fail(Field::HetiOraszam, "A heti óraszám nem lehet üres!");
    double hours = 0;
    if (!ParseHours(text, decimalSeparator, hours)) return Fail(Field::HetiOraszam, NotHoursText);
    if (hours < 0) return Fail(Field::HetiOraszam, "A heti óraszám nem lehet negatív!");
    const double p = hours * 100;
    const double q = std::nearbyint(p); // the default rounding mode: a half to the even neighbour
    // The tolerance absorbs binary rounding: 0.29 * 100 gives 28.999999999999996, which is close
    // enough to 29, while 38.125 gives 3812.5 and fails. The negated comparison also refuses hours
    // so large that the product overflows, because infinity minus infinity is NaN and compares
    // false.
    if (!(std::fabs(p - q) < 0.00001))
        return Fail(Field::HetiOraszam, "A heti óraszám maximum 2 tizedes jegyig őrzi meg a pontosságot!");
    return std::nullopt;
}

// CheckDates supplies both the verdict and the message; only the field is chosen here, with 1
// meaning the start and any other nonzero result the end.
Result CheckPickerDates(bool hasEnd, TDateTime start, TDateTime end, DateNames names, TDateTime period) {
    std::string message;
    const int r = TItemM::CheckDates(hasEnd, std::string(names.start), start, end, std::string(names.end),
                                     message, period);
    if (r == 0) return std::nullopt;
    return Fail(r == 1 ? Field::ErvKezd : Field::ErvVege, std::move(message));
}

Result CheckStoredDates(const TItemM& record, TDateTime period) {
    const auto kind = KindOf(record);
    if (!kind) return std::nullopt;
    const auto names = DateNamesOf(*kind);
    if (!names) return std::nullopt;
    // Generic because the record classes are read through the same member names but as different
    // types; each case below instantiates it for its own class.
    auto check = [&](const auto& r) {
        return CheckPickerDates(r.VanErvVege, r.ErvKezd, r.ErvVege, *names, period);
    };
    switch (*kind) {
    case Kind::Exam:
        return check(static_cast<const TSZVM&>(record));
    case Kind::Relationship:
        return check(static_cast<const TINTM&>(record));
    case Kind::LegalStatus:
        return check(static_cast<const TJOAM&>(record));
    case Kind::Right:
        return check(static_cast<const TUTJM&>(record));
    case Kind::Doctor:
    case Kind::Unit:
        break;
    }
    return std::nullopt;
}

// The trimmed copies keep their positions, so the index found is also the caller's row: "12", "7
// ", "7" fails on row 2. Two blank codes count as equal too.
Result CheckUniqueExamCodes(const std::vector<std::string>& codes) {
    std::vector<std::string> trimmed;
    trimmed.reserve(codes.size());
    for (const auto& c : codes)
        trimmed.push_back(text::Trim(c));
    const int j = FirstDuplicate(trimmed);
    if (j < 0) return std::nullopt;
    return Fail(Field::MOKKod, "A szakvizsga kód nem egyedi!", j);
}

Result CheckUniqueLegalStatuses(const std::vector<int>& jogallas) {
    const int j = FirstDuplicate(jogallas);
    if (j < 0) return std::nullopt;
    return Fail(Field::Jogallas, "A jogállás nem egyedi!", j);
}

Result CheckUniqueRights(const std::vector<int>& jog) {
    const int j = FirstDuplicate(jog);
    if (j < 0) return std::nullopt;
    return Fail(Field::Jog, "Az utalványozási jog nem egyedi!", j);
}

} // namespace rowrules
