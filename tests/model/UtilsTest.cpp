/*
 * Checks the helpers around the model: date texts and parsing, padding, splitting, version texts,
 * file names, month limits and message dialogs. Most are called directly with fixed input and
 * compared with exact results. The dialog test instead queues an answer with ScriptedDialogs
 * before each call and then reads back what the dialog was given.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "model/Utils.h"
#include "support/Files.h"
#include "support/ModelBuilders.h"
#include "support/ScriptedDialogs.h"

using namespace testutil;

TEST(Utils, DateTexts) {
    const TDateTime t = DT(2006, 3, 5, 17, 30);
    EXPECT_EQ(DateToText(".", t), "2006.03.05");
    EXPECT_EQ(DateToText("", t), "20060305");
    EXPECT_EQ(DateToText("-", D(2010, 11, 20)), "2010-11-20");
    EXPECT_EQ(DateTextOrEmpty(true, t), "2006.03.05");
    EXPECT_EQ(DateTextOrEmpty(false, t), "");
    EXPECT_EQ(CompactDateOrBlank(true, t), "20060305");
    // A missing date gives eight spaces, the width of a compact date, so a fixed-width column
    // keeps its length.
    EXPECT_EQ(CompactDateOrBlank(false, t), "        ");
    EXPECT_EQ(DateTextOrDash(true, t), "2006.03.05");
    EXPECT_EQ(DateTextOrDash(false, t), "-");
}

TEST(Utils, PadRight) {
    EXPECT_EQ(PadRight("ABCDEF", 4, '_'), "ABCD");
    EXPECT_EQ(PadRight("", 4, '_'), "____");
    EXPECT_EQ(PadRight("12", 4, ' '), "12  ");
    // The width counts characters: Ő and Ű take two bytes each in UTF-8, so a byte count would
    // find the text already longer than 3 and add no space.
    EXPECT_EQ(PadRight("ŐŰ", 3, ' '), "ŐŰ ");
    EXPECT_EQ(PadRight("x", 0, ' '), "");
}

TEST(Utils, ParseCompactDate) {
    struct Case {
        const char* text;
        int status;
        bool hasDate;
        TDateTime date;
    };
    // Status -1 stands for a part that is not a number or is zero, such as month 00 or "AB". Too
    // short a text or a day that doesn't exist, such as month 13 or 30 February, gives status 0
    // without a date. Outer spaces and anything after the eighth character are ignored.
    const Case cases[] = {
        {"20060315", 0, true, D(2006, 3, 15)},
        {" 20060315 ", 0, true, D(2006, 3, 15)},
        {"20060315xyz", 0, true, D(2006, 3, 15)},
        {"        ", 0, false, 0},
        {"", 0, false, 0},
        {"2006031", 0, false, 0},
        {"20060015", -1, false, 0},
        {"2006AB15", -1, false, 0},
        {"00000315", -1, false, 0},
        {"20061315", 0, false, 0},
        {"20060230", 0, false, 0},
        {"2006-315", 0, false, 0},
    };
    for (const Case& c : cases) {
        // Both outputs start with values the cases don't expect or must see overwritten, so a call
        // that leaves them untouched is noticed.
        TDateTime date = -1;
        bool has = true;
        const TDateTime before = CurrentDateTime();
        EXPECT_EQ(ParseCompactDate(c.text, date, has), c.status) << c.text;
        EXPECT_EQ(has, c.hasDate) << c.text;
        if (c.hasDate)
            EXPECT_EQ(date, c.date) << c.text;
        else
            EXPECT_GE(date, before) << c.text; // left at the current date and time
    }
}

TEST(Utils, ReportFileName) {
    EXPECT_EQ(ReportFileName("1234", D(2006, 3, 1)), "12340603.XML");
    // The code is filled up to four characters with underscores, followed by two digits each for
    // year and month; March 2006 gives 0603.
    EXPECT_EQ(ReportFileName("12", D(2006, 3, 1)), "12__0603.XML");
    EXPECT_EQ(ReportFileName("ABCD", D(2005, 12, 15)), "ABCD0512.XML");
    EXPECT_EQ(ReportFileName("", D(2010, 1, 31)), "____1001.XML");
}

TEST(Utils, SplitText) {
    using V = std::vector<std::string>;
    EXPECT_EQ(SplitText("a..b", '.', true), (V{"a", "", "b"}));
    EXPECT_EQ(SplitText("a..b", '.', false), (V{"a", "b"}));
    EXPECT_EQ(SplitText(" a . b ", '.', true), (V{"a", "b"}));
    // A separator at the end opens one more, empty part, which is kept only when the last argument
    // is true.
    EXPECT_EQ(SplitText("1.2.", '.', true), (V{"1", "2", ""}));
    EXPECT_EQ(SplitText("", '.', true), (V{""}));
    EXPECT_EQ(SplitText("", '.', false), V{});
}

TEST(Utils, VersionTexts) {
    using namespace version_detail;
    // A null pointer and an empty text lead to different suffixes, (c) and (a), so the two cases
    // can be told apart in the result.
    EXPECT_EQ(FileVersionFrom(nullptr), "~0.0.0 (c)");
    EXPECT_EQ(FileVersionFrom(""), "~0.0.0 (a)");
    EXPECT_EQ(FileVersionFrom("1.0.0.0"), "1.0.0.0");
    EXPECT_EQ(VersionTextFrom("1.4.7.0"), "1.47");
    EXPECT_EQ(VersionTextFrom("~0.0.0 (a)"), "~0.00 (a)");
    EXPECT_EQ(VersionTextFrom("2.0"), "0.0.0");
    EXPECT_EQ(VersionTextFrom("1.2.3"), "1.23");
    EXPECT_EQ(FileVersionString(), "1.0.0.0");
    EXPECT_EQ(ProgramVersionText(), "1.00");
}

TEST(Utils, ProgramFolderIsTheExecutablesFolder) {
    const std::string folder = ProgramFolder();
    ASSERT_FALSE(folder.empty());
#ifndef _WIN32
    // The folder ends with its separator, so a file name can be appended directly. That also makes
    // parent_path() below return the folder itself, not the one above it.
    EXPECT_EQ(folder.back(), '/');
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    EXPECT_EQ(std::filesystem::path(folder).parent_path(),
              std::filesystem::read_symlink("/proc/self/exe").parent_path());
#else
    EXPECT_EQ(folder.back(), '\\');
    EXPECT_TRUE(std::filesystem::is_regular_file(testsupport::PathOf(folder) / "zuv_tests_model.exe"))
        << folder;
#endif
}

TEST(Utils, MonthBounds) {
    EXPECT_EQ(MonthStart(DT(2008, 2, 10, 13, 0)), D(2008, 2, 1));
    // The end is the last millisecond of the month. 2008 is a leap year and 1900 is not, as a
    // century year must be divisible by 400.
    EXPECT_EQ(MonthEnd(D(2008, 2, 10)), DT(2008, 2, 29, 23, 59, 59, 999));
    EXPECT_EQ(MonthEnd(D(2006, 12, 1)), DT(2006, 12, 31, 23, 59, 59, 999));
    EXPECT_EQ(MonthEnd(D(1900, 2, 1)), DT(1900, 2, 28, 23, 59, 59, 999));
}

TEST(Utils, CaptionedMessageDlgCaptionsInStandardOrder) {
    ScriptedDialogs dialogs;
    using B = TMsgDlgBtn;
    dialogs.AnswerMessage(mrYes);
    // The buttons are passed as No, Yes, but the captions are assigned in the standard order, Yes
    // before No, so "Igen" goes to Yes. Captions must be listed in that order, whatever the order
    // of the button set.
    EXPECT_EQ(
        CaptionedMessageDlg("Biztos?", TMsgDlgType::mtConfirmation, {B::mbNo, B::mbYes}, {"Igen", "Nem"}),
        mrYes);
    EXPECT_EQ(dialogs.Last().Buttons, (std::vector<DialogButton>{{B::mbYes, "Igen"}, {B::mbNo, "Nem"}}));
    EXPECT_EQ(dialogs.Last().Type, TMsgDlgType::mtConfirmation);

    dialogs.AnswerMessage(mrNo);
    // With fewer captions than buttons, the remaining button has no caption of its own; in the
    // next call the surplus caption is dropped.
    EXPECT_EQ(CaptionedMessageDlg("x", TMsgDlgType::mtWarning, {B::mbYes, B::mbNo}, {"Ok"}), mrNo);
    EXPECT_EQ(dialogs.Last().Buttons, (std::vector<DialogButton>{{B::mbYes, "Ok"}, {B::mbNo, std::nullopt}}));

    dialogs.AnswerMessage(mrOk);
    EXPECT_EQ(CaptionedMessageDlg("y", TMsgDlgType::mtInformation, {B::mbOK}, {"Ok", "left over"}), mrOk);
    EXPECT_EQ(dialogs.Last().Buttons, (std::vector<DialogButton>{{B::mbOK, "Ok"}}));
    EXPECT_EQ(dialogs.Last().Text, "y");
}

TEST(Utils, ModalResults) {
    // The plain numbers pin the values themselves, so a renumbering of the constants would show
    // here.
    EXPECT_EQ(ModalResultOf(TMsgDlgBtn::mbOK), 1);
    EXPECT_EQ(ModalResultOf(TMsgDlgBtn::mbYes), 6);
    EXPECT_EQ(ModalResultOf(TMsgDlgBtn::mbNo), 7);
}
