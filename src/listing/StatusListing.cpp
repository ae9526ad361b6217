// The status listing: every record writes its own lines and then asks its children, list by list,
// so that the provider record yields the whole listing in depth-first order. The lines go into a list of
// lines, into a ListingText (the listing window's one buffer) or, for the file, straight into one text
// with CR LF after each line: a report of thousands of doctors has close to a million lines, and a
// string of its own for each one costs more than writing them.
#include <charconv>
#include <string>
#include <string_view>

#include "listing/ListingFile.h"
#include "listing/ListingText.h"
#include "model/EUSM.h"
#include "model/Utils.h"
#include "platform/CodePage.h"
#include "platform/RegionalSettings.h"

namespace {

const std::string Asterisks(71, '*');

// Where the lines go. A line is written into Begin's string and finished by End.
class ListingOut {
public:
    explicit ListingOut(TStrings& lines) : lines_(&lines) {}
    explicit ListingOut(std::string& text) : text_(&text) {}
    explicit ListingOut(ListingText& listing) : listing_(&listing) {}

    std::string& Begin() {
        if (text_ != nullptr) return *text_;
        if (listing_ != nullptr) return listing_->Tail();
        line_.clear();
        return line_;
    }
    void End() {
        if (text_ != nullptr)
            text_->append("\r\n", 2);
        else if (listing_ != nullptr)
            listing_->EndLine();
        else
            lines_->push_back(line_);
    }
    void Line(std::string_view text) {
        Begin().append(text);
        End();
    }

private:
    TStrings* lines_ = nullptr;
    std::string* text_ = nullptr;
    ListingText* listing_ = nullptr;
    std::string line_;
};

// The code letter, a blank and the name in parentheses: "M (Közvetlen jogviszony)". An index outside the
// table (never produced by the readers or the editor) shows as "?".
template <std::size_t N>
void AppendCodedValue(std::string& out, const std::array<std::string, N>& codes,
                      const std::array<std::string, N>& names, unsigned char index) {
    if (index >= N) {
        out += '?';
        return;
    }
    out += codes[index];
    out += " (";
    out += names[index];
    out += ')';
}

// Shortest general form with at most 15 significant digits and the user's decimal separator:
// 40, 38,5, 7,25.
void AppendWeeklyHours(std::string& out, double hours) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, hours, std::chars_format::general, 15);
    for (char* p = buffer; p != result.ptr; ++p)
        if (*p == '.') *p = CurrentRegionalSettings().DecimalSeparator;
    out.append(buffer, result.ptr);
}

// The date as DateToText(".", date) writes it: "2005.08.17".
void AppendDate(std::string& out, TDateTime date) {
    int y, m, d;
    platform::DecodeDate(date, y, m, d);
    if (y < 0 || y > 9999 || m < 0 || m > 99 || d < 0 || d > 99) {
        out += DateToText(".", date);
        return;
    }
    const char text[] = {char('0' + y / 1000),
                         char('0' + y / 100 % 10),
                         char('0' + y / 10 % 10),
                         char('0' + y % 10),
                         '.',
                         char('0' + m / 10),
                         char('0' + m % 10),
                         '.',
                         char('0' + d / 10),
                         char('0' + d % 10)};
    out.append(text, sizeof text);
}

// DateTextOrDash: the date, or "-" when there is none.
void AppendDateOrDash(std::string& out, bool flag, TDateTime date) {
    if (flag)
        AppendDate(out, date);
    else
        out += '-';
}

// A text value as one listing line shows it: each character that breaks a line (CR, LF, VT, FF, NEL and
// the Unicode line and paragraph separators) stands as a blank, so that a value read from a hand-made file
// can never break a listing line into two; every other character, TAB included, stays as held.
void AppendOneLine(std::string& out, std::string_view value) {
    const std::size_t i0 = out.size();
    out.append(value);
    for (std::size_t i = i0; i < out.size(); ++i) {
        const auto c = static_cast<unsigned char>(out[i]);
        if (c >= 0x0A && c <= 0x0D) {
            out[i] = ' ';
        } else if (c == 0xC2 && i + 1 < out.size() && out[i + 1] == '\x85') {
            out.replace(i, 2, " ");
        } else if (c == 0xE2 && i + 2 < out.size() && out[i + 1] == '\x80' &&
                   (out[i + 2] == '\xA8' || out[i + 2] == '\xA9')) {
            out.replace(i, 3, " ");
        }
    }
}

// The label followed by the value on one line.
void LabelledLine(ListingOut& out, std::string_view label, std::string_view value) {
    std::string& line = out.Begin();
    line += label;
    AppendOneLine(line, value);
    out.End();
}

void DateLine(ListingOut& out, std::string_view label, TDateTime date) {
    std::string& line = out.Begin();
    line += label;
    AppendDate(line, date);
    out.End();
}

void DateOrDashLine(ListingOut& out, std::string_view label, bool flag, TDateTime date) {
    std::string& line = out.Begin();
    line += label;
    AppendDateOrDash(line, flag, date);
    out.End();
}

std::string Ellipses(int count) {
    std::string s;
    for (int i = 0; i < count; ++i)
        s += "\u2026";
    return s;
}

void Write(const TUTJM& jog, ListingOut& out) {
    std::string& line = out.Begin();
    line += "Utalványozási jog: ";
    AppendCodedValue(line, JogKodok, JogNevek, jog.Jog);
    out.End();
    DateLine(out, "Utalványozási jog érvényesség kezdete: ", jog.ErvKezd);
    DateOrDashLine(out, "Utalványozási jog érvényesség vége: ", jog.VanErvVege, jog.ErvVege);
    out.Line({});
}

void Write(const TJOAM& jogallas, ListingOut& out) {
    std::string& line = out.Begin();
    line += "Orvos jogállása: ";
    AppendCodedValue(line, JogallasKodok, JogallasNevek, jogallas.Jogallas);
    out.End();
    std::string& hours = out.Begin();
    hours += "Heti szerződés szerinti óraszám: ";
    AppendWeeklyHours(hours, jogallas.HetiOraszam);
    out.End();
    // These two labels have no colon.
    DateLine(out, "Szervezeti egységnél adott jogállás kezdődátuma ", jogallas.ErvKezd);
    DateOrDashLine(out, "Szervezeti egységnél adott jogállás végdátuma ", jogallas.VanErvVege,
                   jogallas.ErvVege);
    out.Line({});
    for (const TUTJM& jog : jogallas.Utalvanyok)
        Write(jog, out);
}

void Write(const TSZEM& egyseg, ListingOut& out) {
    LabelledLine(out, "Szervezeti egység kódja: ", egyseg.FINKod.str());
    out.Line(egyseg.Szakorvos ? "Szakorvos: igen" : "Szakorvos: nem");
    out.Line({});
    for (const TJOAM& jogallas : egyseg.Jogallasok)
        Write(jogallas, out);
}

void Write(const TINTM& intezmeny, ListingOut& out) {
    DateLine(out, "Intézménybe belépés dátuma: ", intezmeny.ErvKezd);
    DateOrDashLine(out, "Intézményből kilépés dátuma: ", intezmeny.VanErvVege, intezmeny.ErvVege);
    out.Line({});
    for (const TSZEM& egyseg : intezmeny.Egysegek)
        Write(egyseg, out);
}

void Write(const TSZVM& vizsga, ListingOut& out) {
    LabelledLine(out, "Szakvizsga MOK kódja: ", vizsga.MOKKod.str());
    DateLine(out, "Megszerzés dátuma: ", vizsga.Megszerzes);
    DateLine(out, "Bejelentés dátuma: ", vizsga.ErvKezd);
    DateOrDashLine(out, "Visszavonás dátuma: ", vizsga.VanErvVege, vizsga.ErvVege);
    out.Line({});
}

void Write(const TORVM& orvos, ListingOut& out) {
    out.Line(Asterisks);
    LabelledLine(out, "Orvosi bélyegző száma: ", orvos.Pecset.str());
    LabelledLine(out, "Orvos neve: ", orvos.Nev.str());
    out.Line({});
    for (const TSZVM& vizsga : orvos.Szakvizsgak)
        Write(vizsga, out);
    for (const TINTM& intezmeny : orvos.Intezmenyek)
        Write(intezmeny, out);
}

void Write(const TEUSM& eus, ListingOut& out) {
    LabelledLine(out, "Szolgáltató UKA kódja: ", eus.UKAKod.str());
    out.Line({});
    out.Line("A SZOLGÁLTATÓNÁL EGÉSZSÉGÜGYI TEVÉKENYSÉGET VÉGZŐ ORVOSOK");
    out.Line("JOGOSULTSÁGÁNAK ÉS EGÉSZSÉGÜGYI TEVÉKENYSÉGÉNEK ADATAI");
    DateLine(out, "          Hatályos: ", MonthStart(eus.Idoszak));
    out.Line({});
    out.Line("Szerződéskötés:" + std::string(27, ' ') + "Szerződésmódosítás:");
    out.Line({});

    for (const TORVM& orvos : eus.Orvosok)
        Write(orvos, out);

    // Legend of the codes, then the place for the date and the provider's signature.
    out.Line(Asterisks);
    out.Line("Az orvos jogállása:");
    out.Line("M = a Szolgáltatóval munkavégzésre irányuló, közvetlen jogviszonyban");
    out.Line("(közalkalmazotti, munkaviszony, szolgálati) álló orvos, kivéve a szabadfoglalkozású orvost.");
    out.Line("Amennyiben a Szolgáltató egyéni vállalkozó, a vállalkozó orvos,");
    out.Line("amennyiben a Szolgáltató társas vállalkozás, annak orvos tagja és a vállalkozás "
             "által alkalmazott orvos.");
    out.Line("S = a Szolgáltató által foglalkoztatott szabadfoglalkozású orvos.");
    out.Line("K = a Szolgáltató által kötött közreműködői szerződés alapján dolgozó orvos.");
    out.Line("H = helyettesítés.");
    out.Line({});
    out.Line("Az orvos utalványozásra jogosultságai:");
    out.Line("T= Táppénzbe vétel,  B= Beutalási jog, G= Gyógyszerrendelési jog, ");
    out.Line("S= Gyógyászati segédeszköz rendelési jog K= Kiemelt speciális rendelési jog vényen");
    out.Line("(Pl. egyes kiemelt gyógyszerek, eszközök esetében nagyothalló készülék, stb),");
    out.Line("E= Gyógyászati ellátások rendelési joga");
    out.Line("Szervezeti egységkód kilencjegyű: az UKA által alkalmazott, illetve képzett kód");
    out.Line({});
    out.Line({});
    out.Line("Kelt.: " + Ellipses(3) + " év " + Ellipses(10) + " hó " + Ellipses(2) + " nap");
    out.Line({});
    out.Line({});
    out.Line(Ellipses(14));
    out.Line("Szolgáltató aláírása");
    out.Line("(cégszerű vagy csatolt meghatalmazás szerint)");
}

} // namespace

void TEUSM::WriteStatus(TStrings& lines) const {
    {
        // Some four lines a record, so that the list seldom moves while it fills.
        int doctors = 0, exams = 0, relationships = 0, units = 0, statuses = 0, rights = 0;
        AddCounts(doctors, exams, relationships, units, statuses, rights);
        lines.reserve(
            lines.size() + 64 +
            5 * static_cast<std::size_t>(doctors + exams + relationships + units + statuses + rights));
    }
    ListingOut out(lines);
    Write(*this, out);
}

void TORVM::WriteStatus(TStrings& lines) const {
    ListingOut out(lines);
    Write(*this, out);
}

void TSZVM::WriteStatus(TStrings& lines) const {
    ListingOut out(lines);
    Write(*this, out);
}

void TINTM::WriteStatus(TStrings& lines) const {
    ListingOut out(lines);
    Write(*this, out);
}

void TSZEM::WriteStatus(TStrings& lines) const {
    ListingOut out(lines);
    Write(*this, out);
}

void TJOAM::WriteStatus(TStrings& lines) const {
    ListingOut out(lines);
    Write(*this, out);
}

void TUTJM::WriteStatus(TStrings& lines) const {
    ListingOut out(lines);
    Write(*this, out);
}

namespace {

// The bytes of each record's lines with room to spare (a status takes some 230 bytes, a right 150), so
// that the text is written in place once; pages never written cost no memory.
std::size_t TextBytesToReserve(const TEUSM& provider) {
    int doctors = 0, exams = 0, relationships = 0, units = 0, statuses = 0, rights = 0;
    provider.AddCounts(doctors, exams, relationships, units, statuses, rights);
    return 4096 + 256 * static_cast<std::size_t>(doctors + exams + relationships + units) +
           320 * static_cast<std::size_t>(statuses) + 192 * static_cast<std::size_t>(rights);
}

} // namespace

std::string StatusListingFileBytes(const TEUSM& provider, std::size_t* unheld) {
    std::string text;
    text.reserve(TextBytesToReserve(provider));
    ListingOut out(text);
    Write(provider, out);
    // CR and LF are the same in both encodings, so the text is converted in one piece.
    const std::size_t count = codepage::Utf8ToCp1250InPlace(text);
    if (unheld != nullptr) *unheld = count;
    return text;
}

const TORVM* FirstDoctorWithUnheldCharacter(const TEUSM& provider) {
    std::string text;
    for (const TORVM& doctor : provider.Orvosok) {
        text.clear();
        ListingOut out(text);
        Write(doctor, out);
        if (codepage::Utf8ToCp1250InPlace(text) != 0) return &doctor;
    }
    return nullptr;
}

ListingText StatusListingText(const TEUSM& provider) {
    ListingText listing;
    {
        int doctors = 0, exams = 0, relationships = 0, units = 0, statuses = 0, rights = 0;
        provider.AddCounts(doctors, exams, relationships, units, statuses, rights);
        // At most five lines a record, and the header and the closing block.
        listing.Reserve(
            64 + 5 * static_cast<std::size_t>(doctors + exams + relationships + units + statuses + rights),
            TextBytesToReserve(provider));
    }
    // What the reservation took beyond the lines is never touched and costs no memory; shrinking it would
    // copy the text into the heap, which may keep it after the listing is freed.
    ListingOut out(listing);
    Write(provider, out);
    return listing;
}
