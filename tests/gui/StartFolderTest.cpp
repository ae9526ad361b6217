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
#include <optional>
#include <string>

#include "gui/StartFolder.h"
#include "model/Utils.h"
#include "support/Files.h"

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
    static std::string Slashed(const fs::path& p) { return p.string() + "/"; }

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
// Windows names the documents folder itself (its known folder), not through the desktop's user-dirs.
TEST_F(StartFolder, AnInstalledProgramStartsInTheDocumentsFolder) {
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString expected = QFileInfo(documents).isDir() ? documents : QDir::homePath();
    EXPECT_EQ(DialogStartFolder(Slashed(scratch.path() / "missing")),
              QDir::cleanPath(expected).toStdString() + "/");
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
