// zuv-cli next-month: the built program rolls a real report file over, prints what was taken out, and
// writes its output by the rules of convert.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/CliRun.h"
#include "support/Files.h"

namespace fs = std::filesystem;

namespace {

using testsupport::ReadBytes;
using testsupport::WriteBytes;
using Result = testsupport::CliResult;

// The repository's own example report for 2024.05. The tests read it in place and write only to
// scratch paths.
const fs::path Sample = fs::path(ZUV_SOURCE_DIR) / "examples" / "minta.xml";
const fs::path Problems = fs::path(ZUV_TEST_DATA) / "listing" / "cli" / "problems.xml";

// Each test gets its own scratch directory. Every output path is built with At, so the sample and
// the problem file are never the target of a run.
struct NextMonthCli : ::testing::Test {
    testsupport::ScratchDir dir;

    Result Run(const std::vector<std::string>& args) const {
        return testsupport::RunCli(ZUV_CLI_PATH, args, dir.path());
    }
    std::string At(const char* name) const { return testsupport::Utf8(dir / name); }
};

// The worked example of the README.
TEST_F(NextMonthCli, RollsTheSampleOverAndItsOutputPassesTheCheck) {
    const std::string out = At("K0422406.XML");
    // The period is not an argument: the program takes 2024.05 from the report and moves it on by
    // one month.
    const Result r = Run({"next-month", Sample.string(), out});
    EXPECT_EQ(r.Status, 0);
    EXPECT_EQ(r.Err, "");
    // The whole text is compared, so the order and the blank lines count too. Two rights are
    // counted though only one has a line of its own: one ended by itself on 2024.05.15, the other
    // goes with the legal status that ended on 2024.05.31, so 1 + 1 = 2.
    EXPECT_EQ(r.Out, "Új időszak: 2024.06 (eddig: 2024.05)\n"
                     "\n"
                     "62817 Dr. Szőllősi Hajnalka / szolgáltatói kapcsolat (belépés 2015.09.01) / szervezeti "
                     "egység 104200220 / jogállás K / utalványozási jog S: vége 2024.05.15\n"
                     "62817 Dr. Szőllősi Hajnalka / szolgáltatói kapcsolat (belépés 2015.09.01) / szervezeti "
                     "egység 104200330 / jogállás S: vége 2024.05.31 (vele együtt 1 utalványozási jog)\n"
                     "\n"
                     "A jelentésből kikerülő\n"
                     "Szakvizsgák száma: 0\n"
                     "Szolgáltatói kapcsolatok száma: 0\n"
                     "Szervezeti egységek száma: 0\n"
                     "Jogállások száma: 1\n"
                     "Utalványozási jogok száma: 2\n");

    const std::string written = ReadBytes(out);
    EXPECT_NE(written.find("<zuv verzio=\"1.00\" ukakod=\"K042\" idoszak=\"202406\">"), std::string::npos);
    // Both end dates must be gone from the file, which shows that the items were really taken out
    // and not just listed.
    EXPECT_EQ(written.find("2024.05.15"), std::string::npos);
    EXPECT_EQ(written.find("2024.05.31"), std::string::npos);
    // The unit whose only legal status ended stays, empty.
    EXPECT_NE(written.find("<egyseg finkod=\"104200330\" szakorvos=\"N\"/>"), std::string::npos) << written;
    // The output must itself be a valid report, because next month it becomes the input, as in the
    // second run below.
    const Result check = Run({"check", out});
    EXPECT_EQ(check.Status, 0) << check.Out;

    // A month later nothing more has ended.
    const Result july = Run({"next-month", out, At("K0422407.XML")});
    // Having nothing to take out is not an error: the status stays 0 and a single sentence
    // replaces the list and the counts.
    EXPECT_EQ(july.Status, 0);
    EXPECT_EQ(july.Out,
              "Új időszak: 2024.07 (eddig: 2024.06)\n\nA jelentésből egyetlen tétel sem kerül ki.\n");
}

// The OUTPUT rules of convert: never the INPUT, an existing OUTPUT kept after a read with problems
// unless --force; nothing is printed for an output not written.
TEST_F(NextMonthCli, WritesItsOutputByTheRulesOfConvert) {
    const std::string report = At("r.xml");
    // Works on a copy, since the output named below is the input itself.
    fs::copy_file(Sample, report);
    // A hard link gives the same file a second name, so comparing the two paths as text would not
    // notice it.
    fs::create_hard_link(report, At("hard.xml"));
    const std::string before = ReadBytes(report);
    for (const std::string& output : {report, At("hard.xml")}) {
        const Result same = Run({"next-month", report, output});
        EXPECT_EQ(same.Status, 2);
        // The list of removed items goes to Out only with a written output, so a refusal leaves it
        // empty.
        EXPECT_EQ(same.Out, "");
        EXPECT_NE(same.Err.find("ugyanaz a fájl, mint a BEMENET"), std::string::npos) << same.Err;
    }
    EXPECT_EQ(ReadBytes(report), before);

    const std::string old = At("old.xml");
    WriteBytes(old, "old report");
    const Result kept = Run({"next-month", Problems.string(), old});
    // Status 1 stands for a read with problems, unlike the 2 of a refused command line.
    EXPECT_EQ(kept.Status, 1);
    EXPECT_EQ(kept.Out, "");
    EXPECT_NE(kept.Err.find("változatlan maradt; a --force kapcsolóval mégis felülírható"),
              std::string::npos);
    EXPECT_EQ(ReadBytes(old), "old report");
    const Result forced = Run({"next-month", "--force", Problems.string(), old});
    // With --force the file is replaced and the list printed, yet the status remains 1, so a
    // calling script still learns of the problems.
    EXPECT_EQ(forced.Status, 1);
    EXPECT_NE(forced.Out.find("Új időszak: "), std::string::npos);
    EXPECT_NE(ReadBytes(old).find("<zuv "), std::string::npos);

    // Three wrong command lines: OUTPUT left out, one path too many, and an option that next-month
    // does not take. Each must point to the help.
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"next-month", report},
             {"next-month", report, At("a.xml"), At("b.xml")},
             {"next-month", "--decimal-separator", ",", report, At("a.xml")}}) {
        const Result usage = Run(args);
        EXPECT_EQ(usage.Status, 2);
        EXPECT_NE(usage.Err.find("zuv-cli --help"), std::string::npos) << usage.Err;
    }
    EXPECT_NE(Run({"--help"}).Out.find("zuv-cli next-month [--force] BEMENET KIMENET"), std::string::npos);
}

TEST_F(NextMonthCli, TheLastMonthADateCanHoldHasNoNextMonth) {
    const std::string input = At("last.xml"), output = At("next.xml");
    // An empty report is enough, as the period alone decides: the month after 9999.12 would need a
    // five-digit year.
    WriteBytes(input, "<?xml version=\"1.0\" encoding=\"ISO-8859-2\"?>\r\n"
                      "<zuv verzio=\"1.00\" ukakod=\"K042\" idoszak=\"999912\"/>\r\n");
    const Result r = Run({"next-month", input, output});
    EXPECT_EQ(r.Status, 2);
    EXPECT_EQ(r.Out, "");
    EXPECT_EQ(r.Err, "A jelentés időszaka (9999.12) az utolsó hónap, amelyet a program kezelni tud: nincs "
                     "következő hónap.\n");
    // The refusal comes before the output is created, so not even an empty file is left behind.
    EXPECT_FALSE(fs::exists(output));
}

} // namespace
