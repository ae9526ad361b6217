// The desktop program's command line: `zuv FILE` loads the report after the start exactly as the load
// command loads a chosen file; --help and --version answer without a window; wrong use is told in
// Hungarian.
#include <QCoreApplication>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "CommandsFixture.h"
#include "app/Program.h"
#include "support/CliRun.h"
#include "support/Files.h"
#ifdef _WIN32
#include "support/WindowsResources.h"
#endif

using namespace commandstest;
namespace fs = std::filesystem;

namespace {

using Action = StartArguments::Action;

TEST(StartArguments, ReadsTheCommandLine) {
    struct Case {
        std::vector<std::string> args;
        Action kind;
        std::string file;
        std::string message;
    };
    const Case cases[] = {
        {{}, Action::Run, "", ""},
        {{"report.xml"}, Action::Run, "report.xml", ""},
        {{"--", "-dash.xml"}, Action::Run, "-dash.xml", ""},
        {{"--", "--help"}, Action::Run, "--help", ""},
        {{"-"}, Action::Run, "-", ""},
        {{"--help"}, Action::Help, "", ""},
        {{"-h"}, Action::Help, "", ""},
        {{"--version"}, Action::Version, "", ""},
        // The information options win over whatever else stands before "--".
        {{"report.xml", "--version"}, Action::Version, "", ""},
        {{"--bogus", "a.xml", "b.xml", "--help"}, Action::Help, "", ""},
        {{"a.xml", "b.xml"}, Action::Usage, "", "Legfeljebb egy fájlnév adható meg."},
        {{"--bogus", "a.xml"}, Action::Usage, "", "Ismeretlen kapcsoló: --bogus"},
        {{""}, Action::Usage, "", "Üres fájlnév."},
    };
    for (const Case& c : cases) {
        std::string shown;
        for (const std::string& a : c.args)
            shown += "[" + a + "]";
        SCOPED_TRACE(shown);
        const StartArguments start = ParseStartArguments(c.args);
        EXPECT_EQ(start.Kind, c.kind);
        EXPECT_EQ(start.File, c.file);
        EXPECT_EQ(start.Message, c.message);
    }
}

TEST(StartArguments, RelativeNamesAreTakenFromTheCurrentFolder) {
    const fs::path here = fs::current_path();
    EXPECT_EQ(FullStartPath("report.xml"), testsupport::Utf8(here / "report.xml"));
    EXPECT_EQ(FullStartPath("./sub/../report.xml"), testsupport::Utf8(here / "report.xml"));
#ifdef _WIN32
    EXPECT_EQ(FullStartPath("C:\\data\\jelentés.xml"), "C:\\data\\jelentés.xml");
    // Shown in messages and the file label as Windows writes paths.
    EXPECT_EQ(FullStartPath("C:/data/jelentés.xml"), "C:\\data\\jelentés.xml");
#else
    EXPECT_EQ(FullStartPath("/data/jelentés.xml"), "/data/jelentés.xml");
    // "L/../K.XML" with L a symbolic link names the K.XML beside L's target, as the kernel (and zuv-cli)
    // opens it, not the one beside L.
    const fs::path dir = fs::temp_directory_path() / "zuv-start-link";
    fs::remove_all(dir);
    fs::create_directories(dir / "a" / "b");
    fs::create_directory_symlink(dir / "a" / "b", dir / "L");
    EXPECT_EQ(FullStartPath(testsupport::Utf8(dir / "L" / ".." / "K.XML")),
              testsupport::Utf8(dir / "a" / "K.XML"));
    fs::remove_all(dir);
#endif
}

// What one load showed and left: every dialog but the open dialog, the message list window's lines, the
// file label, the default-name flag and the report as its XML file has it.
struct LoadOutcome {
    std::vector<std::string> Dialogs;
    TStrings Listed;
    std::string Caption, Hint;
    bool DefaultNameInUse = false;
    std::string Report;
    std::size_t Doctors = 0;
};

// A user who confirms every message and closes the message list window with OK.
class ConfirmingUser : public ScriptedGuiDialogs {
public:
    TStrings Listed;
    int MessageDlg(const std::string& text, TMsgDlgType kind,
                   const std::vector<DialogButton>& buttons) override {
        if (AllAnswered()) AnswerMessage(mrOk);
        return ScriptedGuiDialogs::MessageDlg(text, kind, buttons);
    }
    int ExecModal(QDialog& window) override {
        if (AllAnswered())
            ExpectWindow("frmInfo", [this](QDialog& w) {
                Listed = static_cast<TfrmInfo&>(w).Lines();
                Click(w, "bbOk");
            });
        return ScriptedGuiDialogs::ExecModal(window);
    }
};

enum class Way { CommandLine, LoadCommand };

LoadOutcome Load(const std::string& file, Way way, const fs::path& dir) {
    ConfirmingUser user;
    LoadOutcome outcome;
    {
        TfrmMain main;
        TfrmPrint print;
        TfrmInfo info;
        TfrmOrvos orvos;
        main.SetWindows({nullptr, &print, &info, &orvos});
        if (way == Way::CommandLine) main.OpenAtStart(file);
        main.show();
        Activate(main);
        if (way == Way::CommandLine) {
            EXPECT_TRUE(user.Log().empty()) << "the load runs after the activation, not inside it";
            QCoreApplication::sendPostedEvents(&main, QEvent::MetaCall);
            // Later activations load nothing again.
            const std::size_t shown = user.Log().size();
            Activate(main);
            QCoreApplication::sendPostedEvents(&main, QEvent::MetaCall);
            EXPECT_EQ(user.Log().size(), shown);
        } else {
            user.AnswerOpenFile(file);
            Click(main, "sbLoad");
        }
        for (const RecordedDialog& d : user.Log()) {
            if (d.kind == RecordedDialog::Kind::OpenFile) continue;
            std::string entry = std::to_string(static_cast<int>(d.kind)) + "|" +
                                std::to_string(static_cast<int>(d.Type)) + "|" + d.Text;
            for (const DialogButton& b : d.Buttons)
                entry.append("|").append(b.Caption.value_or(""));
            outcome.Dialogs.push_back(entry);
        }
        outcome.Listed = user.Listed;
        outcome.Caption = main.Open()->FileCaption();
        outcome.Hint = main.Open()->FileHint();
        outcome.DefaultNameInUse = main.Open()->DefaultNameInUse();
        outcome.Doctors = static_cast<std::size_t>(main.Open()->Report().Orvosok.NrOfItems());
        const fs::path snapshot = dir / "snapshot.xml";
        main.Open()->Save(snapshot.string(), true);
        outcome.Report = testsupport::ReadBytes(snapshot);
        fs::remove(snapshot);
    }
    return outcome;
}

TEST(CommandLineFile, LoadsAsTheLoadCommandLoadsAChosenFile) {
    CurrentRegionalSettings().DecimalSeparator = ',';
    testsupport::ScratchDir dir("zuv-start");
    const fs::path data = ZUV_TEST_DATA;
    const fs::path examples = fs::path(ZUV_SOURCE_DIR) / "examples";
    fs::copy_file(examples / "minta.xml", dir.path() / "minta.xml");
    fs::copy_file(examples / "minta.txt", dir.path() / "minta.txt");
    fs::copy_file(data / "listing/cli/problems.xml", dir / "hibas jelentés.XML");
    fs::copy_file(examples / "minta.xml", dir.path() / "K0422405.XML");

    struct Case {
        const char* name;
        bool clean; // the success message rather than the message list window
        std::size_t doctors;
        bool read = true; // false: nothing could be read, the new report and its "-" label stay
    };
    const Case cases[] = {
        {"minta.xml", true, 3},
        {"minta.txt", true, 0}, // the older report: its doctors are compared with the load command's
        {"hibas jelentés.XML", false, 0},
        {"K0422405.XML", true, 3},
        {"nincs ilyen.xml", false, 0, false}, // cannot be read: the message, and the new, empty report
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = testsupport::Utf8(dir / c.name);
        const LoadOutcome byCommandLine = Load(file, Way::CommandLine, dir.path());
        const LoadOutcome byLoadCommand = Load(file, Way::LoadCommand, dir.path());

        EXPECT_EQ(byCommandLine.Dialogs, byLoadCommand.Dialogs);
        EXPECT_EQ(byCommandLine.Listed, byLoadCommand.Listed);
        EXPECT_EQ(byCommandLine.Caption, byLoadCommand.Caption);
        EXPECT_EQ(byCommandLine.Hint, byLoadCommand.Hint);
        EXPECT_EQ(byCommandLine.DefaultNameInUse, byLoadCommand.DefaultNameInUse);
        EXPECT_EQ(byCommandLine.Report, byLoadCommand.Report);

        // And what the load command shows, so that the comparison cannot pass on two empty windows.
        EXPECT_EQ(byCommandLine.Caption, c.read ? std::string(c.name) : "-");
        EXPECT_EQ(byCommandLine.Hint, c.read ? file : "-");
        if (c.clean) {
            EXPECT_NE(std::find(byCommandLine.Dialogs.begin(), byCommandLine.Dialogs.end(),
                                std::to_string(static_cast<int>(RecordedDialog::Kind::Message)) + "|" +
                                    std::to_string(static_cast<int>(TMsgDlgType::mtInformation)) + "|A " +
                                    file + " állomány betöltése sikeresen megtörtént.|Ok"),
                      byCommandLine.Dialogs.end());
            EXPECT_TRUE(byCommandLine.Listed.empty());
        } else {
            ASSERT_GE(byCommandLine.Listed.size(), 3u);
            EXPECT_EQ(byCommandLine.Listed[0],
                      "A " + file + " állomány betöltése során a következő hibák történtek:");
            EXPECT_EQ(byCommandLine.Listed[1], "");
        }
        if (c.doctors > 0) {
            EXPECT_EQ(byCommandLine.Doctors, c.doctors);
        }
        EXPECT_EQ(byCommandLine.DefaultNameInUse, std::string(c.name) == "K0422405.XML");
    }
}

TEST(CommandLineFile, AnUnreadableFileLeavesTheNewEmptyReport) {
    testsupport::ScratchDir dir("zuv-start");
    const std::string file = (dir.path() / "nincs ilyen.xml").string();
    const LoadOutcome outcome = Load(file, Way::CommandLine, dir.path());
    EXPECT_EQ(outcome.Doctors, 0u);
    EXPECT_NE(outcome.Report.find("ukakod=\"    \""), std::string::npos) << outcome.Report;
    EXPECT_EQ(outcome.Dialogs.size(), 1u); // the message list window, nothing else
}

#ifdef ZUV_PROGRAM_PATH
// The built program, started with no display at all: the information options must not need one.
TEST(ProgramCommandLine, HelpAndVersionAnswerWithoutAWindow) {
    testsupport::ScratchDir dir("zuv-start");
    const testsupport::CliResult version = testsupport::RunCli(ZUV_PROGRAM_PATH, {"--version"}, dir.path());
    EXPECT_EQ(version.Status, 0);
    EXPECT_EQ(version.Out, ProgramVersionText() + "\n");
    EXPECT_EQ(version.Err, "");

    const testsupport::CliResult help = testsupport::RunCli(ZUV_PROGRAM_PATH, {"--help"}, dir.path());
    EXPECT_EQ(help.Status, 0);
    EXPECT_EQ(help.Out, StartHelpText());
    for (const char* line : {"Használat:", "zuv [FÁJL]", "zuv --help", "zuv --version", "a tartalma szerint"})
        EXPECT_NE(help.Out.find(line), std::string::npos) << line;
    EXPECT_EQ(help.Err, "");
}

TEST(ProgramCommandLine, WrongUseIsToldInHungarian) {
    testsupport::ScratchDir dir("zuv-start");
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    // The toolkit's own options are taken out before the program reads the rest.
    const Case cases[] = {
        {{"-platform", "offscreen", "--bogus"}, "Ismeretlen kapcsoló: --bogus (segítség: zuv --help)\n"},
        {{"-platform", "offscreen", "a.xml", "b.xml"},
         "Legfeljebb egy fájlnév adható meg. (segítség: zuv --help)\n"},
    };
    for (const Case& c : cases) {
        const testsupport::CliResult r = testsupport::RunCli(ZUV_PROGRAM_PATH, c.args, dir.path());
        EXPECT_EQ(r.Status, 2);
        EXPECT_EQ(r.Out, "");
        // (The toolkit may add its own warnings before the message.)
        EXPECT_TRUE(r.Err.size() >= c.message.size() &&
                    r.Err.compare(r.Err.size() - c.message.size(), c.message.size(), c.message) == 0)
            << r.Err;
    }
}
#endif

#if defined(_WIN32) && defined(ZUV_PROGRAM_PATH) && defined(ZUV_CLI_PATH)
// Both programs carry the project's version information under its publisher, and a manifest: Windows 10
// and 11, the user's own rights, per-monitor DPI awareness as Qt sets it, long paths.
TEST(WindowsPrograms, CarryVersionInformationAndAManifest) {
    struct Program {
        const char* path;
        const char* file;
    };
    for (const Program& p : {Program{ZUV_PROGRAM_PATH, "zuv.exe"}, Program{ZUV_CLI_PATH, "zuv-cli.exe"}}) {
        const std::wstring file = fs::path(p.path).wstring();
        EXPECT_EQ(testsupport::VersionText(file, L"CompanyName"), ZUV_PUBLISHER) << p.file;
        EXPECT_EQ(testsupport::VersionText(file, L"ProductName"), "ZUV (Kelvora)") << p.file;
        EXPECT_EQ(testsupport::VersionText(file, L"FileVersion"), ZUV_PROJECT_VERSION) << p.file;
        EXPECT_EQ(testsupport::VersionText(file, L"OriginalFilename"), p.file) << p.file;
        EXPECT_NE(testsupport::VersionText(file, L"FileDescription").find("állapotjelentés az UKA részére"),
                  std::string::npos)
            << p.file;
        const std::string manifest = testsupport::ManifestOf(file);
        for (const char* part :
             {"<supportedOS Id=\"{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}\"/>", "level=\"asInvoker\"",
              ">PerMonitorV2, PerMonitor</dpiAwareness>", ">true</longPathAware>"})
            EXPECT_NE(manifest.find(part), std::string::npos) << p.file << ": " << part << "\n" << manifest;
    }
}
#endif

} // namespace
