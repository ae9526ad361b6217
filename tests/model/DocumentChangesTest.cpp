// The document knows when the report holds unsaved changes: every operation that changes the report marks
// it and tells the change hook, a refused one does neither, and new, load and import set the state by
// what the report now is.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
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

// Starts each test from an unchanged report with two doctors and notes each run of the change
// hook. The number of entries in heard shows how often it ran, and each entry what the report held
// at that moment.
class DocumentChanges : public ::testing::Test {
protected:
    void SetUp() override {
        CurrentRegionalSettings().DecimalSeparator = ',';
        // The hook records how many doctors the report held when it ran: the change must be complete.
        doc.OnChange = [this] { heard.push_back(doc.Szolgaltato().Orvosok.NrOfItems()); };
        Fill();
    }
    // A saved report of two doctors, nothing heard yet.
    void Fill() {
        // The fields are set and the doctors added straight on the report, past the document's own
        // operations, so nothing marks it as changed. Because each call starts from a new report,
        // the pointers to the doctors are taken anew.
        doc.NewReport();
        doc.Szolgaltato().UKAKod = "1234";
        doc.Szolgaltato().Idoszak = D(2006, 3, 1);
        first = &AddTo(doc.Szolgaltato().Orvosok);
        second = &AddTo(doc.Szolgaltato().Orvosok);
        heard.clear();
    }
    int Doctors() const { return doc.Szolgaltato().Orvosok.NrOfItems(); }
    std::string Path(const std::string& name) const { return (dir / name).string(); }

    ScriptedDialogs dialogs;
    ScratchDir dir;
    TEuSzolgM doc;
    // Both point to doctors the document owns. Once one has been replaced or removed, its pointer
    // may not be used until Fill sets it again.
    TORVM* first = nullptr;
    TORVM* second = nullptr;
    std::vector<int> heard;
    XmlDocument xml;
    TStrings messages;
};

TEST_F(DocumentChanges, EachOperationMarksTheReportChangedAndMarkSavedClearsIt) {
    struct Case {
        const char* what;
        std::function<void()> operation;
        int doctorsAfter;
    };
    // The lambdas capture by reference, so first and second are read when an operation runs, after
    // Fill has set them for that case. AddOrvos returns 2, the new doctor's index behind the two
    // present; the other operations return 0.
    const std::vector<Case> cases = {
        {"add", [&] { EXPECT_EQ(doc.AddOrvos(std::make_unique<TORVM>()), 2); }, 3},
        {"replace", [&] { EXPECT_EQ(doc.ReplaceOrvos(first, std::make_unique<TORVM>()), 0); }, 2},
        {"remove", [&] { EXPECT_EQ(doc.RemoveOrvos(second), 0); }, 1},
        {"edited in place", [&] { EXPECT_EQ(doc.OrvosEdited(*second), 0); }, 2},
        {"another code", [&] { doc.StoreUKAKod("5678"); }, 2},
        {"another period", [&] { doc.StoreIdoszak(D(2006, 4, 1)); }, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fill();
        ASSERT_FALSE(doc.IsModified());
        c.operation();
        EXPECT_TRUE(doc.IsModified());
        EXPECT_EQ(Doctors(), c.doctorsAfter);
        // One entry means the hook ran once, and its number that the doctor had already been added
        // or removed by then.
        EXPECT_EQ(heard, std::vector<int>{c.doctorsAfter});
        doc.MarkSaved();
        EXPECT_FALSE(doc.IsModified());
        // MarkSaved clears the mark without running the hook, so a listener that shows the unsaved
        // state has to be refreshed by whoever saves.
        EXPECT_EQ(heard.size(), 1u);
    }
    EXPECT_TRUE(dialogs.Log().empty());
}

TEST_F(DocumentChanges, TheHookHearsEveryChangeAlsoOfAReportChangedAlready) {
    doc.StoreUKAKod("5678");
    doc.AddOrvos(std::make_unique<TORVM>());
    doc.RemoveOrvos(first);
    // The counts follow the three operations: 2 with the new code, 3 after the addition, 2 after
    // the removal. The hook is not limited to the step from unchanged to changed.
    EXPECT_EQ(heard, (std::vector<int>{2, 3, 2}));
    EXPECT_TRUE(doc.IsModified());
    // Neither a save nor a new report is a change.
    doc.MarkSaved();
    doc.NewReport();
    EXPECT_EQ(heard.size(), 3u);
    EXPECT_FALSE(doc.IsModified());
}

TEST_F(DocumentChanges, ARefusedOperationChangesNothingAndTheRefusedDoctorStaysWithTheCaller) {
    // This doctor was never added to the report. Its contents match those of the two present, so
    // the document has to look doctors up by identity and not by value.
    const TORVM stranger;
    auto replacement = std::make_unique<TORVM>();
    const TORVM* replacementAddress = replacement.get();

    dialogs.ExpectPlainMessage();
    EXPECT_EQ(doc.ReplaceOrvos(&stranger, std::move(replacement)), -1);
    EXPECT_EQ(dialogs.Last().Text, "TItemList.ModifyI: index >= NrOfItems!");
    // std::move alone moves nothing. On a refusal ReplaceOrvos leaves the pointer untouched, so
    // the caller still owns the doctor and can try again.
    EXPECT_EQ(replacement.get(), replacementAddress);

    dialogs.ExpectPlainMessage();
    EXPECT_EQ(doc.RemoveOrvos(&stranger), -1);
    EXPECT_EQ(dialogs.Last().Text, "TItemList.Remove: nem található! ");

    EXPECT_EQ(doc.OrvosEdited(stranger), -1);
    // The count is still 2 because OrvosEdited refuses with -1 alone and shows no message.
    EXPECT_EQ(dialogs.Log().size(), 2u);

    // The header as the report holds it; a code is compared as stored, cut to its four characters.
    doc.StoreUKAKod("1234");
    // "12345" is cut to "1234" before it is compared, which is what the report holds, so this
    // counts as no change.
    doc.StoreUKAKod("12345");
    doc.StoreIdoszak(D(2006, 3, 1));

    EXPECT_FALSE(doc.IsModified());
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(Doctors(), 2);
    EXPECT_EQ(doc.Szolgaltato().Orvosok.Items(0), first);
    EXPECT_EQ(doc.Szolgaltato().Orvosok.Items(1), second);
    EXPECT_EQ(doc.Szolgaltato().UKAKod, "1234");

    // A different code cut to the same four characters is no change either; one that differs is stored cut.
    doc.StoreUKAKod("56789");
    EXPECT_EQ(doc.Szolgaltato().UKAKod, "5678");
    EXPECT_TRUE(doc.IsModified());
}

// Zero problems do not mean unchanged: an older report reads without any and is still marked,
// because the report now in memory has no saved XML file behind it. A clean XML load clears the
// mark and does not run the hook.
TEST_F(DocumentChanges, LoadImportAndNewSetTheStateByWhatTheReportNowIs) {
    const std::string clean = Path("tiszta.xml");
    {
        TEuSzolgM other;
        other.Szolgaltato().UKAKod = "9999";
        other.Szolgaltato().Idoszak = D(2006, 5, 1);
        AddTo(other.Szolgaltato().Orvosok).Nev = "Másik";
        ASSERT_TRUE(other.SaveToXML(xml, clean, true));
    }
    const std::string bad = Path("hibas.xml");
    // The file is well formed and has one doctor, but its entry date is a word. The doctor is kept
    // and the problem counted.
    WriteBytes(bad, "<?xml version=\"1.0\"?><zuv ukakod=\"1234\" idoszak=\"200603\"><orvos kod=\"1\" "
                    "nev=\"N\"><intezmeny belepett=\"tegnap\" kilepett=\"\"/></orvos></zuv>");
    const std::string notWellFormed = Path("csonka.xml");
    WriteBytes(notWellFormed, "<?xml version=\"1.0\"?><zuv ukakod=\"1234\" idoszak=\"200603\"><orvos");
    const std::string older = Path("regi.txt");
    // The \xE9 is a single-byte é, so this text is not UTF-8.
    WriteBytes(older, "000000OVF001123420060301H\r\n000000OVT002H11111R\xE9gi Orvos\r\n");
    const std::string missing = Path("nincs.xml");

    struct Case {
        const char* what;
        std::function<int()> read;
        bool modifiedBefore;
        int result; // 0, -1, or 1 for any count of problems
        // In the cases where reading fails this equals modifiedBefore: a report that was not
        // replaced keeps its state, whichever it was.
        bool modified;
        std::vector<int> heard;
    };
    const std::vector<Case> cases = {
        {"a clean XML report", [&] { return doc.LoadReport(xml, clean, messages); }, true, 0, false, {}},
        {"an XML report with problems",
         [&] { return doc.LoadReport(xml, bad, messages); },
         false,
         1,
         true,
         {1}},
        {"an XML file the parse refuses",
         [&] { return doc.LoadReport(xml, notWellFormed, messages); },
         false,
         1,
         true,
         {0}},
        {"an older report", [&] { return doc.LoadReport(xml, older, messages); }, false, 0, true, {1}},
        {"an older report imported",
         [&] { return doc.ImportOlderReport(older, messages); },
         false,
         0,
         true,
         {1}},
        {"a file that cannot be read, saved",
         [&] { return doc.LoadReport(xml, missing, messages); },
         false,
         -1,
         false,
         {}},
        {"a file that cannot be read, changed",
         [&] { return doc.LoadReport(xml, missing, messages); },
         true,
         -1,
         true,
         {}},
        {"an older file that cannot be read",
         [&] { return doc.ImportOlderReport(missing, messages); },
         true,
         -1,
         true,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fill();
        // The code differs from the one set by Fill, so this marks the report. The list is cleared
        // afterwards so that it holds only what the read itself causes.
        if (c.modifiedBefore) doc.StoreUKAKod("5678");
        heard.clear();
        messages.clear();
        const int result = c.read();
        // A positive result counts problems; any such count is folded to 1, so the table does not
        // depend on how many a file brings.
        EXPECT_EQ(result > 0 ? 1 : result, c.result);
        EXPECT_EQ(doc.IsModified(), c.modified);
        // A refused parse is heard with 0 doctors: the old report is already gone by then, unlike
        // with a file that cannot be read.
        EXPECT_EQ(heard, c.heard);
        // A report that was not replaced keeps its doctors.
        if (c.result < 0) {
            EXPECT_EQ(Doctors(), 2);
        }
    }

    doc.StoreUKAKod("5678");
    doc.NewReport();
    EXPECT_FALSE(doc.IsModified());
    EXPECT_TRUE(dialogs.Log().empty());
}

} // namespace
