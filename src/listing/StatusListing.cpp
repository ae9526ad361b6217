// The status listing: every record appends its own lines and then asks its children, list by list,
// so that the provider record yields the whole listing in depth-first order.
#include <charconv>
#include <string>
#include <string_view>

#include "model/EUSM.h"
#include "model/Utils.h"
#include "platform/RegionalSettings.h"

namespace {

const std::string Asterisks(71, '*');

// The code letter, a blank and the name in parentheses: "M (Közvetlen jogviszony)". An index outside the
// table (never produced by the readers or the editor) shows as "?".
template <std::size_t N>
std::string CodedValue(const std::array<std::string, N>& codes, const std::array<std::string, N>& names,
                       unsigned char index) {
    if (index >= N) return "?";
    return codes[index] + " (" + names[index] + ")";
}

// Shortest general form with at most 15 significant digits and the user's decimal separator:
// 40, 38,5, 7,25.
std::string WeeklyHoursText(double hours) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, hours, std::chars_format::general, 15);
    std::string text(buffer, result.ptr);
    for (char& c : text)
        if (c == '.') c = CurrentRegionalSettings().DecimalSeparator;
    return text;
}

// A text value as one listing line shows it: every control character (C0, DEL, C1) and the Unicode line
// and paragraph separators stand as a blank, so that a value read from a hand-made file can never break
// a listing line into two.
std::string OneLine(std::string_view value) {
    std::string out(value);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const auto c = static_cast<unsigned char>(out[i]);
        if (c < 0x20 || c == 0x7F) {
            out[i] = ' ';
        } else if (c == 0xC2 && i + 1 < out.size() && static_cast<unsigned char>(out[i + 1]) >= 0x80 &&
                   static_cast<unsigned char>(out[i + 1]) <= 0x9F) {
            out.replace(i, 2, " ");
        } else if (c == 0xE2 && i + 2 < out.size() && out[i + 1] == '\x80' &&
                   (out[i + 2] == '\xA8' || out[i + 2] == '\xA9')) {
            out.replace(i, 3, " ");
        }
    }
    return out;
}

std::string Ellipses(int count) {
    std::string s;
    for (int i = 0; i < count; ++i)
        s += "\u2026";
    return s;
}

} // namespace

void TEUSM::WriteStatus(TStrings& lines) const {
    {
        // Some four lines a record, so that the list seldom moves while it fills.
        int doctors = 0, exams = 0, relationships = 0, units = 0, statuses = 0, rights = 0;
        AddCounts(doctors, exams, relationships, units, statuses, rights);
        lines.reserve(lines.size() + 64 +
                      5 * static_cast<std::size_t>(doctors + exams + relationships + units + statuses + rights));
    }
    lines.push_back("Szolgáltató UKA kódja: " + OneLine(UKAKod.str()));
    lines.emplace_back();
    lines.emplace_back("A SZOLGÁLTATÓNÁL EGÉSZSÉGÜGYI TEVÉKENYSÉGET VÉGZŐ ORVOSOK");
    lines.emplace_back("JOGOSULTSÁGÁNAK ÉS EGÉSZSÉGÜGYI TEVÉKENYSÉGÉNEK ADATAI");
    lines.push_back("          Hatályos: " + DateToText(".", MonthStart(Idoszak)));
    lines.emplace_back();
    lines.push_back("Szerződéskötés:" + std::string(27, ' ') + "Szerződésmódosítás:");
    lines.emplace_back();

    for (const TORVM& orvos : Orvosok)
        orvos.WriteStatus(lines);

    // Legend of the codes, then the place for the date and the provider's signature.
    lines.push_back(Asterisks);
    lines.emplace_back("Az orvos jogállása:");
    lines.emplace_back("M = a Szolgáltatóval munkavégzésre irányuló, közvetlen jogviszonyban");
    lines.emplace_back(
        "(közalkalmazotti, munkaviszony, szolgálati) álló orvos, kivéve a szabadfoglalkozású orvost.");
    lines.emplace_back("Amennyiben a Szolgáltató egyéni vállalkozó, a vállalkozó orvos,");
    lines.emplace_back("amennyiben a Szolgáltató társas vállalkozás, annak orvos tagja és a vállalkozás "
                       "által alkalmazott orvos.");
    lines.emplace_back("S = a Szolgáltató által foglalkoztatott szabadfoglalkozású orvos.");
    lines.emplace_back("K = a Szolgáltató által kötött közreműködői szerződés alapján dolgozó orvos.");
    lines.emplace_back("H = helyettesítés.");
    lines.emplace_back();
    lines.emplace_back("Az orvos utalványozásra jogosultságai:");
    lines.emplace_back("T= Táppénzbe vétel,  B= Beutalási jog, G= Gyógyszerrendelési jog, ");
    lines.emplace_back("S= Gyógyászati segédeszköz rendelési jog K= Kiemelt speciális rendelési jog vényen");
    lines.emplace_back("(Pl. egyes kiemelt gyógyszerek, eszközök esetében nagyothalló készülék, stb),");
    lines.emplace_back("E= Gyógyászati ellátások rendelési joga");
    lines.emplace_back("Szervezeti egységkód kilencjegyű: az UKA által alkalmazott, illetve képzett kód");
    lines.emplace_back();
    lines.emplace_back();
    lines.push_back("Kelt.: " + Ellipses(3) + " év " + Ellipses(10) + " hó " + Ellipses(2) + " nap");
    lines.emplace_back();
    lines.emplace_back();
    lines.push_back(Ellipses(14));
    lines.emplace_back("Szolgáltató aláírása");
    lines.emplace_back("(cégszerű vagy csatolt meghatalmazás szerint)");
}

void TORVM::WriteStatus(TStrings& lines) const {
    lines.push_back(Asterisks);
    lines.push_back("Orvosi bélyegző száma: " + OneLine(Pecset.str()));
    lines.push_back("Orvos neve: " + OneLine(Nev.str()));
    lines.emplace_back();
    for (const TSZVM& vizsga : Szakvizsgak)
        vizsga.WriteStatus(lines);
    for (const TINTM& intezmeny : Intezmenyek)
        intezmeny.WriteStatus(lines);
}

void TSZVM::WriteStatus(TStrings& lines) const {
    lines.push_back("Szakvizsga MOK kódja: " + OneLine(MOKKod.str()));
    lines.push_back("Megszerzés dátuma: " + DateToText(".", Megszerzes));
    lines.push_back("Bejelentés dátuma: " + DateToText(".", ErvKezd));
    lines.push_back("Visszavonás dátuma: " + DateTextOrDash(VanErvVege, ErvVege));
    lines.emplace_back();
}

void TINTM::WriteStatus(TStrings& lines) const {
    lines.push_back("Intézménybe belépés dátuma: " + DateToText(".", ErvKezd));
    lines.push_back("Intézményből kilépés dátuma: " + DateTextOrDash(VanErvVege, ErvVege));
    lines.emplace_back();
    for (const TSZEM& egyseg : Egysegek)
        egyseg.WriteStatus(lines);
}

void TSZEM::WriteStatus(TStrings& lines) const {
    lines.push_back("Szervezeti egység kódja: " + OneLine(FINKod.str()));
    lines.emplace_back(Szakorvos ? "Szakorvos: igen" : "Szakorvos: nem");
    lines.emplace_back();
    for (const TJOAM& jogallas : Jogallasok)
        jogallas.WriteStatus(lines);
}

void TJOAM::WriteStatus(TStrings& lines) const {
    lines.push_back("Orvos jogállása: " + CodedValue(JogallasKodok, JogallasNevek, Jogallas));
    lines.push_back("Heti szerződés szerinti óraszám: " + WeeklyHoursText(HetiOraszam));
    // These two labels have no colon.
    lines.push_back("Szervezeti egységnél adott jogállás kezdődátuma " + DateToText(".", ErvKezd));
    lines.push_back("Szervezeti egységnél adott jogállás végdátuma " + DateTextOrDash(VanErvVege, ErvVege));
    lines.emplace_back();
    for (const TUTJM& jog : Utalvanyok)
        jog.WriteStatus(lines);
}

void TUTJM::WriteStatus(TStrings& lines) const {
    lines.push_back("Utalványozási jog: " + CodedValue(JogKodok, JogNevek, Jog));
    lines.push_back("Utalványozási jog érvényesség kezdete: " + DateToText(".", ErvKezd));
    lines.push_back("Utalványozási jog érvényesség vége: " + DateTextOrDash(VanErvVege, ErvVege));
    lines.emplace_back();
}
