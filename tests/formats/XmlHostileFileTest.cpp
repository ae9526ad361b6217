// Files a user might feed the loader by mistake or on purpose, and saves that cannot be completed.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "XmlTestSupport.h"
#include "platform/AtomicFile.h"
#include "platform/TextFile.h"
#include "support/ModelBuilders.h"
#include "support/ScriptedDialogs.h"
#include "support/SystemErrors.h"

using namespace xmltest;

namespace {

namespace syserr = testsupport::syserr;

// The file name goes into the line exactly as the loader was given it, so a test must pass the
// same string to LoadFile and to this helper.
const std::string ErrorLinePrefix(const std::string& file) {
    return "Hiba történt a " + file + " nevű XML file betöltése közben : ";
}

// GoogleTest builds a new fixture object for each test, so no test sees another's dialogs or
// folder object. The members are destroyed in reverse order, the folder first.
class XmlHostileFile : public ::testing::Test {
protected:
    HungarianSettings hungarian;
    ScriptedDialogs dialogs;
    ScratchDir dir;
};

// Every refused file ends the load with one error line holding the reason, and reads nothing.
TEST_F(XmlHostileFile, RefusedFilesEndWithTheErrorLineOnly) {
    // Three fixtures share this reason, whatever their declaration contains: the refusal is tied
    // to the declaration itself.
    const std::string doctype =
        "A fájl dokumentumtípus-deklarációt (DOCTYPE) tartalmaz, ilyen a jelentésfájlban nem "
        "lehet.";
    struct Case {
        const char* fixture;
        std::string reason; // contained in the error line
    };
    // The reasons are fragments. "(sor: " stops before the line number, so the truncated fixture
    // can change length without breaking this table.
    const Case cases[] = {
        {"external-entity.xml", doctype},
        {"external-dtd.xml", doctype},
        {"entity-bomb.xml", doctype},
        {"truncated.xml", "(sor: "},
        {"empty.xml", "A fájl üres."},
        {"undeclared-latin2.xml", "not proper UTF-8"},
        {"does-not-exist.xml", "Nem nyitható meg a fájl: "},
    };
    for (const Case& c : cases) {
        const std::string file = DataFile(c.fixture).string();
        const Loaded l = LoadFile(file);
        EXPECT_EQ(l.result, 1) << c.fixture;
        // ASSERT and not EXPECT, because the lines below index messages[0], which an empty list
        // does not have. A failure here also skips the remaining cases.
        ASSERT_EQ(l.messages.size(), 1u) << c.fixture << ": " << ::testing::PrintToString(l.messages);
        EXPECT_TRUE(l.messages[0].starts_with(ErrorLinePrefix(file))) << l.messages[0];
        EXPECT_NE(l.messages[0].find(c.reason), std::string::npos) << l.messages[0];
        // If the parser expanded an entity that points at a local file, the text of that file
        // could surface in the error line, so this word is searched for there.
        EXPECT_EQ(l.messages[0].find("TITKOS"), std::string::npos) << "the local file's content leaked";
        EXPECT_EQ(l.report().Orvosok.NrOfItems(), 0) << c.fixture;
        // The code of the root element is checked as well as the doctors, so a refusal that comes
        // after the root's attributes were stored would be noticed.
        EXPECT_TRUE(l.report().UKAKod.empty()) << c.fixture;
    }
}

// The table above checks only the position part for this fixture. The parser's own wording is
// checked here alone, so a change of libxml2's texts shows up in one place.
TEST_F(XmlHostileFile, TruncatedFileNamesTheParsersFault) {
    const std::string file = DataFile("truncated.xml").string();
    const Loaded l = LoadFile(file);
    ASSERT_EQ(l.messages.size(), 1u);
    // libxml2's own description, with the place it was found.
    EXPECT_NE(l.messages[0].find("Premature end of data"), std::string::npos) << l.messages[0];
}

TEST_F(XmlHostileFile, DirectoryInsteadOfAFile) {
    // The scratch folder itself is passed, so the path exists and the refusal cannot come from a
    // failed lookup.
    const Loaded l = LoadFile(dir.path().string());
    EXPECT_EQ(l.result, 1);
    ASSERT_EQ(l.messages.size(), 1u);
#ifndef _WIN32
    // The expected text is asked from the system at run time, because the wording for EISDIR
    // differs between C libraries.
    EXPECT_NE(l.messages[0].find(std::strerror(EISDIR)), std::string::npos) << l.messages[0];
#else
    EXPECT_NE(l.messages[0].find("mappa, nem fájl"), std::string::npos) << l.messages[0];
#endif
}

// Read as the load command reads: only a regular file within the size limit, refused at once (a FIFO
// would wait for a writer for ever, /dev/zero would fill the memory).
TEST_F(XmlHostileFile, OnlyRegularFilesWithinTheLimitAreRead) {
    const std::filesystem::path huge = dir / "huge.xml";
    WriteBytes(huge.string(), "");
    // One byte over the limit is the smallest size that must be refused. The file has to exist
    // before resize_file can extend it, hence the empty write; extending it spares the test from
    // writing that much data itself.
    std::filesystem::resize_file(huge, platform::MaxInputFileSize + 1);
#ifndef _WIN32
    const std::filesystem::path fifo = dir / "pipe.xml";
    // Nobody opens the writing end, so a loader that opened the pipe in the ordinary blocking way
    // would hang the test instead of failing it. Without the pipe the case would only repeat the
    // one of a file that does not exist, hence ASSERT.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string hostile[] = {fifo.string(), "/dev/zero", huge.string()};
#else
    // NUL is the Windows device name that stands in for the special files of the other branch.
    const std::string hostile[] = {"NUL", huge.string()};
#endif
    for (const std::string& file : hostile) {
        const Loaded l = LoadFile(file);
        EXPECT_EQ(l.result, 1) << file;
        ASSERT_EQ(l.messages.size(), 1u) << file << ": " << ::testing::PrintToString(l.messages);
        // Only the start of the line is compared, since a pipe, a device and an oversized file
        // need not share one reason.
        EXPECT_TRUE(l.messages[0].starts_with(ErrorLinePrefix(file))) << l.messages[0];
        EXPECT_EQ(l.report().Orvosok.NrOfItems(), 0) << file;
    }
}

// The same report in other encodings, each declared (or marked) as such, reads exactly like the example.
TEST_F(XmlHostileFile, OtherEncodingsAndByteOrderMarksRead) {
    struct Case {
        const char* fixture;
        const char* name;
    };
    // Š has different byte values in windows-1250 and ISO-8859-2, so a reader that took one
    // encoding for the other would give a wrong name here.
    for (const Case& c : {Case{"utf16.xml", "Minta Éva"}, Case{"windows1250.xml", "Šebők Éva"},
                          Case{"bom-utf8.xml", "Minta Éva"}}) {
        const Loaded l = LoadFile(DataFile(c.fixture).string());
        EXPECT_EQ(l.result, 0) << c.fixture << ": " << ::testing::PrintToString(l.messages);
        // Nine lines are the opening line and eight progress lines: zuv, orvos, vizsga, intezmeny,
        // egyseg, jogallas and two utalv.
        EXPECT_EQ(l.messages.size(), 9u) << c.fixture;
        ASSERT_EQ(l.report().Orvosok.NrOfItems(), 1) << c.fixture;
        EXPECT_EQ(l.report().Orvosok.Items(0)->Nev.str(), c.name);
    }
}

TEST_F(XmlHostileFile, UnknownEncodingIsRefused) {
    const auto file = (dir / "x.xml").string();
    // Apart from the encoding name the document is well formed, so the name is the only possible
    // reason for the refusal.
    WriteBytes(file,
               "<?xml version=\"1.0\" encoding=\"X-NINCS-ILYEN\"?><zuv ukakod=\"A\" idoszak=\"200508\"/>");
    const Loaded l = LoadFile(file);
    EXPECT_EQ(l.result, 1);
    ASSERT_EQ(l.messages.size(), 1u);
    EXPECT_NE(l.messages[0].find("X-NINCS-ILYEN"), std::string::npos) << l.messages[0];
}

// Broken bytes in the declared encoding end the load with the parser's reason, and nothing is printed.
TEST_F(XmlHostileFile, BrokenBytesInTheDeclaredEncoding) {
    const auto file = (dir / "x.xml").string();
    // The explicit length is needed because the text contains NUL bytes, at which a plain C string
    // would end. The declaration takes 39 bytes and three NUL bytes follow, which makes 42.
    WriteBytes(file, std::string("<?xml version=\"1.0\" encoding=\"UTF-16\"?>\0\0\0?", 42));
    ::testing::internal::CaptureStderr();
    const Loaded l = LoadFile(file);
    // By default libxml2 prints its errors to stderr. The capture therefore starts before the
    // load, and an empty result shows that the fault went only into the message list.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(l.result, 1);
    ASSERT_EQ(l.messages.size(), 1u);
    EXPECT_TRUE(l.messages[0].starts_with(ErrorLinePrefix(file))) << l.messages[0];
}

// A save that fails at any step leaves the old file as it was, no temporary behind, and tells the user.
class XmlSaveFailure : public XmlHostileFile {
protected:
    // The hook lives outside the fixture and its lambda refers to a local variable of the test.
    // TearDown also runs after a failed ASSERT, so no later test can call a hook whose variable is
    // gone.
    void TearDown() override { platform::SetWriteFaultHook(nullptr); }

    // The order of directory_iterator is unspecified, so the names are sorted before they are
    // compared. A temporary file left behind would appear here as an extra name.
    std::vector<std::string> FolderEntries() const {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(dir.path()))
            names.push_back(testsupport::Utf8(e.path().filename()));
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(XmlSaveFailure, OldFileIntactNoTemporaryErrorShown) {
    const std::string file = (dir / "A1230508.XML").string();
    const std::string old = "<?xml version=\"1.0\"?><zuv ukakod=\"régi\"/>";
    TEuSzolgM doc;
    doc.Szolgaltato().UKAKod = "A123";
    testutil::AddTo(doc.Szolgaltato().Orvosok).Nev = "Új Orvos";
    XmlDocument xmlDoc;

    struct Case {
        const char* call;
        int err;
        const char* what;
    };
    // The cases follow the steps of a save in order, each with the text the user sees when that
    // step fails.
    const Case cases[] = {
#ifndef _WIN32
        {"open", syserr::Denied, "Nem hozható létre a fájl:"},
#else
        // A temporary that may not be made sends the save into the file itself, whose opening fails too.
        {"open", syserr::Denied, "Nem írható fájl:"},
#endif
        {"write", syserr::DiskFull, "Hiba a fájl írása közben:"},
        {"fsync", syserr::IoFault, "Hiba a fájl lemezre írása közben:"},
        {"close", syserr::IoFault, "Hiba a fájl lezárása közben:"},
        {"rename", syserr::ReadOnlyDisk, "Nem írható fájl:"},
    };
    for (const Case& c : cases) {
        // The old content is written again for each case, so damage done by one failed save cannot
        // hide or cause a failure in the next.
        WriteBytes(file, old);
        // Zero lets a call go through. In the "fsync" case open and write succeed, and only fsync
        // gets the error.
        platform::SetWriteFaultHook(
            [&](const char* call) { return std::strcmp(call, c.call) == 0 ? c.err : 0; });
        // The answer is queued before the save, because the dialog opens inside SaveToXML.
        dialogs.AnswerMessage(mrOk);
        doc.SaveToXML(xmlDoc, file, false);
        // The hook is removed before the checks, which read the file and the folder without
        // injected faults.
        platform::SetWriteFaultHook(nullptr);

        // The message names the file the user chose, also where the step that failed worked on a
        // temporary.
        EXPECT_EQ(dialogs.Last().Text, "Hiba történt a következő jelentés mentések közben: \r\n" + file +
                                           "\r\n\r\nA hiba: " + c.what + " " + file + ": " +
                                           syserr::Text(c.err))
            << c.call;
        EXPECT_EQ(dialogs.Last().Type, TMsgDlgType::mtError);
        EXPECT_EQ(dialogs.Last().Buttons, (std::vector<DialogButton>{{TMsgDlgBtn::mbOK, "Ok"}}));
        EXPECT_EQ(ReadBytes(file), old) << c.call;
        EXPECT_EQ(FolderEntries(), std::vector<std::string>{"A1230508.XML"}) << c.call;
        // The same XmlDocument serves the next case, so a failed save has to leave it closed.
        EXPECT_FALSE(xmlDoc.Active());
    }
    EXPECT_EQ(doc.Szolgaltato().Orvosok.Items(0)->Nev.str(), "Új Orvos") << "a failed save changes no record";
}

TEST_F(XmlSaveFailure, FolderThatDoesNotExistOrCannotBeWritten) {
    TEuSzolgM doc;
    XmlDocument xmlDoc;
    // The parent folder "nincs" is never created, so the failure comes from the file system itself
    // and not from a hook.
    const std::string missing = (dir / "nincs" / "A.XML").string();
    dialogs.AnswerMessage(mrOk);
    doc.SaveToXML(xmlDoc, missing, false);
    EXPECT_EQ(dialogs.Last().Text, "Hiba történt a következő jelentés mentések közben: \r\n" + missing +
                                       "\r\n\r\nA hiba: Nem hozható létre a fájl: " + missing + ": " +
                                       syserr::Text(syserr::NoFolder));

#ifndef _WIN32
    // A read-only folder stops everyone but root, who writes anywhere; the injected faults above cover root.
    if (::geteuid() != 0) {
        const std::string file = (dir / "A.XML").string();
        WriteBytes(file, "régi");
        // The owner may still list the folder and open its files but cannot create an entry. The
        // old file therefore has to be written before this line.
        std::filesystem::permissions(dir.path(),
                                     std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
        dialogs.AnswerMessage(mrOk);
        doc.SaveToXML(xmlDoc, file, false);
        EXPECT_EQ(dialogs.Last().Text, "Hiba történt a következő jelentés mentések közben: \r\n" + file +
                                           "\r\n\r\nA hiba: Nem hozható létre a fájl: " + file + ": " +
                                           std::strerror(EACCES));
        // The write permission comes back before the checks, and before the scratch folder has to
        // be removed.
        std::filesystem::permissions(dir.path(), std::filesystem::perms::owner_all);
        EXPECT_EQ(ReadBytes(file), "régi");
        EXPECT_EQ(FolderEntries(), std::vector<std::string>{"A.XML"});
    }
#else
    // A folder's read-only attribute does not stop writing on Windows; a read-only file does.
    const std::string file = (dir / "A.XML").string();
    WriteBytes(file, "régi");
    std::filesystem::permissions(file, std::filesystem::perms::owner_read);
    dialogs.AnswerMessage(mrOk);
    doc.SaveToXML(xmlDoc, file, false);
    EXPECT_EQ(dialogs.Last().Text, "Hiba történt a következő jelentés mentések közben: \r\n" + file +
                                       "\r\n\r\nA hiba: Nem írható fájl: " + file + ": " +
                                       syserr::Text(syserr::Denied));
    // Writing is allowed again so that clearing the scratch folder does not meet a read-only file.
    std::filesystem::permissions(file, std::filesystem::perms::owner_all);
    EXPECT_EQ(ReadBytes(file), "régi");
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"A.XML"});
#endif
}

} // namespace
