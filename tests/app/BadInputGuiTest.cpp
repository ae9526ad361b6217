// The desktop program under bad input: every bad file goes through the load command, then save as and
// print; nothing crashes and the user can go on with the report (the header, the grid, a new doctor).
#include <QPrinter>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <vector>

#include "CommandsFixture.h"

using namespace commandstest;

namespace {

// Answers whatever the commands ask as a user who wants to go on: OK (or yes) to every message, the
// save dialog with the given file, the message list window and the doctor window in error mode closed,
// the listing printed to a PDF file and closed. Answers a test queues itself are used first.
class GoingOnUser : public ScriptedGuiDialogs {
public:
    std::string SaveAs;
    std::string Pdf;
    TStrings Listed; // what the message list window showed last

    int MessageDlg(const std::string& text, TMsgDlgType kind,
                   const std::vector<DialogButton>& buttons) override {
        if (AllAnswered()) {
            const bool asks = std::any_of(buttons.begin(), buttons.end(), [](const DialogButton& b) {
                return b.Button == TMsgDlgBtn::mbYes;
            });
            AnswerMessage(asks ? mrYes : mrOk);
        }
        return ScriptedGuiDialogs::MessageDlg(text, kind, buttons);
    }
    std::optional<std::string> SaveFileName(const FileDialogOptions& options) override {
        if (AllAnswered()) AnswerSaveFile(SaveAs);
        return ScriptedGuiDialogs::SaveFileName(options);
    }
    int ExecModal(QDialog& window) override {
        if (AllAnswered()) {
            const std::string name = window.objectName().toStdString();
            ExpectWindow(name, [this, name](QDialog& w) {
                if (name == "frmInfo") {
                    Listed = static_cast<TfrmInfo&>(w).Lines();
                    Click(w, "bbOk");
                } else if (name == "frmOrvos") {
                    Click(w, "bbCancel");
                } else if (name == "frmPrint") {
                    AnswerPrintDialog(true, [this](QPrinter& printer) {
                        printer.setOutputFormat(QPrinter::PdfFormat);
                        printer.setOutputFileName(QString::fromStdString(Pdf));
                    });
                    Click(w, "bbPrint");
                    Click(w, "bbKilepes");
                } else {
                    ADD_FAILURE() << "unexpected window " << name;
                    w.reject();
                }
            });
        }
        return ScriptedGuiDialogs::ExecModal(window);
    }

    bool Shown(const std::string& window) const {
        return std::any_of(Log().begin(), Log().end(), [&](const RecordedDialog& d) {
            return d.kind == RecordedDialog::Kind::Window && d.Text == window;
        });
    }
};

// A file to load: from the test data, or written by the test into its own folder.
struct BadFile {
    const char* name;      // under the test data folder, or the generated file's name
    const char* generated; // the generated file's content (null: a test data file)
    std::size_t size;
    bool loadsCleanly; // the success dialog rather than the message list window
    bool failsCheck;   // the check stops save and print in the doctor window
    bool noReport;     // nothing in it: the open report (here the empty one at start) and its file stay
};

void PrintTo(const BadFile& file, std::ostream* out) {
    *out << file.name;
}

constexpr BadFile Data(const char* name, bool clean) {
    return {name, nullptr, 0, clean, false, false};
}
constexpr BadFile Generated(const char* name, const char* content, std::size_t size, bool clean,
                            bool failsCheck = false) {
    return {name, content, size, clean, failsCheck, false};
}
constexpr BadFile NoReport(const char* name, const char* content = nullptr, std::size_t size = 0) {
    return {name, content, size, false, false, true};
}

const char kTruncated[] = "<?xml version=\"1.0\" encoding=\"ISO-8859-2\"?>\n<zuv verzio=\"2.02\" "
                          "ukakod=\"1234\" idoszak=\"200603\">"
                          "<orvos nev=\"Kov";
const char kNul[] = "<?xml version=\"1.0\"?>\n<zuv verzio=\"2.02\" ukakod=\"12\0"
                    "34\" idoszak=\"200603\"/>\n";
const char kOlderNul[] = "000000OVF001A12\0"
                         "320050801H\r\n000000OVT002H12345Mi\0nta Eva\r\n";
const char kEntity[] = "<?xml version=\"1.0\"?>\n<!DOCTYPE zuv [<!ENTITY a \"aaaaaaaaaa\">"
                       "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">]>\n"
                       "<zuv verzio=\"2.02\" ukakod=\"&b;\" idoszak=\"200603\"/>\n";

// An exam that ended before the report's month: loads cleanly, fails the check before save and print.
const char kFailsCheck[] =
    "<?xml version=\"1.0\" encoding=\"ISO-8859-2\"?>\n<zuv verzio=\"2.02\" ukakod=\"A123\" "
    "idoszak=\"199001\">"
    "<orvos kod=\"12345\" nev=\"Minta Eva\"><szakvizsga>"
    "<vizsga mokkod=\"010\" megszerezve=\"1998.06.15\" kezd=\"1998.07.01\" veg=\"1999.01.31\"/></szakvizsga>"
    "<intezmeny belepett=\"2003.02.01\" kilepett=\"\"><egyseg finkod=\"123456789\" szakorvos=\"I\">"
    "<jogallas kod=\"M\" hetiora=\"38.5\" kezd=\"2003.02.01\" veg=\"\">"
    "<utalv jog=\"T\" kezd=\"2003.02.01\" veg=\"\"/></jogallas></egyseg></intezmeny></orvos></zuv>\n";
// An older report with a line of no known type and a line cut short among good ones: partly loaded.
const char kOlderPartly[] = "000000OVF001A12320050801H\r\n"
                            "000000OVT002H12345Minta Eva\r\n"
                            "000000OVX999H12345???\r\n"
                            "000000OVT004H1234501019980615\r\n"
                            "000000OVT005H12345123456789 M 3820030201\r\n"
                            "000000OVT003H12345T20030201\r\n";

// The model's own read of the file went to its end (with or without problems).
bool ReadToItsEnd(const std::string& file) {
    TEuSzolgM document;
    TStrings messages;
    XmlDocument xml;
    const ReadStatus status = document.LoadReport(xml, file, messages).Status;
    return status != ReadStatus::Unreadable && status != ReadStatus::Stopped;
}

class BadInputGui : public Commands, public ::testing::WithParamInterface<BadFile> {
protected:
    void SetUp() override { Start(); }
    std::string Fixture() {
        const BadFile& f = GetParam();
        const std::string file = Path(std::filesystem::path(f.name).filename().string());
        // A copy of its own: a file loaded is locked while open, and other tests load the same fixture.
        if (f.generated == nullptr) {
            std::filesystem::copy_file(ZUV_TEST_DATA "/" + std::string(f.name), file);
            return file;
        }
        std::ofstream(file, std::ios::binary).write(f.generated, static_cast<std::streamsize>(f.size));
        return file;
    }
    // Installed over the fixture's scripted dialogs until the user adds a doctor.
    std::optional<GoingOnUser> going{std::in_place};
};

TEST_P(BadInputGui, LoadSavePrintAndAddADoctor) {
    const std::string file = Fixture();
    GoingOnUser& user = *going;
    user.SaveAs = Path("mentett.xml");
    user.Pdf = Path("lista.pdf");

    const QString fileBefore = main.lFile->toolTip();
    user.AnswerOpenFile(file);
    Click(main, "sbLoad");
    const bool listed = user.Shown("frmInfo");
    EXPECT_EQ(!listed, GetParam().loadsCleanly);
    if (listed) {
        ASSERT_GE(user.Listed.size(), 3u);
        EXPECT_EQ(user.Listed[0], "A " + file + " állomány betöltése során a következő hibák történtek:");
        EXPECT_FALSE(user.Listed[2].empty());
    } else {
        EXPECT_EQ(user.Last().Text, "A " + file + " állomány betöltése sikeresen megtörtént.");
    }
    if (GetParam().noReport) {
        EXPECT_NE(user.Listed.back().find("A fájl üres: nincs benne sem fejlécsor, sem rekord."),
                  std::string::npos);
        EXPECT_EQ(main.lFile->toolTip(), fileBefore);
    } else {
        // A read that stopped part of the way (an XML file that does not parse to its end) names no file:
        // what it left is not the file's content, and a plain save must not write it over the file.
        EXPECT_EQ(main.lFile->toolTip().toStdString(), ReadToItsEnd(file) ? file : "-");
    }
    // The header and the grid show what was loaded.
    EXPECT_EQ(main.eUKAKod->text().toStdString(), Provider().UKAKod.str());
    ASSERT_EQ(main.sgOrvosok->rowCount(), std::max(1, Doctors().NrOfItems()));
    for (int row = 0; row < Doctors().NrOfItems(); ++row)
        EXPECT_EQ(main.RowRecord(row), Doctors().Items(row));

    // Save as: a report that fails the check opens the doctor window instead (closed by the user).
    if (main.eUKAKod->text().trimmed().isEmpty()) Type(main, "eUKAKod", "1234");
    user.ClearLog();
    Click(main, "sbSaveAs");
    const bool saved = !user.Shown("frmOrvos");
    EXPECT_EQ(saved, !GetParam().failsCheck);
    EXPECT_EQ(std::filesystem::exists(user.SaveAs), saved);
    if (saved) { // what was saved loads back without a message
        const int doctors = Doctors().NrOfItems();
        user.ClearLog();
        user.AnswerOpenFile(user.SaveAs);
        Click(main, "sbLoad");
        EXPECT_FALSE(user.Shown("frmInfo"));
        EXPECT_EQ(Doctors().NrOfItems(), doctors);
    }

    user.ClearLog();
    Click(main, "sbPrint");
    EXPECT_NE(user.Shown("frmOrvos"), user.Shown("frmPrint"));
    if (user.Shown("frmPrint")) {
        EXPECT_GT(std::filesystem::file_size(user.Pdf), 0u);
    }

    // The user goes on: a new doctor in a period of its own.
    const int before = Doctors().NrOfItems();
    going.reset();
    SetHeader("1234", QDate(2006, 3, 1));
    DoctorInput doctor;
    doctor.Nev = "Új Orvos";
    doctor.Pecset = "99999";
    AddDoctor(doctor);
    ASSERT_EQ(Doctors().NrOfItems(), before + 1);
    EXPECT_EQ(main.sgOrvosok->rowCount(), before + 1);
    const TORVM* added = main.SelectedOrvos();
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->Nev, "Új Orvos");
}

const BadFile kFiles[] = {
    NoReport("reliability/bom-only.xml"),
    Data("reliability/bom-twice.xml", false),
    Data("reliability/bom-utf16be.xml", true),
    Data("reliability/bom-utf16le-declared-latin2.xml", true),
    Data("reliability/bom-utf8-declared-latin2.xml", true),
    Data("reliability/character-references.xml", true),
    Data("reliability/declared-ascii-latin2-content.xml", false),
    Data("reliability/declared-latin2-utf8-content.xml", true),
    Data("reliability/declared-utf16-8bit-content.xml", false),
    Data("reliability/declared-utf8-latin2-content.xml", false),
    Data("reliability/doctype-after-comment.xml", false),
    Data("reliability/doctype-internal-subset.xml", false),
    Data("reliability/doctype-parameter-entity.xml", false),
    Data("reliability/invalid-character-reference.xml", false),
    Data("reliability/undeclared-entity.xml", false),
    Data("xml/bom-utf8.xml", true),
    NoReport("xml/empty.xml"),
    Data("xml/entity-bomb.xml", false),
    Data("xml/example.xml", true),
    Data("xml/external-dtd.xml", false),
    Data("xml/external-entity.xml", false),
    Data("xml/secret.txt", false),
    Data("xml/truncated.xml", false),
    Data("xml/undeclared-latin2.xml", false),
    Data("xml/utf16.xml", true),
    Data("xml/windows1250.xml", true),
    Data("older/pelda.txt", true),
    Generated("truncated.xml", kTruncated, sizeof kTruncated - 1, false),
    NoReport("empty.xml", "", 0),
    NoReport("empty.txt", "", 0),
    NoReport("blank-lines.txt", " \r\n\r\n\t\r\n", 7),
    NoReport("nul-bytes.txt", "\0\0\0\0\0\0\0\0", 8),
    // (Not "nul.xml": Windows reserves NUL with any extension for its null device.)
    Generated("nul-byte.xml", kNul, sizeof kNul - 1, false),
    Generated("nul-byte.txt", kOlderNul, sizeof kOlderNul - 1, false),
    Generated("entity.xml", kEntity, sizeof kEntity - 1, false),
    Generated("fails-check.xml", kFailsCheck, sizeof kFailsCheck - 1, true, true),
    Generated("partly.txt", kOlderPartly, sizeof kOlderPartly - 1, false),
};

std::string CaseName(const ::testing::TestParamInfo<BadFile>& info) {
    std::string name = std::string(info.param.generated != nullptr ? "generated_" : "") + info.param.name;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(EveryBadFile, BadInputGui, ::testing::ValuesIn(kFiles), CaseName);

// A file with nothing in it never replaces the open report: it stays, with its file and its saved state.
TEST_F(Commands, AFileWithNothingInItKeepsTheOpenReport) {
    Start();
    const std::string good = Path("K0420405.XML"), empty = Path("ures.txt");
    std::filesystem::copy_file(ZUV_TEST_DATA "/xml/example.xml", good);
    std::ofstream(empty, std::ios::binary) << "\r\n\r\n";
    dialogs.AnswerOpenFile(good);
    dialogs.AnswerMessage(mrOk);
    Click(main, "sbLoad");
    const int doctors = Doctors().NrOfItems();
    ASSERT_GT(doctors, 0);
    ASSERT_FALSE(main.Open()->IsModified());

    dialogs.AnswerOpenFile(empty);
    TStrings listed;
    dialogs.ExpectWindow("frmInfo", [&](QDialog& w) {
        listed = static_cast<TfrmInfo&>(w).Lines();
        Click(w, "bbOk");
    });
    Click(main, "sbLoad");
    EXPECT_EQ(listed,
              TStrings({"A " + empty + " állomány betöltése során a következő hibák történtek:", "",
                        "Hiba történt a " + empty +
                            " nevű file betöltése közben : A fájl üres: nincs benne sem fejlécsor, sem "
                            "rekord."}));
    EXPECT_EQ(Doctors().NrOfItems(), doctors);
    EXPECT_EQ(main.lFile->toolTip().toStdString(), good);
    EXPECT_FALSE(main.Open()->IsModified());
}

} // namespace
