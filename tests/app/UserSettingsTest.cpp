// What the program remembers for its user: the folder of the last report loaded or saved (where the
// dialogs start), the last reports (the load button's list), and the main window's size and place. Each
// test has a settings file of its own.
#include <QAction>
#include <QDir>
#include <QMenu>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "CommandsFixture.h"
#include "app/UserSettings.h"

using namespace commandstest;
namespace fs = std::filesystem;

namespace {

class UserSettings : public Commands {
protected:
    UserSettings() : settings(QString::fromStdString(Path("zuv.ini"))) { main.SetSettings(&settings); }
    // A copy of the sample report in a folder of its own.
    std::string Report(const std::string& folder, const std::string& name) {
        fs::create_directories(dir / folder);
        const std::string path = Path(folder + "/" + name);
        fs::copy_file(fs::path(ZUV_SOURCE_DIR) / "examples" / "minta.xml", path);
        return path;
    }
    void LoadByDialog(const std::string& path) {
        if (main.HasUnsavedChanges()) dialogs.AnswerMessage(mrNo);
        dialogs.AnswerOpenFile(path);
        dialogs.AnswerMessage(mrOk);
        Click(main, "sbLoad");
    }
    QMenu& Recent() { return Find<QMenu>(main, "mRecent"); }
    std::vector<std::string> RecentShown() {
        Recent().aboutToShow();
        std::vector<std::string> shown;
        // The list names the files with the system's separators; here as the tests write the paths.
        for (const QAction* action : Recent().actions())
            shown.push_back(QDir::fromNativeSeparators(action->toolTip()).toStdString());
        return shown;
    }

    TUserSettings settings;
};

TEST_F(UserSettings, TheLastFolderAndTheRecentReportsFollowLoadsAndSaves) {
    Start();
    const std::string march = Report("marcius", "K0422405.XML"), april = Report("aprilis", "K0422406.XML");
    LoadByDialog(march);
    LoadByDialog(april);
    EXPECT_EQ(main.RecentReports(), (std::vector<std::string>{april, march}));
    const auto slashes = [](const std::string& path) {
        return QDir::fromNativeSeparators(QString::fromStdString(path)).toStdString();
    };
    EXPECT_EQ(RecentShown(), (std::vector<std::string>{slashes(april), slashes(march)}));
    EXPECT_EQ(settings.LastFolder(), Path("aprilis/"));

    // The open and save dialogs start in the last folder; the listing is offered beside the report.
    dialogs.ClearLog();
    LoadByDialog(march);
    EXPECT_EQ(slashes(dialogs.Log().front().File.InitialDir), slashes(Path("aprilis/")));
    EXPECT_EQ(main.RecentReports().front(), march);
    main.Open()->ClearFile();
    dialogs.AnswerSaveFile(std::nullopt);
    Click(main, "sbSaveAs");
    EXPECT_EQ(slashes(dialogs.Last().File.FileName), slashes(Path("marcius/") + "K0422405.XML"));

    // The list's entry loads its report as the load button does; one that is gone leaves the list.
    dialogs.AnswerMessage(mrOk);
    Recent().aboutToShow();
    Recent().actions().at(1)->trigger();
    EXPECT_EQ(main.Open()->FilePath(), april);
    fs::remove(march);
    dialogs.ExpectWindow("frmInfo", [](QDialog& w) { Click(w, "bbOk"); });
    Recent().aboutToShow();
    Recent().actions().at(1)->trigger();
    EXPECT_EQ(main.RecentReports(), (std::vector<std::string>{april}));
    EXPECT_EQ(main.Open()->FilePath(), april);

    // Read again from the file: the same, for the next run.
    EXPECT_EQ(TUserSettings(settings.FileName()).RecentReports(), (std::vector<std::string>{april}));
}

TEST_F(UserSettings, TheListKeepsEightReportsEachOnce) {
    for (int i = 0; i < 10; ++i)
        settings.ReportUsed(Path("r" + std::to_string(i) + ".xml"));
    settings.ReportUsed(Path("r5.xml"));
    const std::vector<std::string> reports = settings.RecentReports();
    ASSERT_EQ(reports.size(), 8u);
    EXPECT_EQ(reports.front(), Path("r5.xml"));
    EXPECT_EQ(reports[1], Path("r9.xml"));
    EXPECT_EQ(std::count(reports.begin(), reports.end(), Path("r5.xml")), 1);
}

TEST_F(UserSettings, TheMainWindowOpensWhereItWasClosed) {
    Start();
    main.resize(main.width() + 120, main.height() + 80);
    const QSize size = main.size();
    dialogs.AnswerMessage(mrYes); // "Biztosan kilép?"
    CloseByTitleBar(main);
    TfrmMain next;
    next.SetSettings(&settings);
    EXPECT_EQ(next.size(), size);
    // Without settings (as every other test runs it), nothing is remembered.
    TfrmMain plain;
    EXPECT_NE(plain.size(), size);
}

} // namespace
