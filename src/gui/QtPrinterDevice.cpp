/*
 * Carries a print job from the program's printer interface to a QPrinter through one QPainter, and
 * turns Qt fonts and print dialog settings into the program's own types. BeginDoc opens the
 * painter, drawing and NewPage need it active, and EndDoc or Abort closes the job. SetFont and
 * SetPen only record a choice; TextOut and DrawLine hand it to the painter when it differs from
 * what the painter holds. A job bound for a PDF file is painted into a temporary file, whose bytes
 * reach the asked-for name in EndDoc.
 */
#include "gui/QtPrinterDevice.h"

#include "gui/Font.h"
#include "platform/AtomicFile.h"
#include "platform/System.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPageRanges>
#include <QPrintEngine>
#include <QPrinter>
#include <QScreen>
#include <QTemporaryFile>

#include <algorithm>

namespace {

// The colour is packed as 0xRRGGBB: 0xFF8000 gives red 255, green 128 and blue 0. PrinterFontOf
// packs the same way, so the two must change together.
QColor ToQColor(platform::TColor c) {
    return QColor((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF);
}

Qt::PenStyle ToQtStyle(platform::TPenStyle style) {
    switch (style) {
    case platform::TPenStyle::psSolid:
        return Qt::SolidLine;
    case platform::TPenStyle::psDash:
        return Qt::DashLine;
    case platform::TPenStyle::psDot:
        return Qt::DotLine;
    }
    return Qt::SolidLine;
}

QString FromUtf8(const std::string& s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

} // namespace

// Selecting a default font here means fonts_ is never empty, so font_ is a valid index for
// TextWidth, TextHeight and TextOut even before the first SetFont.
QtPrinterDevice::QtPrinterDevice(QPrinter& printer) : printer_(printer) {
    SetFont(platform::PrinterFont{});
}

QtPrinterDevice::~QtPrinterDevice() {
    if (painter_.isActive()) Abort();
}

int QtPrinterDevice::DpiX() const {
    return printer_.logicalDpiX();
}
int QtPrinterDevice::DpiY() const {
    return printer_.logicalDpiY();
}
int QtPrinterDevice::OffsetX() const {
    return qRound(printer_.pageRect(QPrinter::DevicePixel).left());
}
int QtPrinterDevice::OffsetY() const {
    return qRound(printer_.pageRect(QPrinter::DevicePixel).top());
}
int QtPrinterDevice::PhysicalWidth() const {
    return qRound(printer_.paperRect(QPrinter::DevicePixel).width());
}
int QtPrinterDevice::PhysicalHeight() const {
    return qRound(printer_.paperRect(QPrinter::DevicePixel).height());
}
int QtPrinterDevice::PageWidth() const {
    return printer_.width();
}
int QtPrinterDevice::PageHeight() const {
    return printer_.height();
}

void QtPrinterDevice::BeginDoc() {
    if (painter_.isActive()) throw platform::PrinterError("A nyomtatás már folyamatban van.");
    if (printer_.outputFormat() == QPrinter::PdfFormat && !printer_.outputFileName().isEmpty()) {
        target_ = printer_.outputFileName();
        QTemporaryFile temp(QFileInfo(target_).absolutePath() + "/.zuv-XXXXXX.pdf");
        // The file must outlive this block, as the painter writes to it by name later.
        temp.setAutoRemove(false);
        if (!temp.open()) {
            const std::string message = "Nem hozható létre a fájl: " + target_.toStdString() + ": " +
                                        temp.errorString().toStdString();
            target_.clear();
            throw platform::PrinterError(message);
        }
        temp_ = temp.fileName();
        printer_.setOutputFileName(temp_);
    }
    keepFreed_ = std::make_unique<platform::KeepFreedMemory>();
    if (!painter_.begin(&printer_)) {
        EndJob();
        throw platform::PrinterError("A nyomtatás nem indítható el: a nyomtató nem érhető el.");
    }
    // A new painter: its font and pen are the default ones.
    painterFont_ = SIZE_MAX;
    painterPen_ = painter_.pen();
}

void QtPrinterDevice::NewPage() {
    if (!printer_.newPage()) throw platform::PrinterError("A nyomtató nem tudott új oldalt kezdeni.");
}

void QtPrinterDevice::EndDoc() {
    // Ending the painter makes Qt complete the output, so it precedes reading the temporary file.
    // Both names are copied because EndJob clears the members.
    const bool ended = painter_.end();
    const QString temp = temp_;
    const QString target = target_;
    EndJob();
    if (!ended) {
        if (!temp.isEmpty()) QFile::remove(temp);
        throw platform::PrinterError("A nyomtatás befejezése nem sikerült.");
    }
    if (temp.isEmpty()) return;
    // The finished PDF is saved as every other file of the program: atomically, with the mode a new file
    // of the user gets (or the replaced file's owner, mode and ACL), not the temporary's private mode.
    QFile pdf(temp);
    QByteArray bytes;
    if (pdf.open(QIODevice::ReadOnly)) bytes = pdf.readAll();
    const bool read = pdf.error() == QFileDevice::NoError;
    pdf.close();
    QFile::remove(temp);
    if (!read) throw platform::PrinterError("Nem írható fájl: " + target.toStdString());
    try {
        platform::WriteFileAtomically(target.toStdString(),
                                      std::string_view(bytes.constData(), bytes.size()));
    } catch (const platform::FileError& e) {
        throw platform::PrinterError(e.what());
    }
}

// The printer is aborted before the painter ends, since ending normally completes the job. The
// temporary file is removed once the painter has let go of it, and the target is not touched.
void QtPrinterDevice::Abort() {
    printer_.abort();
    if (painter_.isActive()) painter_.end();
    if (!temp_.isEmpty()) QFile::remove(temp_);
    EndJob();
}

// Gives the printer the caller's file name back, so a later BeginDoc takes the real target and not
// the old temporary name.
void QtPrinterDevice::EndJob() {
    if (!target_.isEmpty()) printer_.setOutputFileName(target_);
    target_.clear();
    temp_.clear();
    keepFreed_.reset();
}

// Fonts are looked up by the asked-for value and added only when new. Entries are never removed,
// so an index kept in font_ or painterFont_ stays good when the vector grows.
void QtPrinterDevice::SetFont(const platform::PrinterFont& font) {
    if (font_ < fonts_.size() && fonts_[font_].Asked == font) return;
    for (std::size_t i = 0; i < fonts_.size(); ++i)
        if (fonts_[i].Asked == font) {
            font_ = i;
            return;
        }
    // The name is a family list, separated by commas, taken in order; a face that stands for Arial brings
    // the faces with its metrics along.
    QStringList families;
    for (const QString& family : FromUtf8(font.Name).split(QLatin1Char(','), Qt::SkipEmptyParts))
        if (!family.trimmed().isEmpty()) families << family.trimmed();
    QFont qfont;
    qfont.setFamilies(WithMetricCompatibleFaces(families));
    qfont.setStyleHint(QFont::SansSerif);
    qfont.setPointSizeF(font.Size > 0 ? font.Size : 1);
    // Metrics are taken against the printer, so widths and heights come in its pixels and not the
    // screen's.
    fonts_.push_back({font, qfont, QFontMetrics(qfont, &printer_), ToQColor(font.Color)});
    font_ = fonts_.size() - 1;
}

void QtPrinterDevice::SetPen(const platform::PrinterPen& pen) {
    pen_ = QPen(ToQColor(pen.Color), pen.Width, ToQtStyle(pen.Style));
}

int QtPrinterDevice::TextWidth(const std::string& text) {
    return fonts_[font_].Metrics.horizontalAdvance(FromUtf8(text));
}

// The height is the font's ascent plus descent, so an empty string is as high as any other text.
int QtPrinterDevice::TextHeight(const std::string&) {
    return fonts_[font_].Metrics.height();
}

void QtPrinterDevice::TextOut(int x, int y, const std::string& text) {
    const ResolvedFont& font = fonts_[font_];
    PaintWithFont(font_);
    // Text takes its colour from the pen, so the line pen is displaced here and DrawLine puts it
    // back.
    PaintWith(QPen(font.Color));
    // Qt writes at the baseline; the canvas takes the top of the character cell.
    painter_.drawText(QPoint(x, y + font.Metrics.ascent()), FromUtf8(text));
}

void QtPrinterDevice::DrawLine(int x1, int y1, int x2, int y2) {
    PaintWith(pen_);
    painter_.drawLine(x1, y1, x2, y2);
}

void QtPrinterDevice::PaintWithFont(std::size_t font) {
    if (painterFont_ == font) return;
    painter_.setFont(fonts_[font].Font);
    painterFont_ = font;
}

void QtPrinterDevice::PaintWith(const QPen& pen) {
    if (painterPen_ == pen) return;
    painter_.setPen(pen);
    painterPen_ = pen;
}

platform::PrinterFont PrinterFontOf(const QFont& font, QColor color) {
    double points = font.pointSizeF();
    if (points <= 0) {
        const QScreen* screen = QGuiApplication::primaryScreen();
        const double dpi = screen != nullptr ? screen->logicalDotsPerInchY() : 96.0;
        // A font of 16 pixels at 96 dots per inch is 16 * 72 / 96 = 12 points.
        points = font.pixelSize() * 72.0 / dpi;
    }
    const QRgb rgb = color.rgb();
    const QStringList families = font.families().isEmpty() ? QStringList{font.family()} : font.families();
    return {families.join(QLatin1Char(',')).toStdString(), points,
            static_cast<platform::TColor>((qRed(rgb) << 16) | (qGreen(rgb) << 8) | qBlue(rgb))};
}

TPageSelection PageSelectionOf(const QPrinter& printer) {
    TPageSelection selection;
    // Given a list of pages in Qt's dialog, a CUPS printer picks them out of the whole job itself (the
    // print engine's CUPS options, name and value in turn, carry "page-ranges").
    const QPrintEngine::PrintEnginePropertyKey cupsOptions = QPrintEngine::PrintEnginePropertyKey(0xfe00);
    const QStringList cups = printer.printEngine()->property(cupsOptions).toStringList();
    bool serverSelects = false;
    for (qsizetype i = 0; i + 1 < cups.size(); i += 2)
        serverSelects = serverSelects || cups[i] == QLatin1String("page-ranges");
    // When the server picks the pages, Ranges stays empty, or the choice would apply twice: of
    // pages 3 to 5 the program would send three pages, and the server would then take only the
    // third of them.
    if (printer.printRange() == QPrinter::PageRange && !serverSelects) {
        for (const QPageRanges::Range& range : printer.pageRanges().toRangeList())
            selection.Ranges.push_back({range.from, range.to});
        // Without a range list, a last page below the first is raised to it: 3 and 0 give 3 to 3.
        if (selection.Ranges.empty() && printer.fromPage() > 0)
            selection.Ranges.push_back({printer.fromPage(), std::max(printer.fromPage(), printer.toPage())});
    }
    if (!printer.supportsMultipleCopies()) {
        selection.Copies = std::max(1, printer.copyCount());
        selection.Collate = printer.collateCopies();
    }
    selection.LastPageFirst = printer.pageOrder() == QPrinter::LastPageFirst;
    return selection;
}
