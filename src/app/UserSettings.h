// What the program remembers for its user between runs, and nothing else: the folder of the last report
// loaded or saved, the last reports, and the main window's size and place. In the user's own settings file
// (an INI file in the platform's usual place for it, Qt's QSettings: ~/.config/ZUV/zuv.ini, or
// %APPDATA%\ZUV\zuv.ini on Windows, so nothing goes into the registry).
#pragma once

#include <QByteArray>
#include <QSettings>
#include <QString>

#include <string>
#include <vector>

class TUserSettings {
public:
    // How many reports the list keeps.
    static constexpr int RecentCount = 8;

    // The user's settings file (the platform's usual place).
    TUserSettings();
    // A settings file of its own (tests).
    explicit TUserSettings(const QString& file);

    // The folder of the last report loaded or saved (ends with its separator), or empty.
    std::string LastFolder() const;
    // The last reports loaded or saved, the newest first, each once.
    std::vector<std::string> RecentReports() const;
    // A report loaded or saved: it goes to the top of the list, its folder is the last folder.
    void ReportUsed(const std::string& path);
    // A report that could not be read any more: out of the list.
    void ForgetReport(const std::string& path);

    QByteArray MainWindowGeometry() const;
    void SetMainWindowGeometry(const QByteArray& geometry);

    QString FileName() const { return settings_.fileName(); }

private:
    QSettings settings_;
};
