/*
 * Checks the listing writers by comparing the bytes on disk with expected Windows-1250 text, in a
 * scratch directory made for the running test. It covers the encoding and line ends, a write that
 * fails half way, and the count of characters the code page cannot hold. The last test changes one
 * report field at a time and follows the count through the writer, the search for the first doctor
 * and the message shown to the user.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "listing/ListingFile.h"
#include "model/EUSM.h"
#include "platform/AtomicFile.h"
#include "support/Files.h"
#include "support/ModelBuilders.h"

namespace {

// Opened as binary, since text mode on Windows would turn CR LF into LF and hide a wrong line end.
std::string ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

struct ListingFile : ::testing::Test {
    std::filesystem::path dir;
    ListingFile() {
        dir = std::filesystem::temp_directory_path() /
              ("zuv-listing-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
    }
    ~ListingFile() override {
        // The hook is global to the process, so it is cleared here as well: a test that ends early
        // would otherwise leave later writes failing.
        platform::SetWriteFaultHook(nullptr);
        std::filesystem::remove_all(dir);
    }
};

TEST_F(ListingFile, Windows1250WithCrLfAfterEveryLine) {
    // The arrow and 日 take three bytes each in UTF-8 but give a single question mark each, so
    // replacement goes by character and not by byte.
    const TStrings lines = {"Árvíztűrő tükörfúrógép", "", "Kelt.: \u2026 év", "€ → 日", "  blanks kept  "};
    const std::string expected = "\xC1rv\xEDzt\xFBr\xF5 t\xFCk\xF6rf\xFAr\xF3g\xE9p\r\n"
                                 "\r\n"
                                 "Kelt.: \x85 \xE9v\r\n"
                                 "\x80 ? ?\r\n"
                                 "  blanks kept  \r\n";
    EXPECT_EQ(ListingFileBytes(lines), expected);
    // No lines give no bytes, unlike one empty line, which gives CR LF.
    EXPECT_EQ(ListingFileBytes({}), "");

    const auto file = dir / "zuv.txt";
    WriteListingFile(testsupport::Utf8(file), lines);
    EXPECT_EQ(ReadBytes(file), expected);
    // The new text is shorter than the old one, so bytes left over from the first write would show
    // at the end.
    WriteListingFile(testsupport::Utf8(file), {"rövidebb"}); // overwritten without a question
    EXPECT_EQ(ReadBytes(file), "r\xF6videbb\r\n");
}

TEST_F(ListingFile, FailedWriteKeepsTheOldFile) {
    const auto file = dir / "zuv.txt";
    WriteListingFile(testsupport::Utf8(file), {"régi"});
    // The hook is asked with the name of a system call, and a result other than 0 makes that call
    // fail; only "write" is hit, so opening the file still works.
    platform::SetWriteFaultHook(
        [](const char* call) { return std::string(call) == "write" ? testsupport::DiskFull : 0; });
    EXPECT_THROW(WriteListingFile(testsupport::Utf8(file), {"új"}), platform::FileError);
    platform::SetWriteFaultHook(nullptr);
    EXPECT_EQ(ReadBytes(file), "r\xE9gi\r\n");
    // One directory entry means that the failed write left no temporary file beside the old one.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()),
              1);

    try {
        WriteListingFile(testsupport::Utf8(dir / "nincs" / "zuv.txt"), {"x"});
        FAIL() << "no error";
    } catch (const platform::FileError& e) {
        EXPECT_NE(std::string(e.what()).find(testsupport::Utf8(std::filesystem::path("nincs") / "zuv.txt")),
                  std::string::npos)
            << e.what();
    }
}

// The status listing written with characters that Windows-1250 cannot hold (王, ŀ, and the control
// character U+008A that a Windows-1250 "Š" becomes in a file declared as ISO-8859-2): the writer counts
// them, and the message names the first doctor whose lines hold one, wherever in the doctor's records.
TEST_F(ListingFile, CharactersTheFileCannotHoldAreCountedWithTheFirstDoctor) {
    struct Case {
        const char* name;
        std::function<void(TEUSM&)> put;
        std::size_t unheld;
        int doctor; // -1: none
    };
    const Case cases[] = {
        {"none", [](TEUSM&) {}, 0, -1},
        {"names",
         [](TEUSM& r) {
             r.Orvosok.Items(1)->Nev = "Wáng 王 Éva";
             r.Orvosok.Items(2)->Nev = "imon ára";
         },
         3, 1},
        {"an exam's code", [](TEUSM& r) { r.Orvosok.Items(2)->Szakvizsgak.Items(0)->MOKKod = "ŀ10"; }, 1, 2},
        {"a unit's code before a later name",
         [](TEUSM& r) {
             // The later doctor is changed first, so the expected 0 shows that the order in the
             // list decides, not the order of the changes or the kind of field.
             r.Orvosok.Items(2)->Nev = "王";
             r.Orvosok.Items(0)->Intezmenyek.Items(0)->Egysegek.Items(0)->FINKod = "12345678ŀ";
         },
         2, 0},
        {"the provider's code", [](TEUSM& r) { r.UKAKod = "A王1"; }, 1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TEUSM report;
        report.UKAKod = "A123";
        // Three doctors with the codes 11111, 22222 and 33333, each with one exam and one
        // institution of one unit, so that the changes above find an Items(0) to write to.
        for (int i = 0; i < 3; ++i) {
            TORVM& doctor = testutil::AddTo(report.Orvosok);
            doctor.Pecset = std::to_string(11111 * (i + 1));
            doctor.Nev = "Kiss Éva";
            testutil::AddTo(doctor.Szakvizsgak).MOKKod = "010";
            testutil::AddTo(testutil::AddTo(doctor.Intezmenyek).Egysegek).FINKod = "123456789";
        }
        c.put(report);
        const auto file = dir / "zuv.txt";
        EXPECT_EQ(WriteStatusListingFile(testsupport::Utf8(file), report), c.unheld);
        // 99 is no case's expected count, so a call that leaves the variable alone is noticed.
        std::size_t unheld = 99;
        EXPECT_EQ(ReadBytes(file), StatusListingFileBytes(report, &unheld));
        EXPECT_EQ(unheld, c.unheld);
        const TORVM* first = FirstDoctorWithUnheldCharacter(report);
        EXPECT_EQ(first, c.doctor < 0 ? nullptr : report.Orvosok.Items(c.doctor));
    }

    TEUSM report;
    report.UKAKod = "A王1";
    // The number comes from the argument: 3 is printed although the report below holds a single
    // such character.
    const std::string counted = "A mentett listában 3 olyan karakter van, amelyet a fájl Windows-1250 "
                                "kódlapja nem tud ábrázolni: ezek helyén „?” áll.";
    EXPECT_EQ(UnheldListingMessage(3, nullptr), counted);
    EXPECT_EQ(UnheldListingMessage(3, &report),
              counted + " Az első ilyen karakter a szolgáltató UKA kódjában van.");
    // The provider's code still holds its 王, yet the message now names the doctor: a doctor's
    // character goes before the provider's.
    TORVM& doctor = testutil::AddTo(report.Orvosok);
    doctor.Pecset = "22222";
    doctor.Nev = "Wáng 王 Éva";
    EXPECT_EQ(UnheldListingMessage(3, &report),
              counted + " Az első ilyen karakter a(z) „22222” kódú orvos (Wáng 王 Éva) adatai között van.");
}

} // namespace
