/*
 * Builds a text report in memory line by line and can write it to a file. One header line comes
 * first, then one name line for each doctor, and after those a second pass over the doctors adds
 * their detail lines. Each line goes through one lambda that numbers it, converts it from UTF-8 to
 * Windows-1250 and ends it with CR LF.
 */
#include "support/OlderTextGenerator.h"

#include <stdexcept>

#include "model/Utils.h"
#include "platform/AtomicFile.h"
#include "platform/CodePage.h"

namespace bench {
namespace {

// The value in decimal with leading zeros to the width.
std::string Digits(int value, std::size_t width) {
    // Longer values are not cut, so callers must keep the value within the width.
    std::string s = std::to_string(value);
    if (s.size() < width) s.insert(0, width - s.size(), '0');
    return s;
}

const char* const kFamilyNames[] = {"Kovács", "Szabó", "Tóth",   "Horváth",
                                    "Varga",  "Kiss",  "Molnár", "Németh"};
const char* const kGivenNames[] = {"Ádám", "Éva", "Ödön", "Ildikó", "Gergő", "Zsófia", "Lőrinc", "Ünige"};
const char* const kStatusCodes[] = {" M", " S", " K", " H"};
const char* const kRightCodes[] = {"T", "B", "G", "S", "K", "E"};

} // namespace

std::string OlderTextReport(int doctors) {
    // At most 90000 because 10000 + d must stay a five-digit code; the last doctor then gets
    // 99999.
    if (doctors < 0 || doctors > 90000) throw std::invalid_argument("OlderTextReport: 0 to 90000 doctors");
    std::string out;
    out.reserve(static_cast<std::size_t>(doctors) * 20 * 52 + 64);
    int sequence = 0;
    const auto line = [&](const std::string& utf8) {
        out += Digits(++sequence % 1000000, 6);
        out += codepage::Utf8ToCp1250(utf8);
        out += "\r\n";
    };

    line("OVF001B00720060301H");
    for (int d = 0; d < doctors; ++d) {
        const std::string code = Digits(10000 + d, 5);
        line("OVT002H" + code +
             PadRight(std::string("Dr. ") + kFamilyNames[d % 8] + " " + kGivenNames[(d / 8) % 8] + " " +
                          std::to_string(d),
                      50, ' '));
    }
    for (int d = 0; d < doctors; ++d) {
        const std::string code = Digits(10000 + d, 5);
        line("OVT004H" + code + "010" + "19900615" + "19900701" + "        ");
        line("OVT004H" + code + "114" + "19970310" + "19970401" + "        ");
        for (int r = 0; r < 2; ++r) {
            // The relationships differ in their entry date; the second one ends in the report month.
            const std::string entry = r == 0 ? "19980101" : "20050901";
            const std::string exit = r == 0 ? "        " : "20060331";
            for (int u = 0; u < 2; ++u) {
                // For u = 1 and r = 1 this gives B00700111; the four units of a doctor differ, but
                // all doctors share the same four.
                const std::string unit = "B007" + Digits(u * 100 + r * 10 + 1, 5);
                for (int s = 0; s < 2; ++s)
                    line("OVT005H" + code + unit + kStatusCodes[(u * 2 + s) % 4] + Digits(4 + 2 * s + u, 3) +
                         entry + exit);
            }
        }
        // Three neighbouring codes out of six never repeat within a doctor; doctor 4 gets K, E and
        // T.
        for (int j = 0; j < 3; ++j)
            line("OVT003H" + code + kRightCodes[(d + j) % 6] + "19980101" + "        ");
    }
    return out;
}

void WriteOlderTextReport(const std::string& path, int doctors) {
    platform::WriteFileAtomically(path, OlderTextReport(doctors));
}

} // namespace bench
