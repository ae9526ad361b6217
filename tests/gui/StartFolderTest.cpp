// Where the file dialogs start: the program's own folder while the user can write into it, as when it
// runs from its build folder; the user's documents folder (as the desktop's user-dirs name it) for an
// installed program, or the home folder when there is no documents folder.
#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "gui/StartFolder.h"
#include "model/Utils.h"
#include "platform/System.h"
#include "support/Files.h"
#ifdef _WIN32
#include "support/FileSecurity.h"
#endif

namespace fs = std::filesystem;

namespace {

// Sets an environment variable for the life of the object.
class EnvironmentValue {
public:
    EnvironmentValue(const char* name, const std::string& value) : name_(name) {
        if (qEnvironmentVariableIsSet(name)) old_ = qgetenv(name).toStdString();
        qputenv(name, QByteArray::fromStdString(value));
    }
    ~EnvironmentValue() {
        if (old_)
            qputenv(name_, QByteArray::fromStdString(*old_));
        else
            qunsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

class StartFolder : public ::testing::Test {
protected:
    StartFolder() {
        fs::create_directories(home / ".config");
        testsupport::WriteBytes(
            home / ".config/user-dirs.dirs",
            "# written by xdg-user-dirs-update\nXDG_DOCUMENTS_DIR=\"$HOME/Dokumentumok\"\n");
    }
    // The folder as the program holds it: UTF-8, ending with the system's separator.
    static std::string Slashed(const fs::path& p) {
        const std::u8string name = p.u8string();
#ifdef _WIN32
        return std::string(name.begin(), name.end()) + "\\";
#else
        return std::string(name.begin(), name.end()) + "/";
#endif
    }

    testsupport::ScratchDir scratch{"zuv-startfolder"};
    fs::path home = scratch.path() / "home";
    EnvironmentValue homeVar{"HOME", home.string()};
    EnvironmentValue configVar{"XDG_CONFIG_HOME", (home / ".config").string()};
};

TEST_F(StartFolder, AWritableProgramFolderIsKept) {
    const fs::path program = scratch.path() / "build";
    fs::create_directories(program);
    EXPECT_EQ(DialogStartFolder(Slashed(program)), Slashed(program));
    // The program under test runs from its build folder: there the dialogs start as the Parts say.
    EXPECT_EQ(DialogStartFolder(), ProgramFolder());
}

#ifdef _WIN32
// The documents folder as Windows names it (its known folder), as the dialogs show it.
std::string Documents() {
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString folder = QFileInfo(documents).isDir() ? documents : QDir::homePath();
    return QDir::toNativeSeparators(QDir::cleanPath(folder)).toStdString() + "\\";
}

TEST_F(StartFolder, AnInstalledProgramStartsInTheDocumentsFolder) {
    EXPECT_EQ(DialogStartFolder(Slashed(scratch.path() / "missing")), Documents());
    // Where installed programs live the program's folder never counts, whether or not the user may write
    // there (Wine lets anyone write into Program Files; Windows does not). A per-user installation's
    // folder is the user's own and writable, and does not count either.
    const std::vector<std::string> programs = platform::InstalledProgramsFolders();
    ASSERT_FALSE(programs.empty());
    for (const std::string& root : programs) {
        const fs::path folder = fs::path(std::u8string(root.begin(), root.end())) / "ZUV-startfolder-test";
        std::error_code ec;
        fs::create_directories(folder, ec);
        const std::u8string name = folder.u8string();
        const std::string program(name.begin(), name.end());
        if (!ec) {
            EXPECT_EQ(DialogStartFolder(program + "\\"), Documents()) << program;
        }
        EXPECT_EQ(DialogStartFolder(root), Documents()) << root;
        fs::remove_all(folder, ec);
    }
}

TEST_F(StartFolder, WindowsJudgesByTheFoldersAccessRights) {
    const fs::path folder = scratch.path() / "mappa";
    fs::create_directories(folder);
    const std::string program = Slashed(folder);
    // The read-only attribute does not keep anyone from writing into a folder.
    ASSERT_TRUE(::SetFileAttributesW(folder.c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_TRUE(UserCanWriteInto(program));
    EXPECT_EQ(DialogStartFolder(program), program);
    ::SetFileAttributesW(folder.c_str(), FILE_ATTRIBUTE_NORMAL);
    // A folder the user may only read (where the system enforces it; Wine does not).
    ASSERT_TRUE(testsupport::SetAcl(folder, "D:P(A;OICI;FRFX;;;" + testsupport::CurrentUserSid() + ")"));
    const bool denied = !std::ofstream(folder / "probe.txt");
    EXPECT_EQ(UserCanWriteInto(program), !denied);
    if (denied) {
        EXPECT_EQ(DialogStartFolder(program), Documents());
    }
    testsupport::SetAcl(folder, "D:P(A;OICI;FA;;;" + testsupport::CurrentUserSid() + ")");
    fs::remove(folder / "probe.txt");
    // The question leaves nothing behind.
    EXPECT_TRUE(fs::is_empty(folder));
}
#else
TEST_F(StartFolder, AnInstalledProgramStartsInTheDocumentsFolder) {
    fs::create_directories(home / "Dokumentumok");
    const fs::path readOnly = scratch.path() / "usr-bin";
    fs::create_directories(readOnly);
    ::chmod(readOnly.c_str(), 0555);
    if (::access(readOnly.c_str(), W_OK) != 0) { // root may write anywhere
        EXPECT_EQ(DialogStartFolder(Slashed(readOnly)), Slashed(home / "Dokumentumok"));
    }
    EXPECT_EQ(DialogStartFolder(Slashed(scratch.path() / "missing")), Slashed(home / "Dokumentumok"));
}

TEST_F(StartFolder, WithoutADocumentsFolderTheHomeFolder) {
    // user-dirs names a folder that does not exist (yet).
    EXPECT_EQ(DialogStartFolder(Slashed(scratch.path() / "missing")), Slashed(home));
    // No user-dirs at all: the default documents folder when it exists, otherwise home.
    fs::remove(home / ".config/user-dirs.dirs");
    EXPECT_EQ(DialogStartFolder(Slashed(scratch.path() / "missing")), Slashed(home));
    fs::create_directories(home / "Documents");
    EXPECT_EQ(DialogStartFolder(Slashed(scratch.path() / "missing")), Slashed(home / "Documents"));
}
#endif

} // namespace
