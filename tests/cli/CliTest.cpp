// zuv-cli end to end: the built program run on real files, its output, messages and exit status.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <pty.h>
#include <termios.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "listing/ListingFile.h"
#include "model/Utils.h"
#include "support/CliRun.h"
#include "support/Files.h"

namespace fs = std::filesystem;

namespace {

using testsupport::ReadBytes;
using testsupport::Utf8;
using testsupport::WriteBytes;
using Result = testsupport::CliResult;

// Lines of a text with LF line ends.
std::vector<std::string> Lines(const std::string& text) {
    // The last LF starts no line of its own: "a\n" and "a" both give one line and an empty text
    // gives none, so a size of 1 means exactly one message. Blank lines count as empty strings,
    // and a CR before the LF would stay in the line.
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Cli is built from Data, so Data has to stay defined first: objects of one source file are
// initialised in the order of their definitions.
const fs::path Data = fs::path(ZUV_TEST_DATA) / "listing";
const fs::path Cli = Data / "cli";

// The whole standard output of a passing check with its line end, since tests compare r.Out with
// it as a whole and not by a search.
const std::string CheckPassed =
    "Minden szükséges mező ki van töltve, és a kezdő-, és végdátumok az időszaknak megfelelőek!\n";

// gtest makes a new fixture object for each test, so files written by one test are never seen by
// the next.
struct ZuvCli : ::testing::Test {
    // A folder of this run's own: two runs of the suite at once never share one.
    testsupport::ScratchDir scratch{"zuv-cli"};
    // Taken from scratch, which must stay declared above it: members are initialised in
    // declaration order.
    fs::path dir = scratch.path();

    // Runs zuv-cli with the arguments in the C.UTF-8 locale (decimal point ".").
    Result Run(const std::vector<std::string>& args) const {
        return testsupport::RunCli(ZUV_CLI_PATH, args, dir);
    }

#ifndef _WIN32
    // Runs zuv-cli with standard output going to `output` (standard error to a file).
    Result RunWithOutput(const std::vector<std::string>& args, const fs::path& output) const {
        // The file lies in the scratch folder only while the program runs; it is removed after
        // reading, so that the folder is left with just the files of the test and the program.
        const fs::path err = dir / ".stderr";
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // Opened without O_CREAT, so `output` has to exist already, as a device does. Descriptor 1
        // is the child's standard output; nothing of it comes back to the test, and Out is not
        // filled here.
        posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        Result r;
        // The wait comes before the error file is read: only after the program has exited are all
        // its messages in the file.
        r.Status = testsupport::WaitCli(testsupport::SpawnCliWith(ZUV_CLI_PATH, args, actions));
        r.Err = ReadBytes(err);
        fs::remove(err);
        return r;
    }

    // Runs zuv-cli with standard output and standard error on a terminal (a pseudo-terminal whose other
    // side the test reads); Out holds both.
    Result RunOnTerminal(const std::vector<std::string>& args) const {
        int master = -1, slave = -1;
        Result r;
        // Without a pseudo-terminal nothing is run and the untouched Result goes back, so the
        // caller's own expectations have to notice it.
        if (::openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) return r;
        // In its usual mode a terminal turns each LF written to it into CR LF. Raw mode switches
        // that off, so the test reads the very bytes the program wrote. It is set before the
        // program starts, so that no early output is altered.
        termios raw{};
        ::tcgetattr(slave, &raw);
        ::cfmakeraw(&raw);
        ::tcsetattr(slave, TCSANOW, &raw);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // These run in the child, in this order: both output descriptors become the terminal, then
        // the reading side, which belongs to the test alone, is closed there.
        posix_spawn_file_actions_adddup2(&actions, slave, 1);
        posix_spawn_file_actions_adddup2(&actions, slave, 2);
        posix_spawn_file_actions_addclose(&actions, master);
        // The test's own copy of the slave side is closed right after the start. While any copy
        // stayed open, the read below would wait for ever after the program's exit instead of
        // ending.
        const pid_t pid = testsupport::SpawnCliWith(ZUV_CLI_PATH, args, actions);
        ::close(slave);
        // Read while the program writes; the terminal's end reads as an error once it has exited.
        char buf[4096];
        // A start that failed gives no positive pid, and then nothing is read, since nobody would
        // write. Otherwise the loop ends at the first read that returns 0 or an error.
        for (ssize_t n; pid > 0 && (n = ::read(master, buf, sizeof buf)) > 0;)
            r.Out.append(buf, static_cast<std::size_t>(n));
        ::close(master);
        // Waiting has to follow the reading: a terminal buffers only a limited amount, so a
        // program with a longer output would block in its write and never exit.
        r.Status = testsupport::WaitCli(pid);
        return r;
    }
#endif

    std::size_t FilesInDir() const {
        // Counts the entries directly in the folder: a subfolder counts as one and its contents
        // are not entered. The default-made iterator is the end of the walk.
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
    }
};

// The bytes are not decoded or converted, so a comparison with the program's output also covers
// encoding and line ends.
std::string FileText(const fs::path& path) {
    return ReadBytes(path);
}

// ---- help, version, usage ----

TEST_F(ZuvCli, HelpAndVersion) {
    // Help that was asked for is a success and goes to standard output; the same pointer to help
    // after a wrong call goes to standard error with status 2.
    const Result help = Run({"--help"});
    EXPECT_EQ(help.Status, 0);
    EXPECT_EQ(help.Err, "");
    // Each synopsis is searched for as a part of the text, so the wording around it may change
    // freely, but a changed option or operand name has to be changed here too.
    for (const char* usage :
         {"zuv-cli convert [--force] BEMENET KIMENET",
          "zuv-cli listing [--force] [--decimal-separator C] BEMENET [KIMENET]", "zuv-cli check BEMENET",
          "zuv-cli compare [--force] [--decimal-separator C] RÉGI ÚJ [KIMENET]", "zuv-cli --help",
          "zuv-cli --version", "Kilépési kód"})
        EXPECT_NE(help.Out.find(usage), std::string::npos) << usage;

    // The expected version comes from the function linked into the test, so a new version number
    // needs no edit here. The comparison is exact: the version, one LF and nothing else.
    const Result version = Run({"--version"});
    EXPECT_EQ(version.Status, 0);
    EXPECT_EQ(version.Out, ProgramVersionText() + "\n");
    EXPECT_EQ(version.Err, "");
}

TEST_F(ZuvCli, WrongUsageIsStatusTwoWithOneLine) {
    const std::string xml = (Cli / "example.xml").string();
    // No command, an unknown one, too few or too many operands, an option without its value, a
    // separator of two characters or of none, and options the command does not take. The input
    // named is a real file, so status 2 cannot come from a failed read.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"export", xml},
        {"convert", xml},
        {"convert", xml, "a.xml", "b.xml"},
        {"listing"},
        {"listing", xml, "a.txt", "b.txt"},
        {"listing", xml, "--decimal-separator"},
        {"listing", "--decimal-separator", ",,", xml},
        {"listing", "--decimal-separator", "", xml},
        {"check", "--decimal-separator", ",", xml},
        {"check", "--verbose", xml},
        {"check"},
        {"--version", "x"},
    };
    for (const auto& args : cases) {
        // The arguments joined into a label: all cases share the same expectations, so only this
        // tells which one failed. For the empty call the label is empty too.
        std::string shown;
        for (const auto& a : args)
            shown += a + " ";
        const Result r = Run(args);
        EXPECT_EQ(r.Status, 2) << shown;
        EXPECT_EQ(r.Out, "") << shown;
        EXPECT_EQ(Lines(r.Err).size(), 1u) << shown << r.Err;
        // The pointer to --help marks the line as a usage message; other failures with status 2
        // would pass the checks above as well.
        EXPECT_NE(r.Err.find("zuv-cli --help"), std::string::npos) << shown << r.Err;
    }
}

// ---- listing ----

TEST_F(ZuvCli, ListingOfTheExampleToStandardOutput) {
    // The stored listing is written with a decimal comma, so the option is needed for the outputs
    // to match byte for byte under the C.UTF-8 locale.
    const Result r = Run({"listing", "--decimal-separator", ",", (Cli / "example.xml").string()});
    EXPECT_EQ(r.Status, 0);
    EXPECT_EQ(r.Err, "");
    EXPECT_EQ(r.Out, FileText(Data / "example-listing.txt"));

    // Without the option the locale's separator applies: "." under C.UTF-8.
    const Result plain = Run({"listing", (Cli / "example.xml").string()});
    // The searched text starts and ends with an LF, so it has to be a whole line: "38.50" or a
    // longer label before it would not match.
    EXPECT_EQ(plain.Status, 0);
    EXPECT_NE(plain.Out.find("\nHeti szerződés szerinti óraszám: 38.5\n"), std::string::npos);
}

TEST_F(ZuvCli, ListingToAFileAsTheListingWindowSavesIt) {
    // The file exists beforehand with other content. A read without problems replaces it without
    // --force; only a read with problems needs that option.
    const fs::path out = dir / "zuv.txt";
    WriteBytes(out, "régi tartalom");
    const Result r =
        Run({"listing", "--decimal-separator", ",", (Cli / "example.xml").string(), out.string()});
    EXPECT_EQ(r.Status, 0);
    EXPECT_EQ(r.Out, "");
    EXPECT_EQ(r.Err, "");
    // Lines drops the LFs because ListingFileBytes takes the bare lines and puts the file's own
    // line ends and encoding on them. The next check names the bytes themselves, so the result
    // does not rest on that function alone: É has to be the single byte C9.
    EXPECT_EQ(ReadBytes(out), ListingFileBytes(Lines(FileText(Data / "example-listing.txt"))));
    EXPECT_NE(ReadBytes(out).find("Minta \xC9va\r\n"), std::string::npos); // Windows-1250, CR LF
}

// Characters that the listing file cannot hold are said once on standard error, with the first doctor
// whose lines hold one; the file is written with "?" in their place and the exit status is that of the
// read. On standard output, which is UTF-8, nothing is lost.
TEST_F(ZuvCli, ListingFileWithCharactersItCannotHold) {
    // Numeric references let an ISO-8859-2 file carry any character. É and á exist in
    // Windows-1250; U+738B and U+1F600 of doctor 22222 and U+0140 of doctor 33333 do not. That
    // makes 2 + 1 = 3 characters, and 22222 is the first doctor to be named.
    const fs::path in = dir / "K0420508.XML", out = dir / "zuv.txt";
    WriteBytes(
        in,
        "<?xml version=\"1.0\" encoding=\"ISO-8859-2\"?>\r\n"
        "<zuv ukakod=\"A123\" idoszak=\"200508\"><orvos kod=\"11111\" nev=\"Kiss \xC9va\"/>"
        "<orvos kod=\"22222\" nev=\"W&#xE1;ng &#x738B; &#x1F600;\"/><orvos kod=\"33333\" nev=\"&#x140;\"/>"
        "</zuv>\r\n");
    const Result r = Run({"listing", in.string(), out.string()});
    EXPECT_EQ(r.Status, 0);
    EXPECT_EQ(r.Out, "");
    // One line for the whole file, however many characters are replaced. Status 0 with a message
    // is thus possible: the loss is in the output, not in the read.
    EXPECT_EQ(Lines(r.Err),
              std::vector<std::string>{"A mentett listában 3 olyan karakter van, amelyet a fájl "
                                       "Windows-1250 kódlapja nem tud ábrázolni: ezek helyén „?” "
                                       "áll. Az első ilyen karakter a(z) „22222” kódú orvos (Wáng "
                                       "王 😀) adatai között van."});
    // Each character becomes one "?", also U+1F600, which takes two units in UTF-16: the name ends
    // in "? ?" and the line ends right after it.
    EXPECT_NE(ReadBytes(out).find("Orvos neve: W\xE1ng ? ?\r\n"), std::string::npos);

    const Result shown = Run({"listing", in.string()});
    EXPECT_EQ(shown.Status, 0);
    EXPECT_EQ(shown.Err, "");
    EXPECT_NE(shown.Out.find("Orvos neve: Wáng 王 😀\n"), std::string::npos);
}

TEST_F(ZuvCli, ListingOfAnOlderReportShowsTheMigrationNotice) {
    const Result r = Run({"listing", "--decimal-separator", ",", (Cli / "example.txt").string()});
    EXPECT_EQ(r.Status, 0);
    const std::vector<std::string> notice = Lines(r.Err);
    // An ASSERT, since the lines below index up to notice[13]; with fewer lines an EXPECT would go
    // on and read past the end.
    ASSERT_EQ(notice.size(), 14u) << r.Err;
    EXPECT_EQ(notice[0], "A betöltött adatállományban a korábbi struktúrának megfelelő");
    EXPECT_EQ(notice[3], "");
    EXPECT_EQ(notice[13],
              "meg lehet adni, a '.' tizedesjel segítségével."); // the user's separator, not the option's
    // The notice goes to standard error only, so the listing still starts with its own first line
    // and can be redirected without it.
    const std::vector<std::string> lines = Lines(r.Out);
    EXPECT_EQ(lines[0], "Szolgáltató UKA kódja: A123");
    EXPECT_NE(r.Out.find("\nOrvos jogállása: K (Közreműködői szerződés alapján dolgozó)\n"
                         "Heti szerződés szerinti óraszám: 4\n"),
              std::string::npos);
}

TEST_F(ZuvCli, ListingToAnUnwritableFile) {
    // The folder "nincs" is never made, so the file cannot be created in it. The input is
    // readable, and status 2 therefore comes from the writing.
    const Result r = Run({"listing", (Cli / "example.xml").string(), (dir / "nincs" / "zuv.txt").string()});
    EXPECT_EQ(r.Status, 2);
    EXPECT_EQ(r.Out, "");
    ASSERT_EQ(Lines(r.Err).size(), 1u) << r.Err;
    // Only the last two parts of the path are looked for, joined by fs::path so that the separator
    // is the system's own.
    EXPECT_NE(r.Err.find(Utf8(fs::path("nincs") / "zuv.txt")), std::string::npos) << r.Err;
}

// ---- convert ----

TEST_F(ZuvCli, ConvertOlderReportToXmlAndBack) {
    const fs::path xml = dir / "A1230508.XML";
    // The input is in the older text format, hence the 14 lines of the notice; a read without
    // problems adds nothing to them and the status stays 0.
    const Result r = Run({"convert", (Cli / "example.txt").string(), xml.string()});
    EXPECT_EQ(r.Status, 0);
    EXPECT_EQ(r.Out, "");
    EXPECT_EQ(Lines(r.Err).size(), 14u); // the migration notice only, no save summary
    const std::string bytes = ReadBytes(xml);
    // rfind with position 0 can match only at the start, so this means "begins with". The header
    // has to carry the running program's version, not one taken from the input.
    EXPECT_EQ(bytes.rfind("<?xml version=\"1.0\" encoding=\"ISO-8859-2\"?>\r\n<zuv verzio=\"" +
                              ProgramVersionText() + "\" ukakod=\"A123\" idoszak=\"200508\">\r\n",
                          0),
              0u)
        << bytes;

    // The listing serves as the measure of what was kept: the report read from the text and the
    // one read back from the XML must list alike. Both run without the separator option, so the
    // numbers are written alike too. The XML is no longer the older format, hence no notice.
    const Result fromText = Run({"listing", (Cli / "example.txt").string()});
    const Result fromXml = Run({"listing", xml.string()});
    EXPECT_EQ(fromXml.Status, 0);
    EXPECT_EQ(fromXml.Err, "");
    EXPECT_EQ(fromXml.Out, fromText.Out);
}

TEST_F(ZuvCli, ConvertXmlWritesWhatTheSaveCommandWrites) {
    const fs::path out = dir / "masolat.xml";
    const Result r = Run({"convert", (Cli / "example.xml").string(), out.string()});
    EXPECT_EQ(r.Status, 0);
    EXPECT_EQ(r.Err, "");
    // The stored file says version 2.02, and writing puts the current one there; all other bytes
    // must come back unchanged. The first "2.02" in the file has to be that version: if the text
    // were missing, replace would throw.
    std::string expected = ReadBytes(Cli / "example.xml");
    expected.replace(expected.find("2.02"), 4, ProgramVersionText());
    EXPECT_EQ(ReadBytes(out), expected);
}

TEST_F(ZuvCli, ConvertToAnUnwritableFile) {
    const fs::path target = dir / "nincs" / "ki.xml";
    const Result r = Run({"convert", (Cli / "example.xml").string(), target.string()});
    EXPECT_EQ(r.Status, 2);
    ASSERT_EQ(Lines(r.Err).size(), 1u) << r.Err;
    // The start of the message is fixed up to "A hiba: "; the reason after it depends on the
    // system and is left open.
    EXPECT_EQ(
        r.Err.rfind("Hiba történt a következő jelentés mentések közben: " + target.string() + " A hiba: ", 0),
        0u)
        << r.Err;
}

TEST_F(ZuvCli, UnreadableInputIsStatusTwo) {
    const fs::path missingText = dir / "nincs.txt";
    const fs::path missingXml = dir / "nincs.xml";
    struct Case {
        fs::path input;
        std::string firstWords;
    };
    // The name chooses the wording: ".xml" gives "nevű XML file", while the .txt name and the
    // folder give "nevű file". The truncated file exists and can be opened, but its XML breaks
    // off, and that counts as unreadable as well.
    const Case cases[] = {
        {missingText, "Hiba történt a " + missingText.string() + " nevű file betöltése közben : "},
        {missingXml, "Hiba történt a " + missingXml.string() + " nevű XML file betöltése közben : "},
        {Cli / "truncated.xml",
         "Hiba történt a " + (Cli / "truncated.xml").string() + " nevű XML file betöltése közben : "},
        {dir, "Hiba történt a " + dir.string() + " nevű file betöltése közben : "},
    };
    for (const Case& c : cases) {
        // The three commands share one way of reading, so each must give the same single message
        // and leave standard output empty, whatever it would have done with the report.
        for (const std::vector<std::string>& args :
             {std::vector<std::string>{"convert", c.input.string(), (dir / "ki.xml").string()},
              std::vector<std::string>{"listing", c.input.string()},
              std::vector<std::string>{"check", c.input.string()}}) {
            const Result r = Run(args);
            EXPECT_EQ(r.Status, 2) << args[0] << " " << c.input;
            EXPECT_EQ(r.Out, "") << args[0] << " " << c.input;
            ASSERT_EQ(Lines(r.Err).size(), 1u) << r.Err;
            EXPECT_EQ(r.Err.rfind(c.firstWords, 0), 0u) << r.Err;
        }
        // After a failed read convert must not leave even an empty output file behind.
        EXPECT_FALSE(fs::exists(dir / "ki.xml"));
    }
}

TEST_F(ZuvCli, OlderReportWithEveryKindOfProblem) {
    const std::string input = (Cli / "problems.txt").string();
    const fs::path out = dir / "ki.xml";
    // Status 1 stands for a report that was read with problems, as against 2 for one that could
    // not be read or written.
    const Result r = Run({"convert", input, out.string()});
    EXPECT_EQ(r.Status, 1);
    EXPECT_EQ(r.Out, "");
    EXPECT_TRUE(fs::exists(out)); // written even with problems
    // Messages come one per faulty line, quoting the line between the arrows. Equal messages are
    // not merged, so the one for right Q stands twice. Lines of an unknown type are not quoted but
    // only counted, and that count closes the list.
    const std::vector<std::string> expected = {
        "Értelmezhetetlen időszak! (Sor: >>>000000OVF001C78920050800H<<<",
        "Csak státuszjelentést lehet beolvasni! (Sor: >>>000000OVT002G54321Rossz Jelentés<<<",
        "Értelmezhetetlen időszak! (Sor: >>>000000OVT004H12345010199806151998070A<<<",
        "Nem létező orvos! (Sor: >>>000000OVT004H77777010199806151998070<<<",
        "Értelmezhetetlen jogállás kód! (Sor: >>>000000OVT005H12345123456789 X 3820030201<<<",
        "Értelmezhetetlen heti óraszám! (Sor: >>>000000OVT005H12345123456789 M 3 20030201<<<",
        "Értelmezhetetlen utalványozási jog! (Sor: >>>000000OVT003H12345Q20030201<<<",
        "Értelmezhetetlen utalványozási jog! (Sor: >>>000000OVT003H12345Q20030201<<<",
        "A korábbi jelentésformátumban definiált sortípustól (OVF001, OVT002, stb.) eltérő sorok száma: 2",
    };
    const std::vector<std::string> err = Lines(r.Err);
    // At least 14 + 9 = 23 lines are needed before the last nine are cut off from the end below;
    // with fewer the iterator arithmetic would leave the vector.
    ASSERT_GE(err.size(), 14u + expected.size()) << r.Err;
    // The migration notice comes while the file is read, the message list after it.
    EXPECT_EQ(err[0], "A betöltött adatállományban a korábbi struktúrának megfelelő");
    // The cast makes the count signed before it is taken from the iterator, whose differences are
    // signed.
    EXPECT_EQ(std::vector<std::string>(err.end() - static_cast<long>(expected.size()), err.end()), expected);

    // Problems do not suppress the listing: it is written to standard output with status 1. The
    // code C789 is kept although the period on the same header line was refused.
    const Result listing = Run({"listing", input});
    EXPECT_EQ(listing.Status, 1);
    EXPECT_EQ(Lines(listing.Out)[0], "Szolgáltató UKA kódja: C789");
}

TEST_F(ZuvCli, XmlReportWithEveryKindOfProblem) {
    const std::string input = (Cli / "problems.xml").string();
    const Result r = Run({"check", input});
    EXPECT_EQ(r.Status, 1);
    const std::string A = "attribútumának feldolgozása közben hiba történt: ";
    // Standard error is compared whole and in order, with the progress lines of the XML reader
    // between the errors, so a new or moved progress line has to be entered here. The last message
    // ends the reading, yet the status is 1 and not 2, because the records read up to then are
    // kept.
    const std::vector<std::string> expected = {
        "A " + input + " nevű XML file megnyitása sikeresen megtörtént.",
        "zuv node feldolgozása...",
        "A zuv node idoszak " + A + "a beolvasott dátum nem értelmezhető (ÉÉÉÉHH) formában!",
        "orvos node feldolgozása...",
        "vizsga node feldolgozása...",
        "A vizsga node megszerezve " + A + "a beolvasott dátum nem értelmezhető (ÉÉÉÉ.HH.NN.) formában!",
        "intezmeny node feldolgozása...",
        "egyseg node feldolgozása...",
        "jogallas node feldolgozása...",
        "A jogallas node kod " + A + "a beolvasott érték nem értelmezhető :m",
        "A jogallas node hetiora " + A + "a beolvasott heti óraszám nem értelmezhető : 38,5,0",
        "utalv node feldolgozása...",
        "A utalv node jog " + A + "a beolvasott érték nem értelmezhető :X",
        "A utalv node veg " + A + "a beolvasott dátum nem értelmezhető (ÉÉÉÉ.HH.NN.) formában!",
        "A keresett utalv node nem található, hanem foo van helyette!",
        "orvos node feldolgozása...",
        "Hiba történt a " + input + " nevű XML file betöltése közben : Invalid variant type conversion",
    };
    EXPECT_EQ(Lines(r.Err), expected);
    // The check still runs on what was read.
    EXPECT_EQ(r.Out, "11111 Első Őrző: A visszavonás dátuma nem lehet korábbi, mint a bejelentés dátuma!\n");
}

// ---- check ----

// A report of one doctor whose records carry the given validity attributes.
std::string Report(const std::string& ukakod, const std::string& exam, const std::string& relationship,
                   const std::string& status, const std::string& right) {
    // Each parameter is put in as ready attribute text without escaping, so it must be well-formed
    // XML. The month is fixed at 2006.03, against which the end dates are judged, and the name
    // holds É as its ISO-8859-2 byte C9.
    return "<?xml version=\"1.0\" encoding=\"ISO-8859-2\"?>\r\n"
           "<zuv verzio=\"1.00\" ukakod=\"" +
           ukakod +
           "\" idoszak=\"200603\">\r\n"
           " <orvos kod=\"12345\" nev=\"Minta \xC9va\">\r\n"
           "  <szakvizsga><vizsga mokkod=\"010\" megszerezve=\"1998.06.15\" " +
           exam +
           "/></szakvizsga>\r\n"
           "  <intezmeny " +
           relationship +
           ">\r\n"
           "   <egyseg finkod=\"123456789\" szakorvos=\"I\">\r\n"
           "    <jogallas kod=\"M\" hetiora=\"40\" " +
           status +
           ">\r\n"
           "     <utalv jog=\"T\" " +
           right +
           "/>\r\n"
           "    </jogallas>\r\n"
           "   </egyseg>\r\n"
           "  </intezmeny>\r\n"
           " </orvos>\r\n"
           "</zuv>\r\n";
}

TEST_F(ZuvCli, CheckReportsTheFirstFailingRecordAsItsRowWould) {
    // The two valid forms have an open end. `before` ends on 03.09, a day ahead of its start on
    // 03.10; `after` ends on 04.01, a day past the report's month. Each thus breaks one rule only.
    const std::string ok = "kezd=\"2003.02.01\" veg=\"\"";
    const std::string okRel = "belepett=\"2003.02.01\" kilepett=\"\"";
    const std::string before = "kezd=\"2006.03.10\" veg=\"2006.03.09\"";
    const std::string after = "kezd=\"2006.01.01\" veg=\"2006.04.01\"";
    struct Case {
        std::string name, ukakod, exam, relationship, status, right;
        // The underscore keeps the expected exit status apart from `status`, the attributes of the
        // jogallas record.
        int status_;
        std::string out;
    };
    const std::string who = "12345 Minta Éva: ";
    // The passing case ends on 2006.03.31, the last day still within the month. A code of three
    // blanks counts as empty, and its message names no doctor. In the last case both the exam and
    // the relationship are wrong, but only the exam is reported: the check stops at its first
    // failure.
    const Case cases[] = {
        {"passes", "A123", ok, okRel, ok, "kezd=\"2003.02.01\" veg=\"2006.03.31\"", 0, CheckPassed},
        {"blank code", "   ", ok, okRel, ok, ok, 1, "Az UKA kód nem lehet üres!\n"},
        {"exam", "A123", after, okRel, ok, ok, 1,
         who + "A visszavonás dátuma a tárgyhóra (2006.03) kell, hogy essen!\n"},
        {"relationship", "A123", ok, "belepett=\"2006.03.10\" kilepett=\"2006.03.09\"", ok, ok, 1,
         who + "A kilépés dátuma nem lehet korábbi, mint a belépés dátuma!\n"},
        {"status", "A123", ok, okRel, before, ok, 1,
         who + "A vége dátuma nem lehet korábbi, mint a kezdet dátuma!\n"},
        {"right", "A123", ok, okRel, ok, after, 1,
         who + "A vége dátuma a tárgyhóra (2006.03) kell, hogy essen!\n"},
        {"exam before relationship", "A123", before, "belepett=\"2006.03.10\" kilepett=\"2006.03.09\"", ok,
         ok, 1, who + "A visszavonás dátuma nem lehet korábbi, mint a bejelentés dátuma!\n"},
    };
    for (const Case& c : cases) {
        const fs::path file = dir / "jelentes.xml";
        WriteBytes(file, Report(c.ukakod, c.exam, c.relationship, c.status, c.right));
        const Result r = Run({"check", file.string()});
        EXPECT_EQ(r.Status, c.status_) << c.name;
        EXPECT_EQ(r.Out, c.out) << c.name;
        // The files read without problems, so an empty standard error shows that status 1 comes
        // from the check's own result.
        EXPECT_EQ(r.Err, "") << c.name;
    }
}

TEST_F(ZuvCli, CheckOfAnOlderReportWithProblemsPassesButSaysSo) {
    // The two results are separate: standard output says the check passed, while the status
    // reports the problems of the reading. A script has to look at the status, not at the text
    // alone.
    const Result r = Run({"check", (Cli / "problems.txt").string()});
    EXPECT_EQ(r.Status, 1);
    EXPECT_EQ(r.Out, CheckPassed);
    EXPECT_FALSE(r.Err.empty());
}

TEST_F(ZuvCli, InputNameOrContentDecidesTheReader) {
    // An XML file under another extension is read as XML by its first character.
    fs::copy_file(Cli / "example.xml", dir / "jelentes.dat");
    const Result asText = Run({"check", (dir / "jelentes.dat").string()});
    EXPECT_EQ(asText.Status, 0) << asText.Err;
    EXPECT_EQ(asText.Out, CheckPassed);

    // The extension counts whatever its case, so "Xml" serves as well as "xml".
    fs::copy_file(Cli / "example.xml", dir / "JELENTES.Xml");
    const Result asXml = Run({"check", (dir / "JELENTES.Xml").string()});
    EXPECT_EQ(asXml.Status, 0);
    EXPECT_EQ(asXml.Out, CheckPassed);
}

TEST_F(ZuvCli, ReadmeExampleHolds) {
    // This is the sample in the examples folder itself, so a change to its doctors or hours has to
    // be followed here.
    const std::string sample = (fs::path(ZUV_SOURCE_DIR) / "examples" / "minta.xml").string();
    const Result check = Run({"check", sample});
    EXPECT_EQ(check.Status, 0);
    EXPECT_EQ(check.Out, CheckPassed);

    const Result listing = Run({"listing", "--decimal-separator", ",", sample});
    EXPECT_EQ(listing.Status, 0);
    std::vector<std::string> hours;
    for (const std::string& line : Lines(listing.Out))
        if (line.find("óraszám") != std::string::npos) hours.push_back(line);
    // Hours are written without needless zeros: 40 and not 40,00, and 7,25 with both of its
    // decimals.
    EXPECT_EQ(hours, (std::vector<std::string>{
                         "Heti szerződés szerinti óraszám: 40", "Heti szerződés szerinti óraszám: 12,5",
                         "Heti szerződés szerinti óraszám: 7,25", "Heti szerződés szerinti óraszám: 20"}));
    EXPECT_EQ(Lines(listing.Out)[10], "Orvos neve: Dr. Fehérvári Ödön");

    const fs::path out = dir / "K0420405.XML";
    // Listing the converted file has to give the same text, so the conversion loses nothing that a
    // listing shows.
    EXPECT_EQ(Run({"convert", sample, out.string()}).Status, 0);
    EXPECT_EQ(Run({"listing", "--decimal-separator", ",", out.string()}).Out, listing.Out);
}

// ---- hostile paths and inputs ----

// An OUTPUT that is the INPUT (by name, through a link or a hard link) is refused before anything is read
// or written; the report stays byte for byte.
TEST_F(ZuvCli, OutputThatIsTheInputIsRefused) {
    const fs::path report = dir / "r.xml";
    // This input reads with problems, and by itself that would also keep an existing output, but
    // with status 1. Status 2 and the message below show that the run was refused for the shared
    // file instead.
    fs::copy_file(Cli / "problems.xml", report);
#ifndef _WIN32
    fs::create_symlink(report, dir / "link.xml");
#else
    // Making a symbolic link needs a privilege on Windows (and Wine makes none): without one, that case is
    // left out.
    std::error_code noLink;
    // The overload with an error code notes the failure instead of throwing, so the test can go on
    // with the other cases.
    fs::create_symlink(report, dir / "link.xml", noLink);
#endif
    // A hard link is a second name of the same file with no link to follow, so comparing paths
    // would not reveal it.
    fs::create_hard_link(report, dir / "hard.xml");
    const std::string before = ReadBytes(report);
    std::vector<std::vector<std::string>> cases = {
        {"convert", report.string(), report.string()},
        {"convert", "--force", report.string(), (dir / "link.xml").string()},
        {"convert", (dir / "hard.xml").string(), report.string()},
        {"listing", report.string(), report.string()}};
#ifdef _WIN32
    // Takes out the second case, the one through link.xml; it has to stay at that place in the
    // list above.
    if (noLink) cases.erase(cases.begin() + 1);
#endif
    for (const std::vector<std::string>& args : cases) {
        const Result r = Run(args);
        EXPECT_EQ(r.Status, 2) << args[0] << " " << args.back();
        ASSERT_EQ(Lines(r.Err).size(), 1u) << r.Err;
        EXPECT_NE(r.Err.find("ugyanaz a fájl, mint a BEMENET"), std::string::npos) << r.Err;
        EXPECT_EQ(ReadBytes(report), before);
    }
}

// A read with problems writes OUTPUT only where no file of that name exists, or with --force.
TEST_F(ZuvCli, ReadWithProblemsKeepsAnExistingOutput) {
    const fs::path good = dir / "K0420405.XML", listing = dir / "zuv.txt";
    fs::copy_file(Cli / "example.xml", good);
    WriteBytes(listing, "old listing");
    const std::string before = ReadBytes(good);
    // Status 1 as for any read with problems: keeping the old file is no failure of its own, and
    // the message names the option that would overwrite it.
    const Result convert = Run({"convert", (Cli / "problems.xml").string(), good.string()});
    EXPECT_EQ(convert.Status, 1);
    EXPECT_NE(convert.Err.find("változatlan maradt; a --force kapcsolóval mégis felülírható"),
              std::string::npos)
        << convert.Err;
    EXPECT_EQ(ReadBytes(good), before);
    const Result list = Run({"listing", (Cli / "problems.txt").string(), listing.string()});
    EXPECT_EQ(list.Status, 1);
    EXPECT_EQ(ReadBytes(listing), "old listing");

    // --force changes what is written, not the verdict: the file is replaced and the status is
    // still 1.
    const Result forced = Run({"convert", "--force", (Cli / "problems.xml").string(), good.string()});
    EXPECT_EQ(forced.Status, 1);
    EXPECT_NE(ReadBytes(good), before);
    EXPECT_EQ(Run({"listing", "--force", (Cli / "problems.txt").string(), listing.string()}).Status, 1);
    EXPECT_NE(ReadBytes(listing), "old listing");
    // check writes no file, so --force is wrong usage there and gives status 2 even for a
    // faultless report.
    EXPECT_EQ(Run({"check", "--force", (Cli / "example.xml").string()}).Status, 2);
}

// An input with nothing in it (empty, blank lines, NUL bytes) is no report: status 1 with its message, and
// an existing OUTPUT stays, even with --force (convert, next-month, listing); no listing is written to
// standard output either.
TEST_F(ZuvCli, InputWithNothingInItWritesNothing) {
    const fs::path good = dir / "K0420405.XML", listing = dir / "zuv.txt";
    fs::copy_file(Cli / "example.xml", good);
    WriteBytes(listing, "old listing");
    const std::string before = ReadBytes(good);
    // The NUL bytes need the constructor with a count, since a string made from a literal would
    // end at the first of them. The two names lead to the two wordings of the message, with and
    // without "XML".
    for (const std::string& bytes : {std::string(), std::string("\r\n  \r\n\n"), std::string(1000, '\0')})
        for (const char* name : {"jelentes.txt", "ures.xml"}) {
            SCOPED_TRACE(::testing::PrintToString(bytes) + " " + name);
            const fs::path input = dir / name;
            WriteBytes(input, bytes);
            // The text ends with its LF so that it can be joined with a second line and still
            // equal the whole of standard error.
            const std::string noReport =
                "Hiba történt a " + input.string() +
                (fs::path(name).extension() == ".xml" ? " nevű XML file" : " nevű file") +
                " betöltése közben : A fájl üres: nincs benne sem fejlécsor, sem rekord.\n";
            const Result convert = Run({"convert", "--force", input.string(), good.string()});
            EXPECT_EQ(convert.Status, 1);
            // Two lines: why the input holds no report, then that the output was not written.
            // Unlike a read with problems, no option is offered here, as --force does not help.
            EXPECT_EQ(convert.Err, noReport + "A BEMENET nem tartalmaz jelentést, ezért a KIMENET (" +
                                       good.string() + ") nem íródott ki.\n");
            EXPECT_EQ(ReadBytes(good), before);
            // next-month has to give the very same text as convert for the same input and output.
            EXPECT_EQ(Run({"next-month", "--force", input.string(), good.string()}).Err, convert.Err);
            EXPECT_EQ(ReadBytes(good), before);
            EXPECT_EQ(Run({"listing", input.string(), listing.string()}).Status, 1);
            EXPECT_EQ(ReadBytes(listing), "old listing");
            const Result toOut = Run({"listing", input.string()});
            EXPECT_EQ(toOut.Status, 1);
            EXPECT_EQ(toOut.Out, "");
            const Result check = Run({"check", input.string()});
            EXPECT_EQ(check.Status, 1);
            // check has no output file, so the second line about it is absent.
            EXPECT_EQ(check.Err, noReport);
        }
}

// Restoring a backup reads the XML backup as XML and writes the whole report back.
TEST_F(ZuvCli, RestoringABackupKeepsEveryDoctor) {
    // The extension is ".bak", so the name does not tell that this is XML; the first character of
    // the content has to decide.
    const fs::path backup = dir / "K0420405.XML.bak", report = dir / "K0420405.XML";
    fs::copy_file(Cli / "example.xml", backup);
    WriteBytes(report, "damaged");
    const Result r = Run({"convert", backup.string(), report.string()});
    EXPECT_EQ(r.Status, 0) << r.Err;
    // Listings are compared and not bytes, since the written file carries the running program's
    // version and would differ there.
    EXPECT_EQ(Run({"listing", report.string()}).Out, Run({"listing", (Cli / "example.xml").string()}).Out);
}

// A FIFO or a device as INPUT gives a message at once instead of waiting or reading for ever.
TEST_F(ZuvCli, InputThatIsNoRegularFile) {
#ifndef _WIN32
    const fs::path fifo = dir / "pipe.txt";
    // Nobody ever opens the writing side, so a plain open for reading would wait for ever;
    // /dev/zero opens at once but has no end. Without the FIFO the name would only be a missing
    // file, hence the ASSERT.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const fs::path inputs[] = {fifo, fs::path("/dev/zero")};
#else
    const fs::path inputs[] = {fs::path("NUL")}; // no FIFO in a folder on Windows
#endif
    for (const fs::path& input : inputs) {
        const Result r = Run({"check", input.string()});
        EXPECT_EQ(r.Status, 2) << input;
        ASSERT_EQ(Lines(r.Err).size(), 1u) << r.Err;
        // The wording matters, since a missing file gives status 2 with one line as well.
        EXPECT_NE(r.Err.find("nem szabályos fájl"), std::string::npos) << r.Err;
    }
}

// Standard output that cannot be written makes the command fail.
TEST_F(ZuvCli, UnwritableStandardOutputIsStatusTwo) {
#ifdef _WIN32
    // Windows has no device that is always full: a pipe that nobody reads fails every write instead.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"check", (Cli / "example.xml").string()},
          std::vector<std::string>{"--help"}}) {
        const Result r = testsupport::RunCliIntoClosedPipe(ZUV_CLI_PATH, args, dir);
        EXPECT_EQ(r.Status, 2) << args[0];
        EXPECT_NE(r.Err.find("A szabványos kimenetre nem lehetett írni"), std::string::npos) << r.Err;
    }
#else
    // The device fails each write with "no space left". Where it is absent the test is skipped and
    // not counted as passed.
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
    // One message, with the reason of the failed write itself (a listing fills the stream's buffer, so
    // its write fails while lines are still being written).
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"check", (Cli / "example.xml").string()},
          std::vector<std::string>{"listing", (Cli / "example.xml").string()},
          std::vector<std::string>{"--help"}}) {
        const Result r = RunWithOutput(args, "/dev/full");
        EXPECT_EQ(r.Status, 2) << args[0];
        // An exact comparison: a second message, or a reason taken from a later call instead of
        // the failed write, would break it. Even a check that passes ends with status 2 when its
        // result cannot be delivered.
        EXPECT_EQ(r.Err,
                  "A szabványos kimenetre nem lehetett írni: " + std::string(std::strerror(ENOSPC)) + "\n")
            << args[0];
    }
#endif
}

// Control characters of the input reach a terminal escaped; redirected output keeps their bytes.
TEST_F(ZuvCli, ControlCharactersAreEscapedOnATerminal) {
    // ESC ]0; up to the BEL sets a terminal's title and ESC [2J clears its screen, so raw output
    // of this name would act on the terminal instead of being shown.
    const std::string name = "Dr. A\x1b]0;title\x07\x1b[2J";
    const fs::path input = dir / "escape.txt";
    // The first added line gives the name to a doctor, which brings it into the listing; the
    // second holds it in a faulty record, which brings it into a quoted message. The stored file
    // has to end with a line end, or the first would join its last line.
    WriteBytes(input, ReadBytes(Cli / "example.txt") + "000000OVT002H54321" + name +
                          "\r\n000000OVT004H77777" + name + "\r\n");

#ifndef _WIN32 // no pseudo-terminal to read a console program's output on Windows; the redirected half runs
    // Out holds both streams here, so the search for a raw ESC or BEL covers the messages and the
    // listing together.
    const Result onTerminal = RunOnTerminal({"listing", input.string()});
    EXPECT_EQ(onTerminal.Status, 1);
    EXPECT_EQ(onTerminal.Out.find('\x1b'), std::string::npos);
    EXPECT_EQ(onTerminal.Out.find('\x07'), std::string::npos);
    // Both the message that quotes the line and the listing line show them escaped.
    const std::string escaped = "Dr. A\\x1B]0;title\\x07\\x1B[2J";
    const std::size_t first = onTerminal.Out.find(escaped);
    ASSERT_NE(first, std::string::npos) << onTerminal.Out;
    EXPECT_NE(onTerminal.Out.find("Orvos neve: " + escaped), std::string::npos) << onTerminal.Out;
#endif

    // The listing holds them as they are (only characters that break a line stand as a blank).
    const Result toFile = Run({"listing", input.string()});
    // Neither stream is a terminal in this run, so the same two places now hold the raw bytes.
    EXPECT_NE(toFile.Out.find("Orvos neve: " + name + "\n"), std::string::npos);
    EXPECT_NE(toFile.Err.find(name), std::string::npos);
    const fs::path listing = dir / "zuv.txt";
    // The file does not exist yet, so it is written despite the problems and without --force.
    EXPECT_EQ(Run({"listing", input.string(), listing.string()}).Status, 1);
    EXPECT_NE(ReadBytes(listing).find("Orvos neve: " + name + "\r\n"), std::string::npos);
}

// /dev/stdout as OUTPUT: the terminal (a character device) is written into, with the listing file's
// bytes, not replaced by a regular file.
#ifndef _WIN32
TEST_F(ZuvCli, ListingFileToStandardOutputByName) {
    // In the child /dev/stdout is the terminal given to it as descriptor 1. Its raw mode lets the
    // Windows-1250 bytes through unchanged.
    const Result r = RunOnTerminal({"listing", (Cli / "example.xml").string(), "/dev/stdout"});
    EXPECT_EQ(r.Status, 0) << r.Out;
    // The single bytes E1 and F3 show the file's encoding; plain standard output would be UTF-8.
    // The "d" is written as \x64 because a plain d after \xF3 would be read as a further hex
    // digit.
    EXPECT_NE(r.Out.find("Szolg\xE1ltat\xF3 UKA k\xF3\x64ja: "), std::string::npos) << r.Out;
}
#else
// NUL as OUTPUT, the Windows device by name: written into, no file of that name made in the folder.
TEST_F(ZuvCli, ListingFileToTheNulDevice) {
    // The name means the device also with a folder before it. The folder must be empty after each
    // run, so neither the output nor a temporary file may stay in it.
    for (const std::string& output : {std::string("NUL"), (dir / "NUL").string()}) {
        const Result r = Run({"listing", (Cli / "example.xml").string(), output});
        EXPECT_EQ(r.Status, 0) << output << ": " << r.Err;
        EXPECT_EQ(r.Err, "") << output;
        EXPECT_EQ(FilesInDir(), 0u) << output;
    }
}
#endif

} // namespace
