// A save killed at every point: before each system call of the writer (through the write hook, in a
// forked child; on Windows in a second run of this program), stopped there while another save runs, and
// killed at moments spread over whole runs of every writer, zuv-cli included. The target always holds the
// previous file or the complete new one, and the temporary file a killed save leaves is removed by the next
// save in that folder.
#include "WriteFixture.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <random>
#include <thread>

#include "platform/System.h"

#ifdef _WIN32
#include "platform/windows/Windows.h"
#include "support/FileSecurity.h"
#endif

using namespace writefault;

namespace {

const std::string OldBytes = "<?xml version=\"1.0\"?>\r\n<zuv previous=\"1\"/>\r\n";

// The number of hook calls one save of the writer makes.
int CallsPerSave(Report& r, Writer w, const fs::path& target) {
    int calls = 0;
    platform::SetWriteFaultHook([&](const char*) {
        ++calls;
        return 0;
    });
    EXPECT_TRUE(r.Run(w, Utf8(target)).Ok);
    platform::SetWriteFaultHook(nullptr);
    return calls;
}

constexpr Writer InProcess[] = {Writer::Xml, Writer::Listing};

#ifdef _WIN32
// Windows has no fork: the child is a second run of this test program, started with the job in its
// environment, which runs KilledBeforeEverySystemCall only: it saves with the writer and ends itself
// (TerminateProcess, as a killed task ends) at the n-th system call of the save.
constexpr char KillJob[] = "ZUV_TEST_SAVE_AND_DIE", KillTarget[] = "ZUV_TEST_SAVE_AND_DIE_TARGET";

[[noreturn]] void SaveAndDie(Report& r, const std::string& job, const std::string& target) {
    std::error_code ignored;
    fs::remove_all(r.root, ignored); // the child's own folder: the document and lines are in memory
    const int writer = std::stoi(job.substr(0, job.find(' ')));
    const int n = std::stoi(job.substr(job.find(' ') + 1));
    int calls = 0;
    platform::SetWriteFaultHook([&](const char*) {
        if (++calls == n) testsupport::KillThisProcess(137);
        return 0;
    });
    testsupport::KillThisProcess(r.Run(InProcess[writer], target).Ok ? 0 : 1);
}

// Runs the writer in a child that is killed at the n-th call; its exit code.
int SaveInChild(Report& r, int writer, const fs::path& target, int n) {
    const std::string job = std::to_string(writer) + " " + std::to_string(n);
    ::_putenv_s(KillJob, job.c_str());
    ::_putenv_s(KillTarget, Utf8(target).c_str());
    const int status =
        testsupport::WaitCli(testsupport::SpawnCli(platform::ExecutableFolder() + "zuv_tests_reliability.exe",
                                                   {"--gtest_filter=WriteKill.KilledBeforeEverySystemCall"},
                                                   r.root / "io" / "stdout", r.root / "io" / "stderr"));
    ::_putenv_s(KillJob, "");
    ::_putenv_s(KillTarget, "");
    return status;
}

constexpr const char* NoFork = "no fork() or signals on Windows to stop a save and let it go on later; "
                               "KilledBeforeEverySystemCall and KilledAtMomentsSpreadOverTheSave kill saves, "
                               "and SaveTargets.AbandonedTemporariesGoHeldOnesStay covers the clean-up";
#else
// Forks a child that runs the writer with a hook sending itself `signal` at the n-th call; the child
// exits 0 when the save succeeded.
pid_t SaveInChild(Report& r, Writer w, const fs::path& target, int n, int signal) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        int calls = 0;
        platform::SetWriteFaultHook([&](const char*) {
            if (++calls == n) ::raise(signal);
            return 0;
        });
        ::_exit(r.Run(w, target.string()).Ok ? 0 : 1);
    }
    return pid;
}
#endif

TEST(WriteKill, KilledBeforeEverySystemCall) {
#ifdef _WIN32
    Report r;
    if (const char* job = std::getenv(KillJob); job && *job) SaveAndDie(r, job, std::getenv(KillTarget));
    const fs::path dir = r.root / "out", target = dir / "report.xml";
    fs::create_directories(dir);
    int points = 0;
    for (int writer = 0; writer < 2; ++writer) {
        const Writer w = InProcess[writer];
        const std::string expected = r.Expected(w);
        const int calls = CallsPerSave(r, w, target);
        EXPECT_EQ(calls, 5) << Name(w); // open, write, fsync, close, rename
        for (int n = 1; n <= calls; ++n, ++points) {
            SCOPED_TRACE(std::string(Name(w)) + ", killed at call " + std::to_string(n));
            WriteBytes(target, OldBytes);
            EXPECT_EQ(SaveInChild(r, writer, target, n), 137);
            EXPECT_EQ(ReadBytes(target), OldBytes);
            // Killed after its temporary file was made, before the rename: the file stays behind...
            EXPECT_EQ(Temporaries(dir).size(), n == 1 ? 0u : 1u);
            // ...until the next save in the folder.
            EXPECT_TRUE(r.Run(w, Utf8(target)).Ok);
            EXPECT_EQ(ReadBytes(target), expected);
            EXPECT_EQ(Temporaries(dir), std::vector<std::string>{});
        }
    }
    EXPECT_EQ(points, 10);
#else
    Report r;
    const fs::path dir = r.root / "out", target = dir / "report.xml";
    fs::create_directories(dir);
    int points = 0;
    for (Writer w : InProcess) {
        const std::string expected = r.Expected(w);
        const int calls = CallsPerSave(r, w, target);
        EXPECT_EQ(calls, 5) << Name(w); // open, write, fsync, close, rename
        for (int n = 1; n <= calls; ++n, ++points) {
            SCOPED_TRACE(std::string(Name(w)) + ", killed at call " + std::to_string(n));
            WriteBytes(target, OldBytes);
            const pid_t child = SaveInChild(r, w, target, n, SIGKILL);
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
            EXPECT_EQ(ReadBytes(target), OldBytes);
            // Killed after its temporary file was made, before the rename: the file stays behind...
            EXPECT_EQ(Temporaries(dir).size(), n == 1 ? 0u : 1u);
            // ...until the next save in the folder.
            EXPECT_TRUE(r.Run(w, target.string()).Ok);
            EXPECT_EQ(ReadBytes(target), expected);
            EXPECT_EQ(Temporaries(dir), std::vector<std::string>{});
        }
    }
    EXPECT_EQ(points, 10);
#endif
}

// A save stopped before each call holds its temporary file: another save meanwhile neither disturbs it
// nor takes it for abandoned, and the stopped save, resumed, completes.
TEST(WriteKill, StoppedWhileAnotherSaveRuns) {
#ifdef _WIN32
    GTEST_SKIP() << NoFork;
#else
    Report r;
    const fs::path dir = r.root / "out", target = dir / "report.xml";
    fs::create_directories(dir);
    for (Writer w : InProcess) {
        const std::string expected = r.Expected(w);
        for (int n = 1; n <= 5; ++n) {
            SCOPED_TRACE(std::string(Name(w)) + ", stopped at call " + std::to_string(n));
            WriteBytes(target, OldBytes);
            const pid_t child = SaveInChild(r, w, target, n, SIGSTOP);
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, WUNTRACED), child);
            ASSERT_TRUE(WIFSTOPPED(status));
            EXPECT_EQ(ReadBytes(target), OldBytes);

            platform::WriteFileAtomically(target, "between");
            EXPECT_EQ(ReadBytes(target), "between");
            EXPECT_EQ(Temporaries(dir).size(), n == 1 ? 0u : 1u);

            ::kill(child, SIGCONT);
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
            EXPECT_EQ(ReadBytes(target), expected);
            EXPECT_EQ(Temporaries(dir), std::vector<std::string>{});
        }
    }
#endif
}

#ifndef _WIN32
// A child running the writer that writes one byte to `notify` before each system call of the save.
pid_t SaveInChildTelling(Report& r, Writer w, const fs::path& target, int notify) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        platform::SetWriteFaultHook([notify](const char*) {
            [[maybe_unused]] const ssize_t n = ::write(notify, "!", 1);
            return 0;
        });
        ::_exit(r.Run(w, target.string()).Ok ? 0 : 1);
    }
    return pid;
}

// Kills at moments spread evenly over the file work of each writer: from the save's first system call to
// a little past its rename in the program's own writers, over the whole run for zuv-cli. Timing only
// places the kills; whatever moment is hit, the target must be the old file or the complete new one, and
// the next save leaves no temporary file.
TEST(WriteKill, KilledAtMomentsSpreadOverTheSave) {
    Report r(600);
    const fs::path dir = r.root / "out", target = dir / "report.xml";
    fs::create_directories(dir);
    constexpr int Moments = 25;
    int killed = 0;
    // A listing long enough that writing it and flushing it to the disk take a while.
    TStrings longListing;
    for (int copy = 0; copy < 5; ++copy)
        longListing.insert(longListing.end(), r.lines.begin(), r.lines.end());
    r.lines = longListing;
    for (Writer w : AllWriters) {
        SCOPED_TRACE(Name(w));
        const std::string expected = r.Expected(w);
        const bool cli = w == Writer::CliConvert || w == Writer::CliListing;
        // Starts a run and returns once its file work has begun (at once for zuv-cli). The child tells
        // through the pipe, which stays open until it has ended.
        int tell = -1;
        auto start = [&]() -> pid_t {
            if (cli)
                return r.SpawnCli(
                    {w == Writer::CliConvert ? "convert" : "listing", r.input.string(), target.string()});
            int fds[2];
            EXPECT_EQ(::pipe(fds), 0);
            const pid_t child = SaveInChildTelling(r, w, target, fds[1]);
            ::close(fds[1]);
            tell = fds[0];
            char c;
            EXPECT_EQ(::read(tell, &c, 1), 1);
            return child;
        };
        auto end = [&](pid_t child) {
            int status = 0;
            ::waitpid(child, &status, 0);
            if (tell >= 0) ::close(tell);
            tell = -1;
            return status;
        };
        // One undisturbed run gives the span to spread the kills over.
        WriteBytes(target, OldBytes);
        auto t0 = std::chrono::steady_clock::now();
        pid_t child = start();
        if (!cli) t0 = std::chrono::steady_clock::now();
        if (!cli) {
            char c[4];
            EXPECT_EQ(::read(tell, c, 1) + ::read(tell, c, 1) + ::read(tell, c, 1) + ::read(tell, c, 1), 4);
        }
        auto span = std::chrono::steady_clock::now() - t0;
        int status = end(child);
        if (cli) span = std::chrono::steady_clock::now() - t0;
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        ASSERT_EQ(ReadBytes(target), expected);

        int completed = 0, interrupted = 0;
        for (int i = 0; i < Moments; ++i) {
            WriteBytes(target, OldBytes);
            child = start();
            // Spinning places the kill far more finely than a sleep could; zuv-cli, which needs the
            // processor for much longer, is waited for with a sleep.
            const auto at = std::chrono::steady_clock::now() + span * i * 6 / 5 / Moments;
            if (cli)
                std::this_thread::sleep_until(at);
            else
                while (std::chrono::steady_clock::now() < at) {
                }
            ::kill(child, SIGKILL);
            end(child);
            ++killed;
            const std::string now = ReadBytes(target);
            if (now == expected)
                ++completed;
            else
                EXPECT_EQ(now, OldBytes) << "killed after " << i << "/" << Moments << " of the save";
            interrupted += !Temporaries(dir).empty();
            platform::WriteFileAtomically(target, OldBytes);
            EXPECT_EQ(Temporaries(dir), std::vector<std::string>{});
        }
        // How the kills fell varies with the machine's speed; shown, not checked.
        std::printf("%s: %d kills, %d after the new file was in place, %d between the temporary file and the "
                    "rename\n",
                    Name(w), Moments, completed, interrupted);
    }
    EXPECT_EQ(killed, 4 * Moments);
}
#else
// zuv-cli killed at moments spread evenly over whole runs; the writers inside the test's own process cannot
// be killed here. Whatever moment is hit, the target must be the old file or the complete new one, and the
// next save leaves no temporary file.
TEST(WriteKill, KilledAtMomentsSpreadOverTheSave) {
    Report r(600);
    const fs::path dir = r.root / "out", target = dir / "report.xml";
    fs::create_directories(dir);
    constexpr int Moments = 25;
    int killed = 0;
    for (Writer w : {Writer::CliConvert, Writer::CliListing}) {
        SCOPED_TRACE(Name(w));
        const std::string expected = r.Expected(w);
        auto start = [&] {
            return r.SpawnCli({w == Writer::CliConvert ? "convert" : "listing", Utf8(r.input), Utf8(target)});
        };
        // One undisturbed run gives the span to spread the kills over.
        WriteBytes(target, OldBytes);
        const auto t0 = std::chrono::steady_clock::now();
        ASSERT_EQ(testsupport::WaitCli(start()), 0);
        const auto span = std::chrono::steady_clock::now() - t0;
        ASSERT_EQ(ReadBytes(target), expected);

        int completed = 0, interrupted = 0;
        for (int i = 0; i < Moments; ++i) {
            WriteBytes(target, OldBytes);
            const auto startedAt = std::chrono::steady_clock::now();
            const testsupport::CliProcess child = start();
            std::this_thread::sleep_until(startedAt + span * i * 6 / 5 / Moments);
            testsupport::KillCli(child, 137);
            testsupport::WaitCli(child);
            ++killed;
            const std::string now = ReadBytes(target);
            if (now == expected)
                ++completed;
            else
                EXPECT_EQ(now, OldBytes) << "killed after " << i << "/" << Moments << " of the save";
            interrupted += !Temporaries(dir).empty();
            platform::WriteFileAtomically(Utf8(target), OldBytes);
            EXPECT_EQ(Temporaries(dir), std::vector<std::string>{});
        }
        // How the kills fell varies with the machine's speed; shown, not checked.
        std::printf("%s: %d kills, %d after the new file was in place, %d between the temporary file and the "
                    "rename\n",
                    Name(w), Moments, completed, interrupted);
    }
    EXPECT_EQ(killed, 2 * Moments);
}

// The program's save killed at a random moment, hundreds of times: a child saves two versions of a report
// over the target by turns, as fast as it can, and is ended with TerminateProcess at a moment drawn at
// random. Every time the target is the old file or one of the two versions, whole, and keeps its
// attributes and ACL; the next save removes the temporary a kill left.
constexpr char LoopJob[] = "ZUV_TEST_SAVE_OVER_AND_OVER";

std::string Version(char letter, std::size_t size) {
    std::string bytes = "<?xml version=\"1.0\"?>\r\n<zuv v=\"" + std::string(1, letter) + "\">\r\n";
    while (bytes.size() < size - 8)
        bytes += std::string(1, letter) + " 0123456789abcdef\r\n";
    return bytes + "</zuv>\r\n";
}
const std::string First = Version('a', 96 * 1024), Second = Version('b', 160 * 1024);

// The child: saves First and Second by turns until it is killed; the event is set after the first save.
[[noreturn]] void SaveOverAndOver(const std::string& job) {
    const std::string event = job.substr(0, job.find('|')), target = job.substr(job.find('|') + 1);
    const HANDLE started = ::OpenEventA(EVENT_MODIFY_STATE, FALSE, event.c_str());
    for (unsigned n = 0;; ++n) {
        platform::WriteFileAtomically(target, n % 2 ? Second : First);
        if (n == 0) ::SetEvent(started);
    }
}

TEST(WriteKill, KilledAtRandomMomentsOfSavesOverAndOver) {
    if (const char* job = std::getenv(LoopJob); job && *job) SaveOverAndOver(job);
    testsupport::ScratchDir scratch("zuv-kills");
    const fs::path target = scratch.path() / "K0420405.XML";
    WriteBytes(target, OldBytes);
    // A hidden file with an ACL of its own, not the folder's: the user and the system may do anything,
    // the machine's other users only read it.
    ASSERT_TRUE(::SetFileAttributesW(target.c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE));
    const std::string user = testsupport::CurrentUserSid();
    ASSERT_FALSE(user.empty());
    ASSERT_TRUE(testsupport::SetAcl(target, "D:P(A;;FA;;;" + user + ")(A;;FA;;;SY)(A;;FR;;;BU)"));
    const std::string kept = testsupport::AttributesAndAcl(target);
    ASSERT_EQ(kept.find('?'), std::string::npos) << kept;

    const std::string event = "zuv-kills-" + std::to_string(::GetCurrentProcessId());
    const HANDLE started = ::CreateEventA(nullptr, TRUE, FALSE, event.c_str());
    ASSERT_NE(started, nullptr);
    ::_putenv_s(LoopJob, (event + "|" + Utf8(target)).c_str());
    // One save's time, measured here: the kills fall within the first few saves of each child.
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < 10; ++i)
        platform::WriteFileAtomically(Utf8(target), i % 2 ? Second : First);
    const auto save = (std::chrono::steady_clock::now() - t0) / 10;
    platform::WriteFileAtomically(Utf8(target), OldBytes);

    constexpr int Kills = 300;
    std::mt19937 random(20261215);
    int old = 0, first = 0, second = 0, interrupted = 0;
    for (int i = 0; i < Kills; ++i) {
        ::ResetEvent(started);
        // Output files of their own: a killed child's handles may close a moment after it has ended.
        const fs::path io = scratch.path() / ("io-" + std::to_string(i));
        fs::create_directory(io);
        const testsupport::CliProcess child =
            testsupport::SpawnCli(platform::ExecutableFolder() + "zuv_tests_reliability.exe",
                                  {"--gtest_filter=WriteKill.KilledAtRandomMomentsOfSavesOverAndOver"},
                                  io / "stdout", io / "stderr");
        ASSERT_NE(child, 0u) << "kill " << i << ": the child could not be started, error "
                             << ::GetLastError();
        // From the end of the child's first save, a moment within its next three saves.
        const bool running = ::WaitForSingleObject(started, 60000) == WAIT_OBJECT_0;
        const auto at = std::chrono::steady_clock::now() +
                        std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                            save * std::uniform_real_distribution<double>(0.0, 3.0)(random));
        while (std::chrono::steady_clock::now() < at) {
        }
        testsupport::KillCli(child, 137);
        EXPECT_EQ(testsupport::WaitCli(child), 137);
        ASSERT_TRUE(running) << "the child saved nothing: " << ReadBytes(io / "stderr");

        const std::string now = ReadBytes(target);
        if (now == OldBytes)
            ++old;
        else if (now == First)
            ++first;
        else if (now == Second)
            ++second;
        else
            ADD_FAILURE() << "kill " << i << " left " << now.size() << " bytes that are neither version";
        EXPECT_EQ(testsupport::AttributesAndAcl(target), kept) << "kill " << i;
        interrupted += !Temporaries(scratch.path()).empty();
        platform::WriteFileAtomically(Utf8(target), OldBytes);
        EXPECT_EQ(Temporaries(scratch.path()), std::vector<std::string>{});
        EXPECT_EQ(testsupport::AttributesAndAcl(target), kept);
    }
    ::_putenv_s(LoopJob, "");
    ::CloseHandle(started);
    std::printf(
        "%d kills of saves over and over (one save %.1f ms): the old file %d times, the first version "
        "%d, the second %d, never anything else; %d left a temporary\n",
        Kills, std::chrono::duration<double, std::milli>(save).count(), old, first, second, interrupted);
    EXPECT_EQ(old + first + second, Kills);
}
#endif

} // namespace
