// The printer device over Qt: a QPrinter (a real printer or a PDF file) painted with a QPainter.
#pragma once

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QPen>
#include <QString>

#include "platform/PrinterDevice.h"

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
    void EndJob();

    QPrinter& printer_;
    QPainter painter_;
    QFont font_;
    QColor fontColor_;
    int ascent_ = 0;
    int height_ = 0;
    QPen pen_;
    QString target_; // the PDF file asked for while a temporary one is written
    QString temp_;
};

// A widget's font as the printer takes it: its whole family list, separated by commas, and its size in
// points (a pixel size is read at the screen's resolution).
platform::PrinterFont PrinterFontOf(const QFont& font, QColor color = Qt::black);
