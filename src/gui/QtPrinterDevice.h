// The printer device over Qt: a QPrinter (a real printer or a PDF file) painted with a QPainter.
#pragma once

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPen>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

#include "listing/PrintStrings.h"
#include "platform/PrinterDevice.h"
#include "platform/System.h"

class QPrinter;

class QtPrinterDevice : public platform::PrinterDevice {
public:
    // The printer must outlive the device; it is set up by the caller (print dialog, output file).
    explicit QtPrinterDevice(QPrinter& printer);
    // Aborts a job still running.
    ~QtPrinterDevice() override;
    QtPrinterDevice(const QtPrinterDevice&) = delete;
    QtPrinterDevice& operator=(const QtPrinterDevice&) = delete;

    int DpiX() const override;
    int DpiY() const override;
    int OffsetX() const override;
    int OffsetY() const override;
    int PhysicalWidth() const override;
    int PhysicalHeight() const override;
    int PageWidth() const override;
    int PageHeight() const override;

    // A PDF file is written to a temporary file in the target's folder and renamed over the target by
    // EndDoc, so an aborted job (or a measure-only run) leaves no file and keeps an older one.
    void BeginDoc() override;
    void NewPage() override;
    void EndDoc() override;
    void Abort() override;

    void SetFont(const platform::PrinterFont& font) override;
    void SetPen(const platform::PrinterPen& pen) override;
    int TextWidth(const std::string& text) override;
    int TextHeight(const std::string& text) override;
    void TextOut(int x, int y, const std::string& text) override;
    void DrawLine(int x1, int y1, int x2, int y2) override;

private:
    // A font as the printer resolves it, kept for the job: a listing selects the same few fonts again and
    // again (the text font after every page decoration).
    struct ResolvedFont {
        platform::PrinterFont Asked;
        QFont Font;
        QFontMetrics Metrics;
        QColor Color;
    };

    void EndJob();
    // The painter gets the font or pen only when it changes, so that a page of text is one state.
    void PaintWithFont(std::size_t font);
    void PaintWith(const QPen& pen);

    QPrinter& printer_;
    QPainter painter_;
    std::vector<ResolvedFont> fonts_;
    std::size_t font_ = 0; // the current one of fonts_
    QPen pen_;
    std::size_t painterFont_ = SIZE_MAX; // of fonts_; none yet
    QPen painterPen_;
    QString target_; // the PDF file asked for while a temporary one is written
    QString temp_;
    // While a job runs: the PDF engine's buffers of each page are reused, not mapped anew.
    std::unique_ptr<platform::KeepFreedMemory> keepFreed_;
};

// A widget's font as the printer takes it: its whole family list, separated by commas, and its size in
// points (a pixel size is read at the screen's resolution).
platform::PrinterFont PrinterFontOf(const QFont& font, QColor color = Qt::black);

// The pages and copies the print dialog chose on the printer, as a print job takes them: the page range,
// the copies where the printer does not make them itself (a PDF file), collated or not, and the order.
TPageSelection PageSelectionOf(const QPrinter& printer);
