#include "app/Program.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <memory>

#include "app/About.h"
#include "app/Info.h"
#include "app/Main.h"
#include "gui/Font.h"
#include "gui/QtDialogs.h"
#include "editor/Orvos.h"
#include "app/Print.h"
#include "platform/RegionalSettings.h"

bool LoadToolkitTranslations(QCoreApplication& app) {
    static bool loaded = false;
    if (loaded) return true;
    auto* translator = new QTranslator(&app);
    if (!translator->load(QStringLiteral("qtbase_hu"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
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

    QApplication::setFont(ProgramFont());
}

int RunProgram(QApplication& app) {
    QtDialogs dialogs;
    dialogs.Install();

    const auto main = std::make_unique<TfrmMain>();
    const auto about = std::make_unique<TfrmAbout>();
    const auto print = std::make_unique<TfrmPrint>();
    const auto info = std::make_unique<TfrmInfo>();
    const auto orvos = std::make_unique<TfrmOrvos>();

    main->show();
    main->activateWindow();
    return app.exec();
}
