/*
 * Fills report trees by arithmetic on loop indexes, with no random source, so the same arguments
 * give the same report on every run. The full report is the base: the variant with problems breaks
 * chosen records in it, reaching them by fixed positions that rely on the counts built here. The
 * next month is worked out on a deep copy held by a temporary document, rolled over first and
 * edited afterwards, and the caller's report stays as it was. The report of ended rights is built
 * separately.
 */
#include "ReportGenerator.h"

#include <algorithm>
#include <string>
#include <vector>

#include "model/EuSzolgM.h"
#include "model/NextMonth.h"
#include "platform/DateTime.h"

namespace {

// The list owns the new item; the reference is for filling it in place.
template <class T> T& Add(TItemList<T>& list) {
    return *list.Items(list.Add(std::make_unique<T>()));
}

// Pads with zeros on the left, or keeps only the last digits of a longer number: with width 3, 7
// gives "007" and 1050 gives "050".
std::string Digits(long long value, int width) {
    std::string s = std::to_string(value);
    return s.size() >= static_cast<std::size_t>(width)
               ? s.substr(s.size() - static_cast<std::size_t>(width))
               : std::string(static_cast<std::size_t>(width) - s.size(), '0') + s;
}

} // namespace

std::unique_ptr<TEUSM> GenerateReport(int doctors) {
    using platform::EncodeDate;
    static const char* const family[] = {"Kovács", "Szőke",   "Nagy",  "Fülöp",
                                         "Tóth",   "Örkényi", "Varga", "Bűdi"};
    static const char* const given[] = {"Ödön",  "Éva",    "Ágnes", "Győző",
                                        "Ilona", "Úrsula", "Bence", "Zsófia"};
    static const double hours[] = {40, 38.5, 20, 7.25, 12.5, 4};

    auto report = std::make_unique<TEUSM>();
    report->UKAKod = "B777";
    report->Idoszak = EncodeDate(2024, 5, 15);
    const TDateTime monthEnd = EncodeDate(2024, 5, 31);
    for (int d = 0; d < doctors; ++d) {
        TORVM& o = Add(report->Orvosok);
        // Distinct for up to 100,000 doctors; number 100,000 would give 110000, cut to "10000"
        // again.
        o.Pecset = Digits(10000 + d, 5);
        // The name pairs repeat after 64 doctors, so the running number keeps names distinct: d =
        // 9 gives "Dr. Szőke Éva 10".
        o.Nev = std::string("Dr. ") + family[d % 8] + " " + given[(d / 8) % 8] + " " + std::to_string(d + 1);
        for (int s = 0; s < 2; ++s) {
            TSZVM& x = Add(o.Szakvizsgak);
            x.MOKKod = Digits(d * 7 + s * 31, 3);
            // The day stays within 1 to 28, valid in whichever month is chosen.
            x.Megszerzes = EncodeDate(1990 + d % 20, 1 + s * 5, 1 + d % 28);
            x.ErvKezd = x.Megszerzes + 30;
            x.VanErvVege = false;
        }
        for (int i = 0; i < 2; ++i) {
            TINTM& rel = Add(o.Intezmenyek);
            // Years run from 2000 to 2023, so every relationship starts before the report's month.
            rel.ErvKezd = EncodeDate(2000 + (d + i) % 24, 1 + (d + i) % 12, 1);
            // The end date below is filled in regardless; this flag tells whether it counts.
            rel.VanErvVege = i == 1 && d % 3 == 0;
            rel.ErvVege = monthEnd;
            for (int u = 0; u < 2; ++u) {
                TSZEM& unit = Add(rel.Egysegek);
                unit.FINKod = Digits(104200000LL + d * 10 + u, 9);
                unit.Szakorvos = (d + u) % 4 != 0;
                for (int j = 0; j < 2; ++j) {
                    TJOAM& status = Add(unit.Jogallasok);
                    status.Jogallas = static_cast<unsigned char>((d + u + j) % 4);
                    status.HetiOraszam = hours[(d + j) % 6];
                    // Start and end follow the relationship, so a legal status does not reach
                    // outside it.
                    status.ErvKezd = rel.ErvKezd;
                    status.VanErvVege = rel.VanErvVege;
                    status.ErvVege = monthEnd;
                    for (int r = 0; r < 3; ++r) {
                        TUTJM& right = Add(status.Utalvanyok);
                        // The two legal statuses of a unit cover all six codes between them: d = 4
                        // gives 4, 5, 0 and then 1, 2, 3.
                        right.Jog = static_cast<unsigned char>((d + j * 3 + r) % 6);
                        right.ErvKezd = rel.ErvKezd;
                        right.VanErvVege = r == 2;
                        // Falls on a day of May 2024, so a right that ends does so inside the
                        // month and no later than its relationship.
                        right.ErvVege = EncodeDate(2024, 5, 1 + (d + r) % 31);
                    }
                }
            }
        }
    }
    return report;
}

std::unique_ptr<TEUSM> GenerateReportWithProblems(int doctors, int problems) {
    auto report = GenerateReport(doctors);
    // Whole division, at least 1: 1000 doctors and 300 problems give step 3, the last one at
    // doctor 897. With more problems than doctors, only as many are made as there are doctors. The
    // other branch avoids dividing by zero.
    const int step = problems > 0 ? std::max(1, doctors / problems) : doctors + 1;
    int made = 0;
    for (int d = 0; d < doctors && made < problems; d += step, ++made) {
        TORVM& o = *report->Orvosok.Items(d);
        switch (made % 4) {
        case 0: {
            TSZVM& exam = *o.Szakvizsgak.Items(1);
            exam.VanErvVege = true;
            exam.ErvVege = exam.ErvKezd - 1;
            break;
        }
        case 1: {
            TINTM& rel = *o.Intezmenyek.Items(0);
            rel.VanErvVege = true;
            rel.ErvVege = platform::EncodeDate(2024, 6, 15);
            break;
        }
        case 2: {
            TJOAM& status = *o.Intezmenyek.Items(0)->Egysegek.Items(1)->Jogallasok.Items(0);
            status.VanErvVege = true;
            status.ErvVege = status.ErvKezd - 1;
            break;
        }
        default: {
            TUTJM& right =
                *o.Intezmenyek.Items(1)->Egysegek.Items(0)->Jogallasok.Items(1)->Utalvanyok.Items(0);
            right.VanErvVege = true;
            // The day before the month begins, yet after the right's start, which is in 2023 at
            // the latest.
            right.ErvVege = platform::EncodeDate(2024, 4, 30);
            break;
        }
        }
    }
    return report;
}

std::unique_ptr<TEUSM> GenerateNextMonth(const TEUSM& report, int edits) {
    using platform::EncodeDate;
    TEuSzolgM document;
    document.Szolgaltato().UKAKod = report.UKAKod.str();
    document.Szolgaltato().Idoszak = report.Idoszak;
    document.Szolgaltato().Orvosok = TItemM::CloneList(report.Orvosok);
    // Without a plan the copy keeps its period, and the edits are still made.
    if (const auto plan = nextmonth::PlanNextMonth(document.Szolgaltato()))
        nextmonth::RollOver(document.Szolgaltato(), *plan);

    TEUSM& next = document.Szolgaltato();
    // Counted after the rollover and before the edits, so doctors added in the loop are not
    // visited.
    const int doctors = next.Orvosok.NrOfItems();
    const int step = edits > 0 ? std::max(1, doctors / edits) : doctors + 1;
    const TDateTime monthEnd = EncodeDate(2024, 6, 30);
    std::vector<int> gone;
    for (int d = 0, made = 0; d < doctors && made < edits; d += step, ++made) {
        TORVM& o = *next.Orvosok.Items(d);
        // Needs a first relationship, unit and legal status in every visited doctor. Those of the
        // full generated report have no end date, so the rollover leaves them.
        TINTM& rel = *o.Intezmenyek.Items(0);
        TSZEM& unit = *rel.Egysegek.Items(0);
        TJOAM& status = *unit.Jogallasok.Items(0);
        switch (made % 8) {
        case 0:
            status.HetiOraszam += 2;
            break;
        case 1: {
            TUTJM& right = Add(status.Utalvanyok);
            right.Jog = 5;
            right.ErvKezd = EncodeDate(2024, 6, 1);
            break;
        }
        case 2:
            o.Nev = o.Nev.str() + "-Kiss";
            break;
        case 3: {
            TSZVM& exam = *o.Szakvizsgak.Items(0);
            exam.VanErvVege = true;
            exam.ErvVege = monthEnd;
            break;
        }
        case 4:
            unit.Szakorvos = !unit.Szakorvos;
            break;
        case 5: {
            // The source doctor and relationship are still read after this addition, so the list
            // must keep existing items in place as it grows.
            TORVM& added = Add(next.Orvosok);
            added.Pecset = Digits(60000 + made, 5);
            added.Nev = "Dr. Új Orvos " + std::to_string(made);
            added.Szakvizsgak.Add(TItemM::CloneOf(*o.Szakvizsgak.Items(0)));
            added.Intezmenyek.Add(TItemM::CloneOf(rel));
            break;
        }
        case 6:
            // Only noted here; deleting now would shift the doctors still to be visited.
            gone.push_back(d);
            break;
        default:
            rel.VanErvVege = true;
            rel.ErvVege = monthEnd;
            break;
        }
    }
    // Deletes from the highest index down: with 6 and 14 noted, removing 6 first would move the
    // other to 13. Added doctors stand at the end and disturb no noted index.
    for (auto it = gone.rbegin(); it != gone.rend(); ++it)
        next.Orvosok.Delete(*it);

    auto result = std::make_unique<TEUSM>();
    result->UKAKod = next.UKAKod.str();
    result->Idoszak = next.Idoszak;
    result->Orvosok = std::move(next.Orvosok);
    return result;
}

std::unique_ptr<TEUSM> GenerateReportWithEndedRights(int rights) {
    using platform::EncodeDate;
    auto report = std::make_unique<TEUSM>();
    report->UKAKod = "B777";
    report->Idoszak = EncodeDate(2024, 5, 15);
    TORVM& o = Add(report->Orvosok);
    o.Pecset = "10000";
    o.Nev = "Dr. Kovács Ödön 1";
    TINTM& rel = Add(o.Intezmenyek);
    rel.ErvKezd = EncodeDate(2010, 1, 1);
    rel.VanErvVege = false;
    TSZEM& unit = Add(rel.Egysegek);
    unit.FINKod = "104200000";
    unit.Szakorvos = true;
    TJOAM& status = Add(unit.Jogallasok);
    status.HetiOraszam = 40;
    status.ErvKezd = rel.ErvKezd;
    status.VanErvVege = false;
    for (int r = 0; r < rights; ++r) {
        TUTJM& right = Add(status.Utalvanyok);
        right.Jog = static_cast<unsigned char>(r % 6);
        // Starts spread over 3000 days from 2010 into 2018, well before the ends in May 2024.
        right.ErvKezd = rel.ErvKezd + r % 3000;
        right.VanErvVege = true;
        right.ErvVege = EncodeDate(2024, 5, 1 + r % 31);
    }
    return report;
}
