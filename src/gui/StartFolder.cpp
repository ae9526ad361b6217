#include "gui/StartFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include "model/Utils.h"

std::string DialogStartFolder() {
    return DialogStartFolder(ProgramFolder());
}

std::string DialogStartFolder(const std::string& programFolder) {
    const QFileInfo program(QFile::decodeName(programFolder.c_str()));
    if (program.isDir() && program.isWritable()) return programFolder;
    // The documents folder as the desktop names it (XDG user dirs), which need not exist.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) folder = QDir::homePath();
    std::string result = QFile::encodeName(QDir::cleanPath(folder)).toStdString();
    if (result.empty() || result.back() != '/') result += '/';
    return result;
}
