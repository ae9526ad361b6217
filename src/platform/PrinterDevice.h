// The printer as the paged printing sees it: the page geometry in device pixels, a canvas with fonts,
// pens, text and lines, and the print job (begin, page breaks, finish, abort). The desktop program
// prints through a Qt device; tests record the calls.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace platform {

// A printer that cannot start or carry on a job, or a page layout that leaves nothing to print on.
class PrinterError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// 0xRRGGBB.
using TColor = std::uint32_t;
constexpr TColor clBlack = 0x000000;
constexpr TColor clGray = 0x808080;

struct TRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;

    friend bool operator==(const TRect&, const TRect&) = default;
};

struct PrinterFont {
    std::string Name;
    double Size = 8; // points; the device turns it into pixels at its own resolution
    TColor Color = clBlack;

    friend bool operator==(const PrinterFont&, const PrinterFont&) = default;
};

enum class TPenStyle { psSolid, psDash, psDot };

struct PrinterPen {
    TPenStyle Style = TPenStyle::psSolid;
    TColor Color = clBlack;
    int Width = 1; // device pixels

    friend bool operator==(const PrinterPen&, const PrinterPen&) = default;
};

class PrinterDevice {
public:
    virtual ~PrinterDevice() = default;

    // Geometry, in device pixels. The printable area starts at (OffsetX, OffsetY) of the physical
    // page and is PageWidth x PageHeight; canvas coordinates are measured from its corner.
    virtual int DpiX() const = 0;
    virtual int DpiY() const = 0;
    virtual int OffsetX() const = 0;
    virtual int OffsetY() const = 0;
    virtual int PhysicalWidth() const = 0;
    virtual int PhysicalHeight() const = 0;
    virtual int PageWidth() const = 0;
    virtual int PageHeight() const = 0;

    // The job: BeginDoc opens the first page, NewPage ends the current page and opens the next;
    // EndDoc sends the pages to the printer, Abort throws them away. Each throws PrinterError when
    // the printer fails.
    virtual void BeginDoc() = 0;
    virtual void NewPage() = 0;
    virtual void EndDoc() = 0;
    virtual void Abort() = 0;

    // The canvas. Text is UTF-8 and is written with its top-left corner at (x, y), in the current
    // font; lines are drawn with the current pen.
    virtual void SetFont(const PrinterFont& font) = 0;
    virtual void SetPen(const PrinterPen& pen) = 0;
    virtual int TextWidth(const std::string& text) = 0;
    virtual int TextHeight(const std::string& text) = 0;
    virtual void TextOut(int x, int y, const std::string& text) = 0;
    virtual void DrawLine(int x1, int y1, int x2, int y2) = 0;
};

} // namespace platform
