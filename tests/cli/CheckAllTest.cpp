// zuv-cli check --all, run as a user runs it: every problem, then every warning, a closing line, and the
// exit status that only problems decide.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "support/CliRun.h"

namespace fs = std::filesystem;

namespace {

using Result = testsupport::CliResult;

const fs::path Data = fs::path(ZUV_TEST_DATA);
// Serves both as a literal string and, in StatusAndClosingLine, as a regular expression, so it
// must stay free of characters such as "." or "(" that a pattern reads specially.
const std::string CheckPassed =
    "Minden szükséges mező ki van töltve, és a kezdő-, és végdátumok az időszaknak megfelelőek!\n";

struct CheckAll : ::testing::Test {
    fs::path dir;
    CheckAll() {
        // The running test's name keeps the folders of this fixture's tests apart. GoogleTest has
        // set current_test_info() by the time it constructs the fixture, so it can be read here.
        dir = fs::temp_directory_path() /
              ("zuv-cli-all-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // A run that was killed skips the destructor, so leftovers of an earlier run under the
        // same name are cleared first.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    ~CheckAll() override { fs::remove_all(dir); }

    Result Run(const std::vector<std::string>& args) const {
        return testsupport::RunCli(ZUV_CLI_PATH, args, dir);
    }

    // The sample report (period 2024.05) with the given replacements of its text.
    std::string Sample(const std::vector<std::pair<std::string, std::string>>& changes) const {
        std::string xml = testsupport::ReadBytes(fs::path(ZUV_SOURCE_DIR) / "examples" / "minta.xml");
        // Changes apply in order, each to the result of the one before, and replace the first
        // occurrence alone.
        for (const auto& [from, to] : changes) {
            const auto at = xml.find(from);
            // A text that no longer occurs in the sample fails the test instead of silently
            // checking an unchanged report. ASSERT_NE cannot stand here, because it returns no
            // value from a function that must return one.
            EXPECT_NE(at, std::string::npos) << from;
            if (at != std::string::npos) xml.replace(at, from.size(), to);
        }
        // Each call overwrites the same file, so the path has to be used before Sample is called
        // again.
        const fs::path file = dir / "jelentes.xml";
        testsupport::WriteBytes(file, xml);
        return file.string();
    }
};

TEST_F(CheckAll, EveryProblemThenEveryWarningThenTheCounts) {
    const std::string file = (Data / "problems" / "minta-ket-hiba.xml").string();
    const Result r = Run({"check", "--all", file});
    EXPECT_EQ(r.Status, 1);
    EXPECT_EQ(r.Err, "");
    // Fields are separated by tabs: doctor's code, name, place of the record, message. The counts
    // follow from the lines above them: problems at 51234 and 62817 make 2 at 2 doctors, the
    // warning at 70455 makes 1 at 1.
    EXPECT_EQ(r.Out, "51234\tDr. Fehérvári Ödön\tSzakvizsga 084\t"
                     "A visszavonás dátuma nem lehet korábbi, mint a bejelentés dátuma!\n"
                     "62817\tDr. Szőllősi Hajnalka\tSzolgáltatói kapcsolat 2015.09.01. › Szervezeti egység "
                     "104200220 › Jogállás K › Utalványozási jog S\t"
                     "A vége dátuma a tárgyhóra (2024.05) kell, hogy essen!\n"
                     "70455\tDr. Kútvölgyi Bence\tSzolgáltatói kapcsolat 2024.05.06. › Szervezeti egység "
                     "104200110 › Jogállás H › Utalványozási jog E\t"
                     "Figyelmeztetés: A kezdet dátuma (2024.06.03.) a tárgyhó (2024.05) utánra esik.\n"
                     "Összesen: 2 hiba 2 orvosnál, 1 figyelmeztetés 1 orvosnál.\n");

    // Without --all the check stays as it is: the first failing record only.
    const Result first = Run({"check", file});
    EXPECT_EQ(first.Status, 1);
    EXPECT_EQ(
        first.Out,
        "51234 Dr. Fehérvári Ödön: A visszavonás dátuma nem lehet korábbi, mint a bejelentés dátuma!\n");
    // The option may stand after the file too.
    EXPECT_EQ(Run({"check", file, "--all"}).Out, r.Out);
}

TEST_F(CheckAll, StatusAndClosingLine) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> changes;
        int status;
        std::string out; // a regular expression over the whole output
    };
    // Giving 70455 the code 51234 makes two doctors share it, and each gets a warning line, hence
    // 2 at 2 with status 0. In the last case the blank provider code belongs to no doctor, so its
    // three leading fields are empty and the total is 2 problems at 1 doctor; the other problem is
    // an end date of 2024.06.01 against the period 2024.05.
    const Case cases[] = {
        {"passes: the check's own message", {}, 0, CheckPassed},
        {"warnings alone exit 0 and say so",
         {{"<orvos kod=\"70455\"", "<orvos kod=\"51234\""}},
         0,
         "51234\t[^\t]*\t\tFigyelmeztetés: Az orvos kódja \\(51234\\) 2 orvosnál is szerepel\\.\n"
         "51234\t[^\t]*\t\tFigyelmeztetés: Az orvos kódja \\(51234\\) 2 orvosnál is szerepel\\.\n"
         "Összesen: nincs hiba; 2 figyelmeztetés 2 orvosnál\\.\n"},
        {"an empty provider code comes first",
         {{"ukakod=\"K042\"", "ukakod=\" \""},
          {"kezd=\"2024.05.06\" veg=\"\"/>", "kezd=\"2024.05.06\" veg=\"2024.06.01\"/>"}},
         1,
         "\t\t\tAz UKA kód nem lehet üres!\n"
         "70455\t[^\n]*Utalványozási jog T\tA vége dátuma a tárgyhóra \\(2024\\.05\\) kell, hogy essen!\n"
         "Összesen: 2 hiba 1 orvosnál\\.\n"},
    };
    for (const Case& c : cases) {
        const Result r = Run({"check", "--all", Sample(c.changes)});
        EXPECT_EQ(r.Status, c.status) << c.name;
        // regex_match has to cover the entire output, so an additional or missing line fails the
        // case as well.
        EXPECT_TRUE(std::regex_match(r.Out, std::regex(c.out))) << c.name << "\n" << r.Out;
        EXPECT_EQ(r.Err, "") << c.name;
    }
}

TEST_F(CheckAll, ReadProblemsAndUnreadableFilesAsTheCheckHasThem) {
    // Read with problems but nothing to list: the success message, and status 1 for the read.
    const Result older = Run({"check", "--all", (Data / "listing" / "cli" / "problems.txt").string()});
    EXPECT_EQ(older.Status, 1);
    // The success message and status 1 stand together here: the message speaks of the records, the
    // status also of the reading.
    EXPECT_EQ(older.Out, CheckPassed);
    EXPECT_FALSE(older.Err.empty());

    const Result missing = Run({"check", "--all", (dir / "nincs.xml").string()});
    // A file that cannot be opened gives 2, which keeps it distinct from the 1 of a report with
    // problems.
    EXPECT_EQ(missing.Status, 2);
    EXPECT_EQ(missing.Out, "");

    EXPECT_NE(Run({"--help"}).Out.find("zuv-cli check --all BEMENET"), std::string::npos);
    // --all belongs to check alone.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"listing", "--all", (Data / "listing" / "cli" / "example.xml").string()},
          {"convert", "--all", "a.xml", "b.xml"},
          {"check", "--all"}}) {
        // The last set has the option but no input, which shows that --all is not counted as the
        // file name.
        const Result r = Run(args);
        EXPECT_EQ(r.Status, 2) << args[0];
        EXPECT_NE(r.Err.find("zuv-cli --help"), std::string::npos) << r.Err;
    }
}

} // namespace
