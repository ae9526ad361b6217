// "Következő hónap" in the main window: the unsaved-changes question first, what goes shown in the message
// list window with Igen and Nem, and after Igen an unsaved report without a file that the check passes and
// the save offers under the new month's name.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "CommandsFixture.h"
#include "gui/ListingView.h"
#include "gui/QtConvert.h"
#include "gui/StartFolder.h"

using namespace commandstest;

namespace {

const std::filesystem::path Sample = std::filesystem::path(ZUV_SOURCE_DIR) / "examples" / "minta.xml";
const char* const UnsavedQuestion = "A jelentés nem mentett módosításokat tartalmaz. Menti a betöltés előtt?";
const char* const CheckPassed =
    "Minden szükséges mező ki van töltve, és a kezdő-, és végdátumok az időszaknak megfelelőek!";

// What rolling the sample report from May to June 2024 takes out.
const TStrings SampleLines = {
    "Új időszak: 2024.06 (eddig: 2024.05)",
    "",
    "62817 Dr. Szőllősi Hajnalka / szolgáltatói kapcsolat (belépés 2015.09.01) / szervezeti egység 104200220 "
    "/ "
    "jogállás K / utalványozási jog S: vége 2024.05.15",
    "62817 Dr. Szőllősi Hajnalka / szolgáltatói kapcsolat (belépés 2015.09.01) / szervezeti egység 104200330 "
    "/ "
    "jogállás S: vége 2024.05.31 (vele együtt 1 utalványozási jog)",
    "",
    "A jelentésből kikerülő",
    "Szakvizsgák száma: 0",
    "Szolgáltatói kapcsolatok száma: 0",
    "Szervezeti egységek száma: 0",
    "Jogállások száma: 1",
    "Utalványozási jogok száma: 2",
};

class NextMonthCommand : public Commands {
protected:
    void SetUp() override {
        Start();
        plainSize = info.size();
    }
    QSize plainSize;

    // The sample report copied under this name and loaded.
    std::string LoadSample(const std::string& name) {
        const std::string file = Path(name);
        std::filesystem::copy_file(Sample, file);
        dialogs.AnswerMessage(mrOk);
        main.LoadReport(file);
        EXPECT_FALSE(main.HasUnsavedChanges());
        return file;
    }
    // The message list window shows the sample's lines and its question; `button` answers it.
    void ExpectSampleList(const char* button) {
        dialogs.ExpectWindow("frmInfo", [this, button](QDialog& w) {
            auto& info = static_cast<TfrmInfo&>(w);
            EXPECT_EQ(info.Lines(), SampleLines);
            EXPECT_EQ(info.lQuestion->text(),
                      "A következő hónapra lépéskor 3 tétel kerül ki a jelentésből. Folytatja?");
            EXPECT_TRUE(info.lQuestion->isVisible());
            EXPECT_TRUE(info.bbYes->isVisible());
            EXPECT_TRUE(info.bbNo->isVisible());
            EXPECT_FALSE(info.bbOk->isVisible());
            EXPECT_EQ(info.bbYes->text(), "Igen");
            EXPECT_EQ(info.bbNo->text(), "Nem");
            // The question stands whole below the lines and above its buttons.
            const QRect question = info.lQuestion->geometry();
            EXPECT_GE(question.height(), info.lQuestion->heightForWidth(question.width()));
            EXPECT_LE(question.bottom(), info.bbYes->y());
            // The lines stand in the read-only view, in Memo's place.
            EXPECT_TRUE(info.QuestionLines->isVisible());
            EXPECT_FALSE(info.Memo->isVisible());
            EXPECT_LE(info.QuestionLines->geometry().bottom(), info.Panel1->y());
            // Wider than the plain list: each line reads whole, unless the window fills the screen's width
            // (or, under Wine, the face measures far wider than the design font: see DesignFiguresHere).
            EXPECT_GT(info.width(), plainSize.width());
            int longest = 0;
            for (const std::string& line : SampleLines)
                longest =
                    std::max(longest, info.QuestionLines->fontMetrics().horizontalAdvance(qtconv::Q(line)));
            if (guitest::DesignFiguresHere() &&
                info.frameGeometry().width() < info.screen()->availableGeometry().width()) {
                EXPECT_GE(info.QuestionLines->viewport()->width(), longest);
                EXPECT_EQ(info.QuestionLines->horizontalScrollBar()->maximum(), 0);
            }
            Click(w, button);
        });
    }
    // The message list window is the plain one again.
    void ExpectPlainList() {
        EXPECT_EQ(info.size(), plainSize);
        EXPECT_TRUE(info.Lines().empty());
        EXPECT_TRUE(info.QuestionLines->Listing().Empty()); // its memory given back
        EXPECT_TRUE(info.Memo->isVisibleTo(&info));
        EXPECT_TRUE(info.bbOk->isVisibleTo(&info));
        EXPECT_FALSE(info.bbYes->isVisibleTo(&info));
        EXPECT_FALSE(info.lQuestion->isVisibleTo(&info));
    }
};

TEST_F(NextMonthCommand, TheButtonBesidePeriodPicker) {
    EXPECT_EQ(main.sbNextMonth->parentWidget(), main.pEUS);
    EXPECT_EQ(main.sbNextMonth->toolTip(), "Következő hónap\nCtrl+M");
    EXPECT_EQ(main.sbNextMonth->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_M));
    EXPECT_FALSE(main.sbNextMonth->icon().isNull());
    const QRect button = main.sbNextMonth->geometry();
    EXPECT_GT(button.left(), main.dtpIdoszak->geometry().right());
    EXPECT_LE(button.bottom(), main.pEUS->height());
    EXPECT_LT(button.right(), main.pEUS->width());
    // Clear of the problem list's button, which follows the right edge, at the smallest size and wider.
    for (const QSize size : {main.minimumSize(), main.minimumSize() + QSize(150, 100)}) {
        main.resize(size);
        EXPECT_FALSE(main.sbNextMonth->geometry().intersects(main.bbProblemList->geometry())) << size.width();
    }
}

TEST_F(NextMonthCommand, NemChangesNothingIgenRollsTheReportOver) {
    const std::string file = LoadSample("K0422405.XML");
    ASSERT_TRUE(main.Open()->DefaultNameInUse());
    const std::string fileBytes = ReadBytes(file);
    const std::string before = Snapshot();

    dialogs.ClearLog();
    ExpectSampleList("bbNo");
    Click(main, "sbNextMonth");
    ASSERT_EQ(dialogs.Log().size(), 1u); // no question before: the report was saved
    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(main.dtpIdoszak->date(), QDate(2024, 5, 1));
    EXPECT_EQ(main.lFile->text(), "K0422405.XML");
    EXPECT_FALSE(main.HasUnsavedChanges());
    ExpectPlainList();

    ExpectSampleList("bbYes");
    Click(main, "sbNextMonth");
    EXPECT_EQ(main.dtpIdoszak->date(), QDate(2024, 6, 1));
    EXPECT_EQ(main.lFile->text(), "-");
    EXPECT_EQ(main.lFile->toolTip(), "-");
    EXPECT_FALSE(main.Open()->DefaultNameInUse());
    EXPECT_TRUE(main.HasUnsavedChanges());
    EXPECT_EQ(main.sgOrvosok->rowCount(), 3); // every doctor stays
    const TJOAM& k = *Doctors().Items(1)->Intezmenyek.Items(0)->Egysegek.Items(0)->Jogallasok.Items(0);
    EXPECT_EQ(k.Utalvanyok.NrOfItems(), 1);
    EXPECT_EQ(Doctors().Items(1)->Intezmenyek.Items(0)->Egysegek.Items(1)->Jogallasok.NrOfItems(), 0);
    ExpectPlainList();

    // The check passes; the save offers the new month's name, and last month's file stays as it was.
    dialogs.ClearLog();
    dialogs.AnswerMessage(mrOk);
    Click(main, "sbCheck");
    EXPECT_EQ(dialogs.Last().Text, CheckPassed);
    const std::string june = Path("K0422406.XML");
    dialogs.AnswerSaveFile(june);
    dialogs.AnswerMessage(mrOk);
    Click(main, "sbSave");
    ASSERT_EQ(dialogs.Log().size(), 3u);
    EXPECT_EQ(dialogs.Log()[1].kind, RecordedDialog::Kind::SaveFile);
    EXPECT_EQ(dialogs.Log()[1].File.FileName, DialogStartFolder() + "K0422406.XML");
    EXPECT_EQ(main.lFile->text(), "K0422406.XML");
    EXPECT_TRUE(main.Open()->DefaultNameInUse());
    EXPECT_FALSE(main.HasUnsavedChanges());
    EXPECT_EQ(ReadBytes(file), fileBytes);
    EXPECT_NE(ReadBytes(june).find("idoszak=\"202406\""), std::string::npos);
}

// By keys alone: the window opens with "Igen" focused, Esc answers Nem; Tab goes on to the lines (read-only:
// typing changes nothing), and Enter there answers Igen.
TEST_F(NextMonthCommand, AnsweredByKeysEnterIgenEscNemTabReachesTheLines) {
    LoadSample("K0422405.XML");
    const std::string before = Snapshot();
    const auto key = [](QDialog& w, int k) {
        PressKey(QApplication::focusWidget() ? QApplication::focusWidget() : &w, k);
    };
    for (const bool igen : {false, true}) {
        SCOPED_TRACE(igen ? "Enter on the lines" : "Esc");
        int result = -1;
        dialogs.ExpectWindow("frmInfo", [&](QDialog& w) {
            auto& info = static_cast<TfrmInfo&>(w);
            Activate(w);
            EXPECT_EQ(QApplication::focusWidget(), info.bbYes);
            if (igen) {
                key(w, Qt::Key_Tab);
                EXPECT_EQ(QApplication::focusWidget(), info.bbNo);
                key(w, Qt::Key_Tab);
                EXPECT_EQ(QApplication::focusWidget(), info.QuestionLines);
                const TStrings lines = info.Lines();
                key(w, Qt::Key_X);
                key(w, Qt::Key_Space);
                EXPECT_EQ(info.Lines(), lines);
                key(w, Qt::Key_Return);
            } else {
                key(w, Qt::Key_Escape);
            }
            EXPECT_FALSE(w.isVisible());
            result = w.result();
        });
        Click(main, "sbNextMonth");
        EXPECT_EQ(result, igen ? mrYes : mrNo);
        EXPECT_EQ(main.dtpIdoszak->date(), igen ? QDate(2024, 6, 1) : QDate(2024, 5, 1));
        if (!igen) {
            EXPECT_EQ(Snapshot(), before);
        }
    }
}

// Unsaved changes: the load command's question, and each answer does its part.
TEST_F(NextMonthCommand, UnsavedChangesAreAskedAboutFirst) {
    const std::string file = LoadSample("sajat.xml");
    Type(main, "eUKAKod", "K043");
    ASSERT_TRUE(main.HasUnsavedChanges());
    auto expectQuestion = [this](const RecordedDialog& d) {
        EXPECT_EQ(d.Text, UnsavedQuestion);
        EXPECT_EQ(d.Type, TMsgDlgType::mtConfirmation);
        EXPECT_EQ(d.Buttons, (std::vector<DialogButton>{{TMsgDlgBtn::mbYes, "Igen"},
                                                        {TMsgDlgBtn::mbNo, "Nem"},
                                                        {TMsgDlgBtn::mbCancel, "Mégse"}}));
    };

    // Mégse: nothing happens.
    dialogs.ClearLog();
    dialogs.AnswerMessage(mrCancel);
    Click(main, "sbNextMonth");
    ASSERT_EQ(dialogs.Log().size(), 1u);
    expectQuestion(dialogs.Last());
    EXPECT_EQ(main.dtpIdoszak->date(), QDate(2024, 5, 1));
    EXPECT_EQ(main.eUKAKod->text(), "K043");
    EXPECT_EQ(main.lFile->text(), "sajat.xml");

    // Igen: the report is saved under its own name first, then rolled over.
    dialogs.ClearLog();
    dialogs.AnswerMessage(mrYes);
    dialogs.AnswerMessage(mrOk); // the save's summary
    ExpectSampleList("bbYes");
    Click(main, "sbNextMonth");
    ASSERT_EQ(dialogs.Log().size(), 3u);
    expectQuestion(dialogs.Log()[0]);
    const std::string saved = ReadBytes(file);
    EXPECT_NE(saved.find("ukakod=\"K043\" idoszak=\"202405\""), std::string::npos);
    EXPECT_NE(saved.find("2024.05.15"), std::string::npos);
    EXPECT_EQ(main.dtpIdoszak->date(), QDate(2024, 6, 1));
    EXPECT_EQ(main.lFile->text(), "-");
    EXPECT_TRUE(main.HasUnsavedChanges());

    // Nem: the changes are given up, the header as typed rolls over.
    main.dtpIdoszak->setDate(QDate(2024, 4, 1));
    dialogs.ClearLog();
    dialogs.AnswerMessage(mrNo);
    dialogs.AnswerMessage(mrOk); // nothing more ends before May
    Click(main, "sbNextMonth");
    ASSERT_EQ(dialogs.Log().size(), 2u);
    expectQuestion(dialogs.Log()[0]);
    EXPECT_EQ(dialogs.Last().Text,
              "A jelentés időszaka 2024.05 lett; a jelentésből egyetlen tétel sem került ki.");
    EXPECT_EQ(dialogs.Last().Type, TMsgDlgType::mtInformation);
    EXPECT_EQ(main.dtpIdoszak->date(), QDate(2024, 5, 1));
    EXPECT_EQ(main.eUKAKod->text(), "K043");
    EXPECT_EQ(ReadBytes(file), saved);
}

// A report of many doctors, each with a right that ended in May: the plan shows its progress (here from
// its first step), and "Mégse" stops it with the report as it was; left to run, it asks about every right,
// each line whole in the view (the widest is one line in the middle of a thousand).
TEST_F(NextMonthCommand, ALongPlanShowsItsProgressAndMegseStopsIt) {
    constexpr int Many = 1000;
    Provider().UKAKod = "K042";
    Provider().Idoszak = testutil::D(2024, 5, 1);
    for (int i = 0; i < Many; ++i) {
        TORVM& d = testutil::AddTo(Doctors());
        d.Pecset = std::to_string(10000 + i);
        d.Nev = i == Many / 2 ? "Dr. Szőllősi-Kútvölgyi Hajnalka" : "Dr. Kovács Ödön";
        TINTM& rel = testutil::AddTo(d.Intezmenyek);
        testutil::SetValidity(rel, testutil::D(2001, 3, 1));
        TSZEM& unit = testutil::AddTo(rel.Egysegek);
        unit.FINKod = "104200110";
        TJOAM& status = testutil::AddTo(unit.Jogallasok);
        testutil::SetValidity(status, testutil::D(2001, 3, 1));
        testutil::SetValidity(testutil::AddTo(status.Utalvanyok), testutil::D(2001, 3, 1), true,
                              testutil::D(2024, 5, 10));
    }
    main.ShowHeader();
    main.NextMonthProgressMs = 0;
    const std::string before = Snapshot();

    // Runs `look` on the progress window once the plan has made its first step.
    const auto whilePlanning = [this](std::function<void(QProgressDialog&)> look) {
        QMetaObject::invokeMethod(
            &main,
            [this, look = std::move(look)] {
                auto* progress = main.findChild<QProgressDialog*>(QStringLiteral("NextMonthProgress"));
                if (progress == nullptr) {
                    ADD_FAILURE() << "no progress window while planning";
                    return;
                }
                look(*progress);
            },
            Qt::QueuedConnection);
    };

    bool shown = false;
    whilePlanning([&](QProgressDialog& progress) {
        shown = progress.isVisible() && progress.windowModality() == Qt::WindowModal;
        EXPECT_EQ(progress.windowTitle(), "Következő hónap");
        EXPECT_EQ(progress.maximum(), Many);
        EXPECT_LT(progress.value(), Many);
        EXPECT_TRUE(progress.labelText().startsWith("A következő hónap előkészítése… "))
            << progress.labelText().toStdString();
        auto* cancel = progress.findChild<QPushButton*>();
        ASSERT_NE(cancel, nullptr);
        EXPECT_EQ(cancel->text(), "Mégse");
        cancel->click();
    });
    dialogs.ClearLog();
    dialogs.AnswerMessage(mrOk);
    Click(main, "sbNextMonth");
    EXPECT_TRUE(shown);
    ASSERT_EQ(dialogs.Log().size(), 1u);
    EXPECT_EQ(dialogs.Last().Text, "A következő hónap előkészítése megszakítva; a jelentés nem változott.");
    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(main.dtpIdoszak->date(), QDate(2024, 5, 1));
    EXPECT_EQ(main.findChild<QProgressDialog*>(QStringLiteral("NextMonthProgress")), nullptr);

    shown = false;
    whilePlanning([&](QProgressDialog& progress) { shown = progress.isVisible(); });
    dialogs.ExpectWindow("frmInfo", [&](QDialog& w) {
        auto& info = static_cast<TfrmInfo&>(w);
        const TStrings lines = info.Lines();
        ASSERT_EQ(lines.size(), static_cast<std::size_t>(Many + 9));
        EXPECT_EQ(lines[2],
                  "10000 Dr. Kovács Ödön / szolgáltatói kapcsolat (belépés 2001.03.01) / szervezeti egység "
                  "104200110 / jogállás M / utalványozási jog T: vége 2024.05.10");
        EXPECT_EQ(lines.back(), "Utalványozási jogok száma: " + std::to_string(Many));
        EXPECT_EQ(info.lQuestion->text(), "A következő hónapra lépéskor " + QString::number(Many) +
                                              " tétel kerül ki a jelentésből. Folytatja?");
        int longest = 0;
        for (const std::string& line : lines)
            longest = std::max(longest, info.QuestionLines->fontMetrics().horizontalAdvance(qtconv::Q(line)));
        if (guitest::DesignFiguresHere() &&
            info.frameGeometry().width() < info.screen()->availableGeometry().width()) {
            EXPECT_GE(info.QuestionLines->viewport()->width(), longest);
            EXPECT_EQ(info.QuestionLines->horizontalScrollBar()->maximum(), 0);
        }
        Click(w, "bbNo");
    });
    Click(main, "sbNextMonth");
    EXPECT_TRUE(shown);
    EXPECT_EQ(Snapshot(), before);
    ExpectPlainList();
}

// With nothing to take out the month moves without a question and says so; the last month a date can hold
// has no next one.
TEST_F(NextMonthCommand, NothingEndedAndTheLastMonth) {
    SetHeader("1234", QDate(2006, 12, 31));
    dialogs.AnswerMessage(mrNo); // the typed header is an unsaved change
    dialogs.AnswerMessage(mrOk);
    Click(main, "sbNextMonth");
    ASSERT_EQ(dialogs.Log().size(), 2u);
    EXPECT_EQ(dialogs.Last().Text,
              "A jelentés időszaka 2007.01 lett; a jelentésből egyetlen tétel sem került ki.");
    EXPECT_EQ(main.dtpIdoszak->date(), QDate(2007, 1, 1));
    EXPECT_EQ(Provider().UKAKod, "1234");
    EXPECT_EQ(main.lFile->text(), "-");

    dialogs.ClearLog();
    main.dtpIdoszak->setDate(QDate(9999, 12, 1));
    dialogs.AnswerMessage(mrNo);
    dialogs.AnswerMessage(mrOk);
    Click(main, "sbNextMonth");
    ASSERT_EQ(dialogs.Log().size(), 2u);
    EXPECT_EQ(dialogs.Last().Text,
              "A jelentés időszaka (9999.12) az utolsó hónap, amelyet a program kezelni tud: "
              "nincs következő hónap.");
    EXPECT_EQ(dialogs.Last().Type, TMsgDlgType::mtError);
    EXPECT_EQ(main.dtpIdoszak->date(), QDate(9999, 12, 1));
}

} // namespace
