#include "app/Program.h"

#include <QApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QSettings>
#include <QTranslator>

#include <filesystem>
#include <memory>

#include "app/About.h"
#include "app/Info.h"
#include "app/Main.h"
#include "app/OpenReport.h"
#include "app/Print.h"
#include "app/Recovery.h"
#include "app/UserSettings.h"
#include "editor/doctor/Orvos.h"
#include "gui/Accessibility.h"
#include "gui/Font.h"
#include "gui/Help.h"
#include "gui/QtDialogs.h"
#include "model/Utils.h"
#include "platform/LeakChecked.h"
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
#ifdef _WIN32
    // Windows itself takes "." and ".." by the text of the path.
    const std::filesystem::path resolved = full.lexically_normal();
#else
    // The folder as the kernel finds it: "L/../K.XML" with L a symbolic link is the K.XML beside L's
    // target, as zuv-cli opens it. The file's own name stays (a link there is the file the user named).
    const std::filesystem::path name = full.filename();
    std::filesystem::path resolved;
    if (name.empty() || name == "." || name == "..")
        resolved = std::filesystem::weakly_canonical(full, ec);
    else
        resolved = std::filesystem::weakly_canonical(full.parent_path(), ec) / name;
    if (ec) resolved = full;
#endif
    const std::u8string text = resolved.u8string();
    return std::string(text.begin(), text.end());
}

const char* StartHelpText() {
    return "Használat:\n"
           "  zuv [FÁJL]\n"
           "      elindítja a programot; a megadott FÁJL jelentést az indulás után betölti,\n"
           "      ahogy a betöltés gomb a kiválasztott fájlt\n"
           "  zuv --help       ez a leírás\n"
           "  zuv --version    a program verziója\n"
           "\n"
           "A FÁJL a tartalma szerint olvasódik: XML jelentés, ha a neve .XML-re végződik\n"
           "(kis- vagy nagybetűvel), vagy ha az első nem üres karaktere (egy esetleges\n"
           "bájtsorrend-jel után) \"<\"; minden más fájl korábbi formátumú szöveges jelentés.\n"
           "Ugyanezt a munkát parancssorból, ablak nélkül a zuv-cli végzi (zuv-cli --help).\n"
           "\n"
           "F1 minden ablakban: a felhasználói kézikönyv, annál az ablaknál, amelyikben megnyomta.\n"
           "Billentyűk a főablakban:\n"
           "  Ctrl+N új állomány, Ctrl+O betöltés, Ctrl+Shift+O a legutóbbi jelentések,\n"
           "  Ctrl+S mentés, Ctrl+Shift+S mentés más néven,\n"
           "  F9 ellenőrzés, Shift+F9 hibalista, Ctrl+P nyomtatás, Insert új orvos,\n"
           "  Ctrl+M következő hónap, Ctrl+D változások az előző havi jelentéshez képest,\n"
           "  Ctrl+Z visszavonás, Ctrl+Y vagy Ctrl+Shift+Z újra,\n"
           "  Ctrl+F keresés (a keresőmezőben Esc törli a szöveget, Le vagy Enter a lista első\n"
           "  látható sorára lép);\n"
           "  az orvosok listájában Enter módosítás, Delete törlés (kérdés után); a begépelt\n"
           "  karakterek az aktuális oszlopban (kód vagy név) a velük kezdődő sorra ugranak;\n"
           "  betöltés, import és új állomány után a lista első sora kapja a fókuszt;\n"
           "  Enter vagy szóköz a kijelölt gombon megnyomja a gombot.\n"
           "Billentyűk az orvos ablakában:\n"
           "  Tab és Shift+Tab a képernyő sorrendjében járja be a mezőket és a csoportok fejléceit\n"
           "  (név, kód, majd soronként balról jobbra, végül OK és Mégsem);\n"
           "  Enter: OK (az ellenőrzéssel), a Mégsem gombon Mégsem; Esc: Mégsem (ha valami\n"
           "  megváltozott, előbb megkérdezi, elveti-e a módosításokat);\n"
           "  egy sor mezőjében Insert új elemet ad a sor csoportjához, Ctrl+Insert az alatta lévő\n"
           "  csoporthoz, Ctrl+Delete törli a sort (kérdés után);\n"
           "  csoport fejlécén szóköz vagy Enter kinyitja vagy becsukja, + kinyitja, - becsukja,\n"
           "  Insert új elemet ad hozzá;\n"
           "  dátummezőben a dátum úgy gépelhető, ahogy írjuk (2011.09.01.), a pont a mező\n"
           "  következő részére lép, a beillesztett dátum egészben kerül be.\n"
           "A következő hónap kérdésében: Enter Igen, Esc Nem, Tab a kikerülő tételek listájára\n"
           "  lép (olvasható, másolható).\n";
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
    // Per-user settings, where the program keeps any, go to a file in the user's folder (Windows: under
    // %APPDATA%), never into the registry.
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QLocale::setDefault(QLocale(QLocale::Hungarian, QLocale::Hungary));
    LoadToolkitTranslations(app);

    // The face that comes with the program (on Windows) must be known before the family list is made.
    RegisterShippedFonts();
    QApplication::setFont(ProgramFont());
    InstallAccessibleInterfaces();
}

int RunProgram(QApplication& app, const std::string& file) {
    QtDialogs dialogs;
    dialogs.Install();
    return RunWindows(app, file);
}

int RunWindows(QApplication& app, const std::string& file) {
    // Outlives the windows: after a normal close its last removal is done before the program ends.
    TRecovery recovery(TRecovery::DefaultFolder());
    TUserSettings settings;
    const auto main = std::make_unique<TfrmMain>();
    const auto about = std::make_unique<TfrmAbout>();
    const auto print = std::make_unique<TfrmPrint>();
    const auto info = std::make_unique<TfrmInfo>();
    const auto orvos = std::make_unique<TfrmOrvos>();
    // The user guide, which F1 opens in every window (made once, shown on demand).
    const auto help = std::make_unique<TfrmHelp>();
    SetHelpWindow(help.get());

    main->SetWindows({about.get(), print.get(), info.get(), orvos.get()});
    // The file manager passes full paths; a name typed in a terminal is taken from the current folder.
    main->SetRecovery(&recovery);
    main->SetSettings(&settings);
    if (!file.empty()) main->OpenAtStart(FullStartPath(file));
    main->show();
    main->activateWindow();
    const int result = app.exec();
    SetHelpWindow(nullptr);
#if !ZUV_LEAK_CHECKED
    // The report is memory only, which the system takes back with the process at once: freeing its
    // hundreds of thousands of records one by one would only keep the closing program on the screen.
    // (Built with a leak checker, the program frees everything, so that the checker sees every leak.)
    static_cast<void>(main->TakeOpenReport().release());
#endif
    return result;
}
