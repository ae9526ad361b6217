// Text as a Hungarian user types and reads it: the search form without case and accents, and the
// alphabetical order of names.
#include <gtest/gtest.h>
#ifdef _WIN32
#include <windows.h>
#endif

#include <QStringList>

#include <algorithm>

#include "gui/HungarianText.h"

namespace {

TEST(HungarianText, SearchFormDropsCaseAndAccents) {
    const struct {
        const char* text;
        const char* form;
    } cases[] = {
        {"Kovács", "kovacs"},
        {"ÖDÖN", "odon"},
        {"Őrs Űrhajó", "ors urhajo"},
        {"Ágnes Éva Íbolya Óbuda Úrhida Ümmögő", "agnes eva ibolya obuda urhida ummogo"},
        {"Dr. Szőke-Gyöngy  Zsófia", "dr. szoke-gyongy  zsofia"}, // blanks and punctuation stay
        {"Õdön Ûr", "odon ur"},                                   // the look-alikes of older code pages
        {"12345", "12345"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(hutext::SearchForm(QString::fromUtf8(c.text)).toStdString(), c.form) << c.text;
}

// Windows' own collation orders Hungarian digraphs; Wine's (which runs the Windows build's tests) does not.
bool UnderWine() {
#ifdef _WIN32
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
#else
    return false;
#endif
}

TEST(HungarianText, NamesInHungarianAlphabeticalOrder) {
    if (UnderWine()) GTEST_SKIP() << "Wine's collation has no Hungarian digraphs";
    // Each list in the order a Hungarian dictionary gives.
    const QStringList orders[] = {
        {"Cukor", "Czakó", "Csaba", "Dénes"},   // "cs" after every "c"
        {"Gulyás", "Győző", "Gyula", "Hajdú"},  // "gy" after every "g"
        {"Nóra", "Nyári", "Ottó"},              // "ny" after every "n"
        {"Sütő", "Szabó", "Tóth"},              // "sz" after every "s"
        {"Zoltán", "Zúzó", "Zsolt"},            // "zs" after every "z"
        {"Olga", "Ottó", "Ödön", "Őri", "Pál"}, // "ö", "ő" after "o"
        {"Ulrich", "Üveg", "Vass"},             // "ü" after "u"
        {"Ádám", "Adél", "Erika", "Éva"},       // long vowels with their short ones
        {"Kas", "Kás"},                         // the short one first on a tie
        {"kovács", "Kovács", "Kovácsné"},
    };
    const QCollator collator = hutext::HungarianCollator();
    for (const QStringList& order : orders) {
        QStringList sorted = order;
        std::reverse(sorted.begin(), sorted.end());
        std::sort(sorted.begin(), sorted.end(),
                  [&](const QString& a, const QString& b) { return collator.compare(a, b) < 0; });
        EXPECT_EQ(sorted.join(", ").toStdString(), order.join(", ").toStdString());
    }
}

} // namespace
