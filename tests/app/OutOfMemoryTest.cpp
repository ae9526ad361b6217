// An older report whose import runs out of memory part of the way: the program is left in one state that
// tells the truth. What was imported is shown, unsaved and without a file ("-"), so that a save asks for a
// name instead of writing the partial report over the file that was open before.
//
// The memory really runs out: this test program runs itself as a child with a limit on its address space
// (POSIX only; not under AddressSanitizer, whose shadow memory needs more address space than any limit
// leaves).
#include <QCoreApplication>
#include <QProcess>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "CommandsFixture.h"

#ifndef _WIN32
#include <sys/resource.h>
#endif

using namespace commandstest;

namespace {

constexpr char ChildVariable[] = "ZUV_TEST_OUT_OF_MEMORY_CHILD";

#if defined(_WIN32) || defined(__SANITIZE_ADDRESS__)
constexpr bool CanLimitMemory = false;
#else
constexpr bool CanLimitMemory = true;

// The address space in use now, in bytes (VmSize).
long long AddressSpace() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmSize:", 0) == 0) return std::atoll(line.c_str() + 7) * 1024;
    return 0;
}
#endif

TEST_F(Commands, ChildImportsAnOlderReportOutOfMemory) {
    if (std::getenv(ChildVariable) == nullptr)
        GTEST_SKIP() << "the out-of-memory test runs this as its child";
#if !defined(_WIN32) && !defined(__SANITIZE_ADDRESS__)
    Start();
    const std::string previous = Path("K0422405.XML");
    std::filesystem::copy_file(std::filesystem::path(ZUV_SOURCE_DIR) / "examples" / "minta.xml", previous);
    dialogs.AnswerOpenFile(previous);
    dialogs.AnswerMessage(mrOk);
    Click(main, "sbLoad");
    ASSERT_EQ(main.lFile->text(), "K0422405.XML");

    // Far more doctors than the memory left can hold.
    const std::string older = Path("regi.txt");
    {
        std::ofstream out(older, std::ios::binary);
        out << "000000OVF001K04220240501H\r\n";
        for (int i = 0; i < 400000; ++i)
            out << "000000OVT002H" << 10000 + i % 90000 << "Orvos Neve " << i << "\r\n";
    }
    rlimit limit{};
    ASSERT_EQ(::getrlimit(RLIMIT_AS, &limit), 0);
    const rlimit before = limit;
    limit.rlim_cur = static_cast<rlim_t>(AddressSpace() + 48LL * 1024 * 1024);
    ASSERT_EQ(::setrlimit(RLIMIT_AS, &limit), 0);
    TStrings messages;
    const ReadOutcome outcome = main.Open()->Load(older, messages);
    ASSERT_EQ(::setrlimit(RLIMIT_AS, &before), 0);

    ASSERT_EQ(outcome.Status, ReadStatus::Stopped) << "the import did not run out of memory";
    EXPECT_TRUE(outcome.Replaced);
    EXPECT_NE(messages.back().find("Hiba történt a " + older), std::string::npos) << messages.back();
    EXPECT_GT(Doctors().NrOfItems(), 0);
    EXPECT_EQ(main.lFile->text(), "-");
    EXPECT_EQ(main.lFile->toolTip(), "-");
    EXPECT_TRUE(main.Open()->IsModified());
    // The save asks for a name, offered in the folder where the dialog starts, never the previous file.
    main.Open()->Report().UKAKod = "K042";
    dialogs.AnswerSaveFile(std::nullopt);
    Click(main, "sbSave");
    ASSERT_EQ(dialogs.Last().kind, RecordedDialog::Kind::SaveFile);
    EXPECT_NE(dialogs.Last().File.FileName, previous);
    EXPECT_EQ(ReadBytes(previous),
              ReadBytes(std::filesystem::path(ZUV_SOURCE_DIR) / "examples" / "minta.xml"));
#endif
}

TEST(OutOfMemory, AnImportStoppedPartWayHasNoFileAndSavingAsksForAName) {
    if (!CanLimitMemory) GTEST_SKIP() << "no address-space limit here";
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(ChildVariable, "1");
    env.insert("QT_QPA_PLATFORM", "offscreen");
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {"--gtest_filter=Commands.ChildImportsAnOlderReportOutOfMemory"});
    ASSERT_TRUE(child.waitForFinished(-1));
    const std::string output = child.readAll().toStdString();
    EXPECT_EQ(child.exitCode(), 0) << output;
    EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
}

} // namespace
