// What a read and a save of the document tell: a typed outcome per kind of file, never the words of a
// message, and a report replaced only when something was read.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/EuSzolgM.h"
#include "platform/RegionalSettings.h"
#include "platform/XmlDocument.h"
#include "support/Files.h"
#include "support/ModelBuilders.h"
#include "support/ScriptedDialogs.h"

using namespace testutil;
using testsupport::ScratchDir;
using testsupport::WriteBytes;

namespace {

// Gives each test a document, a scratch directory and scripted dialogs of its own. The dialogs are
// declared first, so they are still there while the document is destroyed.
class DocumentOutcomes : public ::testing::Test {
protected:
    // The regional settings are shared by the whole program, so the separator is set before each
    // test and does not depend on the machine or on an earlier test.
    void SetUp() override { CurrentRegionalSettings().DecimalSeparator = ','; }
    // An open report of two doctors.
    void Fill() {
        // One test fills the same document once per case and counts on exactly two doctors, so the
        // new report has to come before the additions.
        doc.NewReport();
        doc.Szolgaltato().UKAKod = "1234";
        doc.Szolgaltato().Idoszak = D(2006, 3, 1);
        AddTo(doc.Szolgaltato().Orvosok);
        AddTo(doc.Szolgaltato().Orvosok);
    }
    std::string Path(const std::string& name) const { return (dir / name).string(); }

    ScriptedDialogs dialogs;
    ScratchDir dir;
    TEuSzolgM doc;
    XmlDocument xml;
    TStrings messages;
};

TEST_F(DocumentOutcomes, EachReadTellsHowFarItWentAndWhetherTheReportWasReplaced) {
    const std::string clean = Path("tiszta.xml");
    {
        // Written from a separate document with one doctor, so that after the read a count of 1
        // instead of 2 shows that the report was replaced.
        TEuSzolgM other;
        other.Szolgaltato().UKAKod = "9999";
        other.Szolgaltato().Idoszak = D(2006, 5, 1);
        AddTo(other.Szolgaltato().Orvosok).Nev = "Másik";
        ASSERT_TRUE(other.SaveToXML(xml, clean, true).Written);
    }
    const std::string bad = Path("hibas.xml");
    // Well-formed XML with a word where a date belongs: the read notes a problem but still keeps
    // the doctor.
    WriteBytes(bad, "<?xml version=\"1.0\"?><zuv ukakod=\"1234\" idoszak=\"200603\"><orvos kod=\"1\" "
                    "nev=\"N\"><intezmeny belepett=\"tegnap\" kilepett=\"\"/></orvos></zuv>");
    const std::string notWellFormed = Path("csonka.xml");
    // The text breaks off inside the orvos tag, so the parser refuses the file.
    WriteBytes(notWellFormed, "<?xml version=\"1.0\"?><zuv ukakod=\"1234\" idoszak=\"200603\"><orvos");
    const std::string older = Path("regi.txt");
    WriteBytes(older, "000000OVF001123420060301H\r\n000000OVT002H11111R\xE9gi Orvos\r\n");
    const std::string empty = Path("ures.txt");
    WriteBytes(empty, "\r\n \r\n");

    // `replaced` and `doctors` go together: a read that replaces nothing must leave the two
    // doctors of Fill. Unreadable comes in both forms, as a refused parse empties the report while
    // a file that cannot be opened leaves it alone.
    struct Case {
        const char* what;
        std::string file;
        ReadStatus status;
        bool replaced;
        ReportKind kind;
        int doctors; // after the read
    };
    const std::vector<Case> cases = {
        {"a clean XML report", clean, ReadStatus::Clean, true, ReportKind::Xml, 1},
        {"an XML report with problems", bad, ReadStatus::Problems, true, ReportKind::Xml, 1},
        {"an XML file the parse refuses", notWellFormed, ReadStatus::Unreadable, true, ReportKind::Xml, 0},
        {"an older report", older, ReadStatus::Clean, true, ReportKind::Older, 1},
        {"a file with nothing in it", empty, ReadStatus::Nothing, false, ReportKind::Older, 2},
        {"a file that cannot be read", Path("nincs.xml"), ReadStatus::Unreadable, false, ReportKind::Xml, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fill();
        messages.clear();
        const ReadOutcome outcome = doc.LoadReport(xml, c.file, messages);
        EXPECT_EQ(outcome.Status, c.status);
        EXPECT_EQ(outcome.Replaced, c.replaced);
        // The kind is told even for a file that does not exist, so it cannot come from the
        // contents alone.
        EXPECT_EQ(outcome.Kind, c.kind);
        // A refused parse counts as a problem, but a file that could not be opened does not: it is
        // Unreadable with no problems and one message.
        EXPECT_EQ(outcome.Problems > 0,
                  c.status == ReadStatus::Problems || (c.status == ReadStatus::Unreadable && c.replaced));
        EXPECT_EQ(doc.Szolgaltato().Orvosok.NrOfItems(), c.doctors);
        // A file not read is told in one line.
        if (!c.replaced) {
            EXPECT_EQ(messages.size(), 1u);
        }
    }
    // Reading tells its results through the outcome and the messages only; no dialog may appear
    // for any of the files.
    EXPECT_TRUE(dialogs.Log().empty());
}

TEST_F(DocumentOutcomes, ASaveTellsWhetherItWroteAndWhyNot) {
    Fill();
    const SaveOutcome written = doc.SaveToXML(xml, Path("jo.xml"), true);
    EXPECT_TRUE(written.Written);
    EXPECT_TRUE(written.Reason.empty());
    EXPECT_TRUE(dialogs.Log().empty());

    // The directory nincs is never created, so the save cannot write there.
    const std::string target = Path("nincs/jelentes.xml");
    // Queued before the save, because SaveToXML shows its error dialog before it returns.
    dialogs.AnswerMessage(mrOk);
    const SaveOutcome failed = doc.SaveToXML(xml, target, true);
    EXPECT_FALSE(failed.Written);
    EXPECT_FALSE(failed.Reason.empty());
    // The error is told all the same, in the dialog's words, whatever the caller makes of the outcome.
    ASSERT_EQ(dialogs.Log().size(), 1u);
    // The expected text is built from the outcome's own reason, so the dialog and the outcome must
    // give the same one.
    EXPECT_EQ(dialogs.Last().Text, SaveErrorText(target, failed.Reason));
}

TEST_F(DocumentOutcomes, TheHeaderIsStoredCutToItsCapacityAndAnEqualValueIsNoChange) {
    Fill();
    // The store methods return whether the stored value changed, and they compare after cutting:
    // "12345" becomes "1234", which is already there, while "56789" becomes "5678" and counts as a
    // change.
    EXPECT_FALSE(doc.StoreUKAKod("1234"));
    EXPECT_FALSE(doc.StoreUKAKod("12345")); // cut to the same four characters
    EXPECT_FALSE(doc.StoreIdoszak(D(2006, 3, 1)));
    EXPECT_TRUE(doc.StoreUKAKod("56789"));
    EXPECT_EQ(doc.Szolgaltato().UKAKod, "5678");
    EXPECT_TRUE(doc.StoreIdoszak(D(2006, 4, 1)));
}

} // namespace
