#include "gui/Font.h"

#include <QCoreApplication>
#include <QDir>
#include <QFontDatabase>
#include <QFontInfo>

namespace {
const QStringList ArialFaces = {QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"),
                                QStringLiteral("Nimbus Sans"), QStringLiteral("Nimbus Sans L")};

// The faces of the list in their order of preference, before the generic family.
QStringList PreferredFaces() {
#ifdef Q_OS_WIN
    // "Microsoft Sans Serif" is the scalable face of the design metrics on every Windows; "MS Sans Serif"
    // is a bitmap face there, kept only should a scalable one of that name be installed.
    QStringList faces = {QStringLiteral("Microsoft Sans Serif"), QStringLiteral("MS Sans Serif"),
                         QStringLiteral("Arial")};
    faces << ArialFaces;
    faces.removeAll(QLatin1String(ShippedFamily));
    return faces;
#else
    QStringList faces = {QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif"),
                         QStringLiteral("Arial")};
    return faces << ArialFaces;
#endif
}
} // namespace

QStringList ProgramFontFamilies() {
    QStringList families;
#ifdef Q_OS_WIN
    // A bitmap face comes in a few pixel sizes only: at 125-200 % display scaling its text would be
    // drawn too small or stretched. A face that is not installed is not scalable either.
    for (const QString& face : PreferredFaces())
        if (QFontDatabase::isSmoothlyScalable(face)) families << face;
    families << QLatin1String(ShippedFamily);
#else
    families = PreferredFaces();
#endif
    families << QStringLiteral("sans-serif");
    return families;
}

QFont ProgramFont() {
    QFont font;
    font.setFamilies(ProgramFontFamilies());
    font.setStyleHint(QFont::SansSerif);
    font.setPointSize(ProgramFontPoints);
    return font;
}

QStringList RegisterShippedFonts(const QString& folder) {
    static QStringList registeredFiles;
    const QDir dir(
        folder.isEmpty()
            ? QDir(QCoreApplication::applicationDirPath()).filePath(QLatin1String(ShippedFontFolder))
            : folder);
    QStringList families;
    for (const QString& name :
         dir.entryList({QStringLiteral("*.ttf"), QStringLiteral("*.otf")}, QDir::Files, QDir::Name)) {
        const QString file = dir.absoluteFilePath(name);
        if (registeredFiles.contains(file)) continue;
        const int id = QFontDatabase::addApplicationFont(file);
        if (id < 0) continue; // not a font Qt can read: the list's other faces stand in
        registeredFiles << file;
        families << QFontDatabase::applicationFontFamilies(id);
    }
    return families;
}

QStringList WithMetricCompatibleFaces(const QStringList& families) {
    QStringList result;
    for (const QString& family : families) {
        if (!result.contains(family, Qt::CaseInsensitive)) result << family;
        if (family.compare(QLatin1String("Arial"), Qt::CaseInsensitive) == 0 ||
            family.compare(QLatin1String("Helvetica"), Qt::CaseInsensitive) == 0)
            for (const QString& face : ArialFaces)
                if (!result.contains(face, Qt::CaseInsensitive)) result << face;
    }
    return result;
}

QString ResolvedFamily(const QFont& font) {
    return QFontInfo(font).family();
}
