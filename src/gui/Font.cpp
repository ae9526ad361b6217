#include "gui/Font.h"

#include <QFontInfo>

namespace {
const QStringList ArialFaces = {QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"),
                                QStringLiteral("Nimbus Sans"), QStringLiteral("Nimbus Sans L")};
} // namespace

QStringList ProgramFontFamilies() {
    QStringList families = {QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif"),
                            QStringLiteral("Arial")};
    families << ArialFaces << QStringLiteral("sans-serif");
    return families;
}

QFont ProgramFont() {
    QFont font;
    font.setFamilies(ProgramFontFamilies());
    font.setStyleHint(QFont::SansSerif);
    font.setPointSize(ProgramFontPoints);
    return font;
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
