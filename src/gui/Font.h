// The program's one font: a family list at 8 points for every window and for printing. The list starts
// with the faces of "MS Sans Serif"'s width, then faces with Arial's metrics, then the generic sans-serif,
// so that the first one installed is taken; the size is in points, so the desktop's font resolution
// applies. On Windows only smoothly scalable faces are listed (Windows' own "MS Sans Serif" is a bitmap
// face that cannot follow the display's scaling), "Microsoft Sans Serif" first, and the Liberation Sans
// that comes with the program last before the generic family.
#pragma once

#include <QFont>
#include <QStringList>

inline constexpr int ProgramFontPoints = 8;

// The font files that come with the program: the fonts folder beside it.
inline constexpr char ShippedFontFolder[] = "fonts";
// The family of the face that comes with the program (on Windows), the last resort before the generic one.
inline constexpr char ShippedFamily[] = "Liberation Sans";

QStringList ProgramFontFamilies();
QFont ProgramFont();

// Registers the font files of the program's fonts folder (`folder`, by default the one beside the
// program) with the application; their families. Nothing where there is no such folder (on Linux the
// system's packages bring the faces). Needs the application object; a second call adds nothing.
QStringList RegisterShippedFonts(const QString& folder = QString());

// The family list to ask for a face by name: a face that stands for Arial ("Arial", "Helvetica") is
// followed by the faces that have its metrics, so that the request never falls to a wider face.
QStringList WithMetricCompatibleFaces(const QStringList& families);

// The face the font resolves to on this system, for example "Liberation Sans".
QString ResolvedFamily(const QFont& font);
