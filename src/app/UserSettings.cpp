/*
 * Keeps the user's few remembered values in one QSettings INI file, read afresh at each call with
 * no copy held here. Each change is followed by sync, so it reaches the file at once instead of
 * waiting for the event loop or a normal exit.
 */
#include "app/UserSettings.h"

#include <QStringList>

#include <algorithm>

#include "app/OpenReport.h"
#include "gui/QtConvert.h"

namespace {

const QString LastFolderKey = QStringLiteral("fajlok/utolso_mappa");
const QString RecentKey = QStringLiteral("fajlok/legutobbiak");
const QString GeometryKey = QStringLiteral("foablak/helyzet");

} // namespace

TUserSettings::TUserSettings()
    : settings_(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("ZUV"), QStringLiteral("zuv")) {}

TUserSettings::TUserSettings(const QString& file) : settings_(file, QSettings::IniFormat) {}

std::string TUserSettings::LastFolder() const {
    return qtconv::S(settings_.value(LastFolderKey).toString());
}

std::vector<std::string> TUserSettings::RecentReports() const {
    std::vector<std::string> reports;
    // A missing key gives an empty list. The file can be edited by hand, so empty entries and
    // those beyond RecentCount are dropped on reading too.
    for (const QString& path : settings_.value(RecentKey).toStringList())
        if (!path.isEmpty() && static_cast<int>(reports.size()) < RecentCount)
            reports.push_back(qtconv::S(path));
    return reports;
}

void TUserSettings::ReportUsed(const std::string& path) {
    if (path.empty()) return;
    QStringList reports = settings_.value(RecentKey).toStringList();
    // Removing before prepending keeps each path once: with A, B, C stored, using C gives C, A, B.
    // Paths are compared as exact text.
    reports.removeAll(qtconv::Q(path));
    reports.prepend(qtconv::Q(path));
    while (reports.size() > RecentCount)
        reports.removeLast();
    settings_.setValue(RecentKey, reports);
    settings_.setValue(LastFolderKey, qtconv::Q(reportfile::FolderOf(path)));
    settings_.sync();
}

void TUserSettings::ForgetReport(const std::string& path) {
    QStringList reports = settings_.value(RecentKey).toStringList();
    // Nothing is written when the path was not listed; the last folder stays as it is either way.
    if (reports.removeAll(qtconv::Q(path)) == 0) return;
    settings_.setValue(RecentKey, reports);
    settings_.sync();
}

QByteArray TUserSettings::MainWindowGeometry() const {
    return settings_.value(GeometryKey).toByteArray();
}

void TUserSettings::SetMainWindowGeometry(const QByteArray& geometry) {
    settings_.setValue(GeometryKey, geometry);
    settings_.sync();
}
