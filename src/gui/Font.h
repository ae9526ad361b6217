// The program's one font: a family list at 8 points for every window and for printing. The list starts
// with the faces of "MS Sans Serif"'s width, then faces with Arial's metrics, then the generic sans-serif,
// so that the first one installed is taken; the size is in points, so the desktop's font resolution
// applies.
#pragma once

#include <QFont>
#include <QStringList>

inline constexpr int ProgramFontPoints = 8;

QStringList ProgramFontFamilies();
QFont ProgramFont();

// The family list to ask for a face by name: a face that stands for Arial ("Arial", "Helvetica") is
// followed by the faces that have its metrics, so that the request never falls to a wider face.
QStringList WithMetricCompatibleFaces(const QStringList& families);

// The face the font resolves to on this system, for example "Liberation Sans".
QString ResolvedFamily(const QFont& font);
