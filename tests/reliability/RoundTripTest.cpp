// Every character a user can type into a text field survives the report file and reaches the listing
// file as Windows-1250 can show it: the whole of ISO-8859-2 and of Windows-1250, and characters outside
// both, in every text field, cut into pieces that fit each field's capacity.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "listing/ListingFile.h"
#include "model/EUSM.h"
#include "model/EuSzolgM.h"
#include "platform/RegionalSettings.h"
#include "platform/XmlDocument.h"
#include "reliability/ReliabilitySupport.h"
#include "support/ModelBuilders.h"
#include "support/ScriptedDialogs.h"

#ifndef _WIN32
#include <iconv.h>
#else
#include "platform/windows/Windows.h"
#endif

namespace fs = std::filesystem;
using testutil::AddTo;
using testutil::D;

namespace {

// One character of the test alphabet: its UTF-8 text, whether ISO-8859-2 holds it (else the report file
// carries it as a character reference), and the byte the listing file shows it as.
struct Char {
    std::string utf8;
    bool latin2;
    char listed;
};

#ifndef _WIN32
// Converts with glibc iconv; nothing when the character does not exist in the target.
std::optional<std::string> Convert(const char* to, const char* from, const std::string& in) {
    iconv_t cd = ::iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
    std::string src = in;
    std::string out(16 * in.size() + 16, '\0');
    char* ip = src.data();
    char* op = out.data();
    std::size_t il = src.size(), ol = out.size();
    const std::size_t r = ::iconv(cd, &ip, &il, &op, &ol);
    ::iconv_close(cd);
    if (r == static_cast<std::size_t>(-1)) return std::nullopt;
    out.resize(out.size() - ol);
    return out;
}
#else
// Converts with the system's own code pages (no iconv on Windows); nothing when the bytes are no text of
// the source or the character does not exist in the target (no best-fit replacement).
std::optional<std::string> Convert(const char* to, const char* from, const std::string& in) {
    const auto codePage = [](std::string_view name) -> UINT {
        return name == "UTF-8" ? CP_UTF8 : name == "WINDOWS-1250" ? 1250 : 28592; // ISO-8859-2
    };
    const UINT source = codePage(from), target = codePage(to);
    const int n = static_cast<int>(in.size());
    const int wn = ::MultiByteToWideChar(source, MB_ERR_INVALID_CHARS, in.data(), n, nullptr, 0);
    if (wn <= 0) return std::nullopt;
    std::wstring wide(static_cast<std::size_t>(wn), L'\0');
    ::MultiByteToWideChar(source, MB_ERR_INVALID_CHARS, in.data(), n, wide.data(), wn);
    BOOL lossy = FALSE;
    const DWORD flags = target == CP_UTF8 ? 0 : WC_NO_BEST_FIT_CHARS;
    BOOL* used = target == CP_UTF8 ? nullptr : &lossy;
    const int on = ::WideCharToMultiByte(target, flags, wide.data(), wn, nullptr, 0, nullptr, used);
    if (on <= 0 || lossy) return std::nullopt;
    std::string out(static_cast<std::size_t>(on), '\0');
    ::WideCharToMultiByte(target, flags, wide.data(), wn, out.data(), on, nullptr, used);
    return out;
}
#endif

char32_t CodePoint(const std::string& utf8) {
    const auto b = [&](std::size_t i) { return static_cast<unsigned char>(utf8[i]); };
    if (b(0) < 0x80) return b(0);
    if (b(0) < 0xE0) return ((b(0) & 0x1F) << 6) | (b(1) & 0x3F);
    if (b(0) < 0xF0) return ((b(0) & 0x0F) << 12) | ((b(1) & 0x3F) << 6) | (b(2) & 0x3F);
    return ((b(0) & 0x07) << 18) | ((b(1) & 0x3F) << 12) | ((b(2) & 0x3F) << 6) | (b(3) & 0x3F);
}

// Byte of the character in Windows-1250, or "?". NEL, the one C1 control that breaks a line, stands as a
// blank in a listing line; DEL and the other C1 controls (among them the five that the bytes Windows-1250
// leaves undefined read as) are kept as held.
char Listed(const std::string& utf8) {
    const char32_t cp = CodePoint(utf8);
    if (cp == 0x85) return ' ';
    if (cp == 0x81 || cp == 0x83 || cp == 0x88 || cp == 0x90 || cp == 0x98) return static_cast<char>(cp);
    const auto b = Convert("WINDOWS-1250", "UTF-8", utf8);
    return b && b->size() == 1 ? (*b)[0] : '?';
}

// Every printable character of ISO-8859-2 and of Windows-1250 (the blank and the controls below it are
// trimmed from text fields on reading, so they are left out), then characters outside both.
std::vector<Char> Alphabet() {
    std::vector<Char> chars;
    std::vector<std::string> seen;
    const auto add = [&](const std::string& utf8) {
        for (const auto& s : seen)
            if (s == utf8) return;
        seen.push_back(utf8);
        chars.push_back({utf8, Convert("ISO-8859-2", "UTF-8", utf8).has_value(), Listed(utf8)});
    };
    for (const char* codePage : {"ISO-8859-2", "WINDOWS-1250"})
        for (int b = 0x21; b <= 0xFF; ++b)
            if (const auto utf8 = Convert("UTF-8", codePage, std::string(1, static_cast<char>(b))))
                add(*utf8);
    for (const char* outside :
         {"ÿ", "ŵ", "Ā", "ĸ", "Ω", "Ж", "ﬁ", "中", "€", "‰", "\uFFFD", "😀", "𝄞", "\u200B"})
        add(outside);
    return chars;
}

// The alphabet in pieces of `capacity` characters, the first piece leading.
std::vector<std::string> Pieces(const std::vector<Char>& chars, std::size_t capacity) {
    std::vector<std::string> pieces;
    for (std::size_t i = 0; i < chars.size(); i += capacity) {
        std::string piece;
        for (std::size_t k = i; k < std::min(i + capacity, chars.size()); ++k)
            piece += chars[k].utf8;
        pieces.push_back(piece);
    }
    return pieces;
}

// The text as the listing file shows it, character by character.
std::string Listing(const std::vector<Char>& chars, const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        std::size_t k = 0;
        while (k < chars.size() && text.compare(i, chars[k].utf8.size(), chars[k].utf8) != 0)
            ++k;
        if (k == chars.size()) {
            ADD_FAILURE() << "not from the alphabet: " << text.substr(i);
            return out;
        }
        out += chars[k].listed;
        i += chars[k].utf8.size();
    }
    return out;
}

using testsupport::ReadBytes;

class RoundTrip : public ::testing::Test {
protected:
    RoundTrip() : saved_(CurrentRegionalSettings()) { CurrentRegionalSettings().DecimalSeparator = ','; }
    ~RoundTrip() override { CurrentRegionalSettings() = saved_; }

    std::string Save(TEuSzolgM& doc, const std::string& name) {
        XmlDocument xml;
        doc.SaveToXML(xml, (dir_ / name).string(), true);
        return ReadBytes(dir_ / name);
    }

    ScriptedDialogs dialogs; // no dialog is expected
    RegionalSettings saved_;
    reliability::ShmDir dir_;
};

struct Fields {
    std::string ukakod, pecset, nev, mokkod, finkod;
};

TEST_F(RoundTrip, EveryCharacterInEveryTextFieldThroughSaveLoadAndListing) {
    const std::vector<Char> chars = Alphabet();
    ASSERT_GT(chars.size(), 200u);
    RecordProperty("characters", static_cast<int>(chars.size()));
    const auto uka = Pieces(chars, decltype(TEUSM::UKAKod)::Capacity);
    const auto pecset = Pieces(chars, decltype(TORVM::Pecset)::Capacity);
    const auto nev = Pieces(chars, decltype(TORVM::Nev)::Capacity);
    const auto mok = Pieces(chars, decltype(TSZVM::MOKKod)::Capacity);
    const auto fin = Pieces(chars, decltype(TSZEM::FINKod)::Capacity);
    const auto piece = [](const std::vector<std::string>& p, std::size_t i) {
        return i < p.size() ? p[i] : "A";
    };

    // One report per piece of the provider code; its doctors carry the pieces of the other fields.
    const std::size_t reports = uka.size();
    const std::size_t perReport = (mok.size() + reports - 1) / reports;
    std::size_t next = 0;
    for (std::size_t r = 0; r < reports; ++r) {
        SCOPED_TRACE(uka[r]);
        TEuSzolgM doc;
        TEUSM& eus = doc.Szolgaltato();
        eus.UKAKod = uka[r];
        eus.Idoszak = D(2006, 3, 1);
        std::vector<Fields> written;
        for (std::size_t k = 0; k < perReport; ++k, ++next) {
            TORVM& o = AddTo(eus.Orvosok);
            o.Pecset = piece(pecset, next);
            o.Nev = piece(nev, next);
            TSZVM& s = AddTo(o.Szakvizsgak);
            s.MOKKod = piece(mok, next);
            s.Megszerzes = s.ErvKezd = D(2000, 1, 1);
            TINTM& i = AddTo(o.Intezmenyek);
            i.ErvKezd = D(2001, 1, 1);
            TSZEM& e = AddTo(i.Egysegek);
            e.FINKod = piece(fin, next);
            written.push_back(
                {eus.UKAKod.str(), o.Pecset.str(), o.Nev.str(), s.MOKKod.str(), e.FINKod.str()});
        }
        // Every piece fits its field whole.
        ASSERT_EQ(eus.UKAKod.str(), uka[r]);

        const std::string file = Save(doc, "first.xml");
        // Characters outside ISO-8859-2 stand as character references, the others as their own bytes: the
        // file holds exactly one reference per such character written.
        std::size_t references = 0;
        std::vector<const std::string*> texts = {&written[0].ukakod};
        for (const Fields& f : written)
            texts.insert(texts.end(), {&f.pecset, &f.nev, &f.mokkod, &f.finkod});
        for (const std::string* text : texts)
            for (const Char& c : chars)
                for (std::size_t at = text->find(c.utf8); !c.latin2 && at != std::string::npos;
                     at = text->find(c.utf8, at + 1)) {
                    ++references;
                    EXPECT_NE(file.find("&#" + std::to_string(CodePoint(c.utf8)) + ";"), std::string::npos)
                        << c.utf8;
                }
        std::size_t inFile = 0;
        for (std::size_t at = file.find("&#"); at != std::string::npos; at = file.find("&#", at + 1))
            ++inFile;
        EXPECT_EQ(inFile, references);

        TEuSzolgM back;
        TStrings messages;
        XmlDocument xml;
        ASSERT_EQ(back.LoadFromXML(xml, (dir_ / "first.xml").string(), messages), 0)
            << ::testing::PrintToString(messages);
        const TEUSM& b = back.Szolgaltato();
        EXPECT_EQ(b.UKAKod.str(), written[0].ukakod);
        ASSERT_EQ(b.Orvosok.NrOfItems(), static_cast<int>(written.size()));
        for (std::size_t k = 0; k < written.size(); ++k) {
            const TORVM& o = *b.Orvosok.Items(static_cast<int>(k));
            EXPECT_EQ(o.Pecset.str(), written[k].pecset);
            EXPECT_EQ(o.Nev.str(), written[k].nev);
            EXPECT_EQ(o.Szakvizsgak.Items(0)->MOKKod.str(), written[k].mokkod);
            EXPECT_EQ(o.Intezmenyek.Items(0)->Egysegek.Items(0)->FINKod.str(), written[k].finkod);
        }
        EXPECT_EQ(Save(back, "second.xml"), file) << "a loaded report saves to the same bytes";

        // The listing file: Windows-1250, "?" for what it cannot hold.
        TStrings lines;
        back.Szolgaltato().WriteStatus(lines);
        const fs::path listing = dir_ / "zuv.txt";
        WriteListingFile(listing.string(), lines);
        const std::string bytes = ReadBytes(listing);
        const auto listed = [&](const std::string& text) { return Listing(chars, text); };
        EXPECT_NE(bytes.find("Szolg\xE1ltat\xF3 UKA k\xF3\x64ja: " + listed(written[0].ukakod) + "\r\n"),
                  std::string::npos);
        for (const Fields& f : written) {
            EXPECT_NE(bytes.find("Orvosi b\xE9lyegz\xF5 sz\xE1ma: " + listed(f.pecset) + "\r\n"),
                      std::string::npos)
                << f.pecset;
            EXPECT_NE(bytes.find("Orvos neve: " + listed(f.nev) + "\r\n"), std::string::npos) << f.nev;
            EXPECT_NE(bytes.find("Szakvizsga MOK k\xF3\x64ja: " + listed(f.mokkod) + "\r\n"),
                      std::string::npos)
                << f.mokkod;
            EXPECT_NE(bytes.find("Szervezeti egys\xE9g k\xF3\x64ja: " + listed(f.finkod) + "\r\n"),
                      std::string::npos)
                << f.finkod;
        }
    }
    EXPECT_GE(next, mok.size()) << "every piece of the shortest field was written";
}

} // namespace
