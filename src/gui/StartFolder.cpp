#include "gui/StartFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

#include "gui/QtConvert.h"
#include "model/Utils.h"
#include "platform/FileParts.h"
#include "platform/System.h"

using qtconv::Q;
using qtconv::S;

namespace {

// True when the folder is, or lies in, one where installed programs live.
bool InInstalledProgramsFolder(const QString& folder) {
    const QString path = QDir::cleanPath(QDir::fromNativeSeparators(folder)) + QLatin1Char('/');
    for (const std::string& programs : platform::InstalledProgramsFolders()) {
        const QString root = QDir::cleanPath(QDir::fromNativeSeparators(Q(programs))) + QLatin1Char('/');
        if (path.startsWith(root, Qt::CaseInsensitive)) return true;
    }
    return false;
}

std::string WithSeparator(const QString& folder) {
    std::string result = S(QDir::toNativeSeparators(QDir::cleanPath(folder)));
    const char separator = QDir::separator().toLatin1();
    if (result.empty() || result.back() != separator) result += separator;
    return result;
}

} // namespace

bool UserCanWriteInto(const std::string& folder) {
    const QFileInfo info(Q(folder));
    if (!info.isDir()) return false;
#ifdef _WIN32
    // Windows' own answer: QFileInfo looks only at the read-only attribute, which on a folder does not
    // keep anyone from writing into it, while the folder's access rights (Program Files) do.
    QTemporaryFile probe(info.absoluteFilePath() + QLatin1Char('/') +
                         QLatin1String(platform::atomic::TempPrefix) + QStringLiteral("XXXXXX") +
                         QLatin1String(platform::atomic::TempSuffix));
    return probe.open();
#else
    return info.isWritable();
#endif
}

std::string DialogStartFolder() {
    return DialogStartFolder(ProgramFolder());
}

// Paths are UTF-8 in the program on every system.
std::string DialogStartFolder(const std::string& programFolder) {
    if (UserCanWriteInto(programFolder) && !InInstalledProgramsFolder(Q(programFolder))) return programFolder;
    // The documents folder as the desktop names it (Windows: its known folder; elsewhere XDG user dirs),
    // which need not exist.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) folder = QDir::homePath();
    return WithSeparator(folder);
}

std::string DialogStartFolderFrom(const std::string& remembered) {
    // The folder of a report read from an installed program's own files (its sample reports) never counts.
    if (!remembered.empty() && UserCanWriteInto(remembered) && !InInstalledProgramsFolder(Q(remembered)))
        return WithSeparator(Q(remembered));
    return DialogStartFolder();
}
