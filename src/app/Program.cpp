#include "app/Program.h"

#include <QApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <filesystem>
#include <memory>

#include "app/About.h"
#include "app/Info.h"
#include "app/Main.h"
#include "app/Print.h"
#include "editor/Orvos.h"
#include "gui/Font.h"
#include "gui/QtDialogs.h"
#include "model/Utils.h"
#include "platform/RegionalSettings.h"

StartArguments ParseStartArguments(const std::vector<std::string>& args) {
    StartArguments start;
    std::vector<std::string> files;
    bool options = true;
    for (const std::string& a : args) {
        if (options && a == "--") {
            options = false;
        } else if (options && (a == "--help" || a == "-h")) {
            return {StartArguments::Action::Help, {}, {}};
        } else if (options && a == "--version") {
            return {StartArguments::Action::Version, {}, {}};
        } else if (options && a.size() > 1 && a[0] == '-') {
            if (start.Message.empty()) start.Message = "Ismeretlen kapcsoló: " + a;
        } else {
            files.push_back(a);
        }
    }
    if (start.Message.empty() && files.size() > 1) start.Message = "Legfeljebb egy fájlnév adható meg.";
    if (start.Message.empty() && files.size() == 1 && files[0].empty()) start.Message = "Üres fájlnév.";
    if (!start.Message.empty()) {
        start.Kind = StartArguments::Action::Usage;
        return start;
    }
    if (!files.empty()) start.File = files[0];
    return start;
}

std::string FullStartPath(const std::string& file) {
    // Through char8_t: the program's paths are UTF-8 on every system (a plain char path is the ANSI code
    // page on Windows).
    std::error_code ec;
    const std::filesystem::path full = std::filesystem::absolute(std::u8string(file.begin(), file.end()), ec);
    if (ec) return file;
    const std::u8string normal = full.lexically_normal().u8string();
    return std::string(normal.begin(), normal.end());
}

const char* StartHelpText() {
    return "Használat:\n"
           "  zuv [FÁJL]\n"
           "      elindítja a programot; a megadott FÁJL jelentést az indulás után betölti,\n"
           "      ahogy a betöltés gomb a kiválasztott fájlt\n"
           "  zuv --help       ez a leírás\n"
           "  zuv --version    a program verziója\n"
           "\n"
           "A FÁJL XML jelentésként olvasódik, ha a kiterjesztése .XML (kis- vagy nagybetűvel),\n"
           "minden más fájl korábbi formátumú szöveges jelentésként.\n"
           "Ugyanezt a munkát parancssorból, ablak nélkül a zuv-cli végzi (zuv-cli --help).\n";
}

bool AnswerInformationOptions(const StartArguments& start, std::FILE* out) {
    if (start.Kind == StartArguments::Action::Help) {
        std::fputs(StartHelpText(), out);
    } else if (start.Kind == StartArguments::Action::Version) {
        const std::string line = ProgramVersionText() + "\n";
        std::fputs(line.c_str(), out);
    } else {
        return false;
    }
    std::fflush(out);
    return true;
}

bool LoadToolkitTranslations(QCoreApplication& app) {
    static bool loaded = false;
    if (loaded) return true;
    auto* translator = new QTranslator(&app);
    // An installed program keeps its copy in <prefix>/share/zuv/translations beside <prefix>/bin.
    const QString ownCopy =
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../share/zuv/translations"));
    if (!translator->load(QStringLiteral("qtbase_hu"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)) &&
        !translator->load(QStringLiteral("qtbase_hu"), ownCopy)) {
        delete translator;
        return false;
    }
    app.installTranslator(translator);
    loaded = true;
    return true;
}

void SetUpToolkit(QApplication& app) {
    CurrentRegionalSettings() = RegionalSettings::FromUserLocale();
    QApplication::setApplicationName(QStringLiteral("ZUV"));
    QLocale::setDefault(QLocale(QLocale::Hungarian, QLocale::Hungary));
    LoadToolkitTranslations(app);

    // The face that comes with the program (on Windows) must be known before the family list is made.
    RegisterShippedFonts();
    QApplication::setFont(ProgramFont());
}

int RunProgram(QApplication& app, const std::string& file) {
    QtDialogs dialogs;
    dialogs.Install();

    const auto main = std::make_unique<TfrmMain>();
    const auto about = std::make_unique<TfrmAbout>();
    const auto print = std::make_unique<TfrmPrint>();
    const auto info = std::make_unique<TfrmInfo>();
    const auto orvos = std::make_unique<TfrmOrvos>();

    // The file manager passes full paths; a name typed in a terminal is taken from the current folder.
    if (!file.empty()) main->OpenAtStart(FullStartPath(file));
    main->show();
    main->activateWindow();
    return app.exec();
}
