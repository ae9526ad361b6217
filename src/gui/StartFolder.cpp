#include "gui/StartFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "model/Utils.h"

std::string DialogStartFolder() {
    return DialogStartFolder(ProgramFolder());
}

// Paths are UTF-8 in the program on every system.
std::string DialogStartFolder(const std::string& programFolder) {
    const QFileInfo program(QString::fromStdString(programFolder));
    if (program.isDir() && program.isWritable()) return programFolder;
    // The documents folder as the desktop names it (XDG user dirs), which need not exist.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) folder = QDir::homePath();
    std::string result = QDir::cleanPath(folder).toStdString();
    if (result.empty() || result.back() != '/') result += '/';
    return result;
}

std::string DialogStartFolderFrom(const std::string& remembered) {
    if (!remembered.empty()) {
        const QFileInfo folder(QString::fromStdString(remembered));
        if (folder.isDir() && folder.isWritable()) {
            std::string result = remembered;
            if (result.back() != '/' && result.back() != '\\') result += '/';
            return result;
        }
    }
    return DialogStartFolder();
}
