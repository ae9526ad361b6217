// zuv-cli compare: the built program compares real report files, writes its lines to standard output or
// to a file as the listing file is written, and answers with the exit status of cmp and diff.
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

// Both paths are built from macros the build defines, so the tests find these reports in the
// source tree whatever directory they run from. The two files serve as input alone; what a test
// changes or creates goes into its scratch directory.
const fs::path Sample = fs::path(ZUV_SOURCE_DIR) / "examples" / "minta.xml";
const fs::path Problems = fs::path(ZUV_TEST_DATA) / "listing" / "cli" / "problems.xml";

// GoogleTest makes a new fixture object for each test, so each has its own scratch directory and
// two tests can both use a name such as valtozasok.txt.
struct CompareCli : ::testing::Test {
    testsupport::ScratchDir dir;

    Result Run(const std::vector<std::string>& args) const {
        return testsupport::RunCli(ZUV_CLI_PATH, args, dir.path());
    }
    // This forms the path and creates nothing, so it also serves for files that must not exist.
    std::string At(const char* name) const { return testsupport::Utf8(dir / name); }

    // The sample's bytes (ISO-8859-2) with each text replaced, written as `name`.
    std::string Edited(const char* name,
                       const std::vector<std::pair<std::string, std::string>>& edits) const {
        // Search and replacement work on raw bytes, so both texts of an edit must be in the
        // report's encoding. Each edit replaces the first match, searched from the start of what
        // the earlier edits left.
        std::string bytes = ReadBytes(Sample);
        for (const auto& [from, to] : edits) {
            const auto at = bytes.find(from);
            // An ASSERT macro can't be used in a function that returns a value, so the failure is
            // recorded here and the next line guards the replace, which would throw on npos.
            EXPECT_NE(at, std::string::npos) << from;
            if (at != std::string::npos) bytes.replace(at, from.size(), to);
        }
        WriteBytes(dir / name, bytes);
        return At(name);
    }
};

// The worked example of the README: the sample report against its next month, after two edits.
TEST_F(CompareCli, TheSampleAgainstItsNextMonthAfterTwoEdits) {
    const std::string june = At("K0422406.XML");
    ASSERT_EQ(Run({"next-month", Sample.string(), june}).Status, 0);
    std::string bytes = ReadBytes(june);
    // The 12 is the length of hetiora="40" and the 6 below that of </zuv>; they must change with
    // the searched texts.
    bytes.replace(bytes.find("hetiora=\"40\""), 12, "hetiora=\"38.5\"");
    // Putting the closing tag back after the new element makes the added doctor the last child of
    // the root.
    bytes.replace(bytes.find("</zuv>"), 6, " <orvos kod=\"80001\" nev=\"Dr. Kis Anna\"/>\r\n</zuv>");
    WriteBytes(june, bytes);

    const Result r = Run({"compare", "--decimal-separator", ",", Sample.string(), june});
    EXPECT_EQ(r.Status, 1);
    EXPECT_EQ(r.Err, "");
    // The columns are code, name, place and change; a change in the header leaves the first three
    // empty. The two deletions under 62817 come from next-month, not from the edits. The total
    // counts doctors, not lines: 51234 and 62817 make 2 modified although they fill three lines.
    EXPECT_EQ(r.Out, "\t\t\tIdőszak: 2024.06 (eddig: 2024.05)\n"
                     "51234\tDr. Fehérvári Ödön\tSzolgáltatói kapcsolat 2001.03.01. › Szervezeti egység "
                     "104200110 › Jogállás M 2001.03.01.\tHeti óraszám: 38,5 (eddig: 40)\n"
                     "62817\tDr. Szőllősi Hajnalka\tSzolgáltatói kapcsolat 2015.09.01. › Szervezeti egység "
                     "104200220 › Jogállás K 2015.09.01. › Utalványozási jog S 2015.09.01.\tTörölve\n"
                     "62817\tDr. Szőllősi Hajnalka\tSzolgáltatói kapcsolat 2015.09.01. › Szervezeti egység "
                     "104200330 › Jogállás S 2019.02.01.\tTörölve (vele együtt 1 utalványozási jog)\n"
                     "80001\tDr. Kis Anna\t\tÚj orvos\n"
                     "Összesen: 1 új, 0 törölt és 2 módosult orvos; a fejléc is módosult.\n");

    // The user's separator where none is given: "." under C.UTF-8.
    const Result plain = Run({"compare", Sample.string(), june});
    EXPECT_NE(plain.Out.find("\tHeti óraszám: 38.5 (eddig: 40)\n"), std::string::npos) << plain.Out;

    const Result same = Run({"compare", june, june});
    EXPECT_EQ(same.Status, 0);
    EXPECT_EQ(same.Out, "A két jelentés megegyezik.\n");
    EXPECT_EQ(same.Err, "");
}

// OUTPUT holds the lines as the listing window saves its listing: Windows-1250, each line ended by CR LF.
TEST_F(CompareCli, OutputBytes) {
    // The literals are split because a hex escape takes in every hex digit after it: "\xD6"
    // followed directly by "d" would be read as the single escape \xD6D.
    const std::string edited = Edited("minta-2.xml", {{"\xD6"
                                                       "d\xF6n\"",
                                                       "\xD6"
                                                       "d\xF6n P\xE9ter\""},
                                                      {"hetiora=\"40\"", "hetiora=\"38.5\""}});
    const std::string output = At("valtozasok.txt");
    // The old text lets the exact comparison below prove that the file is replaced whole, not
    // appended to.
    WriteBytes(output, "régi tartalom");
    const Result r = Run({"compare", "--decimal-separator", ",", Sample.string(), edited, output});
    EXPECT_EQ(r.Status, 1);
    EXPECT_EQ(r.Out, "");
    EXPECT_EQ(r.Err, "");
    // The bytes \x84, \x94 and \x9B are the two quotation marks and the › of Windows-1250. Both
    // lines carry the doctor's new name, and together they count as 1 modified doctor. The header
    // is unchanged, so the total ends without its clause.
    EXPECT_EQ(ReadBytes(output),
              "51234\tDr. Feh\xE9rv\xE1ri \xD6"
              "d\xF6n P\xE9ter\t\tN\xE9v: \x84"
              "Dr. Feh\xE9rv\xE1ri \xD6"
              "d\xF6n "
              "P\xE9ter\x94 (eddig: \x84"
              "Dr. Feh\xE9rv\xE1ri \xD6"
              "d\xF6n\x94)\r\n"
              "51234\tDr. Feh\xE9rv\xE1ri \xD6"
              "d\xF6n P\xE9ter\tSzolg\xE1ltat\xF3i kapcsolat 2001.03.01. \x9B "
              "Szervezeti egys\xE9g 104200110 \x9B Jog\xE1ll\xE1s M 2001.03.01.\tHeti \xF3rasz\xE1m: 38,5 "
              "(eddig: 40)\r\n"
              "\xD6sszesen: 0 \xFAj, 0 t\xF6r\xF6lt \xE9s 1 m\xF3"
              "dosult orvos.\r\n");
}

TEST_F(CompareCli, ExitStatuses) {
    const std::string copy = At("masolat.xml");
    fs::copy_file(Sample, copy);
    const std::string other = Edited("mas.xml", {{"ukakod=\"K042\"", "ukakod=\"K043\""}});
    const std::string empty = At("ures.xml");
    // This file exists but has no XML in it, so it fails in the parse and not in the opening.
    WriteBytes(empty, "  \r\n");
    const std::string missing = At("nincs.xml");
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string err; // the beginning of standard error
    };
    // An unreadable report is tried on either side, and the message must name the one that failed.
    // The case with nincs/ki.txt gives no expected text, so its message is checked only for being
    // there.
    const std::vector<Case> cases = {
        {{"compare", Sample.string(), copy}, 0, ""},
        {{"compare", Sample.string(), other}, 1, ""},
        {{"compare", missing, copy}, 2, "Hiba történt a " + missing + " nevű XML file betöltése közben : "},
        {{"compare", copy, missing}, 2, "Hiba történt a " + missing + " nevű XML file betöltése közben : "},
        {{"compare", copy, empty}, 2, "Hiba történt a " + empty + " nevű XML file betöltése közben : "},
        {{"compare", dir.str(), copy}, 2, "Hiba történt a " + dir.str() + " nevű file betöltése közben : "},
        {{"compare", Sample.string(), copy, copy}, 2, "A KIMENET (" + copy + ") ugyanaz a fájl"},
        {{"compare", Sample.string(), copy, At("nincs/ki.txt")}, 2, ""},
        {{"compare", Sample.string()}, 2, "Hibás számú fájlnév a(z) compare parancsnál."},
        {{"compare", "--all", Sample.string(), copy},
         2,
         "Ismeretlen kapcsoló a(z) compare parancsnál: --all"},
    };
    for (const Case& c : cases) {
        const Result r = Run(c.args);
        SCOPED_TRACE(c.args[1] + " " + c.args.back());
        EXPECT_EQ(r.Status, c.status);
        // Searching backwards from position 0 can match only at the start, which makes this a
        // prefix test; an empty prefix fits any output.
        EXPECT_EQ(r.Err.rfind(c.err, 0), 0u) << r.Err;
        // Standard error must be empty for 0 and 1 and must hold something for 2.
        EXPECT_EQ(r.Err.empty(), c.status != 2) << r.Err;
        if (c.status == 2) {
            EXPECT_EQ(r.Out, "");
        }
    }
    EXPECT_EQ(ReadBytes(copy), ReadBytes(Sample)); // never written over
    // A missing directory in the OUTPUT path is an error; it is not created on the way.
    EXPECT_FALSE(fs::exists(dir / "nincs"));
}

// A report read with problems is compared as far as it was read, its messages on standard error; an
// OUTPUT already there is then replaced only with --force.
TEST_F(CompareCli, AReportReadWithProblems) {
    const Result r = Run({"compare", Problems.string(), Problems.string()});
    EXPECT_EQ(r.Status, 0);
    EXPECT_EQ(r.Out, "A két jelentés megegyezik.\n");
    const std::string opened = "A " + Problems.string() + " nevű XML file megnyitása sikeresen megtörtént.\n";
    EXPECT_EQ(r.Err.find(opened), 0u) << r.Err;
    // Starting at 1 steps over the match at 0, so a second copy of the message must follow.
    EXPECT_NE(r.Err.find(opened, 1), std::string::npos) << r.Err; // both reports tell theirs

    const std::string output = At("valtozasok.txt");
    WriteBytes(output, "régi");
    const Result kept = Run({"compare", Problems.string(), Sample.string(), output});
    // The reports differ, yet the status is 2 and not 1: the refused write outranks the result of
    // the comparison.
    EXPECT_EQ(kept.Status, 2);
    EXPECT_NE(kept.Err.find("változatlan maradt; a --force kapcsolóval mégis felülírható."),
              std::string::npos);
    EXPECT_EQ(ReadBytes(output), "régi");
    const Result forced = Run({"compare", "--force", Problems.string(), Sample.string(), output});
    EXPECT_EQ(forced.Status, 1);
    // The read of the report with problems stops before its second doctor.
    EXPECT_NE(ReadBytes(output).find("\r\n\xD6sszesen: 3 \xFAj, 1 t\xF6r\xF6lt"), std::string::npos);
}

} // namespace
