// A printer device for tests: a page of given geometry whose every call is recorded.
#pragma once

#include <cmath>
#include <string>
#include <vector>

#include "platform/PrinterDevice.h"
#include "platform/Text.h"

struct PrintedText {
    int Page;
    int X;
    int Y;
    std::string Text;
    platform::PrinterFont Font;
};

struct DrawnLine {
    int Page;
    int X1, Y1, X2, Y2;
    platform::PrinterPen Pen;
};

class RecordingPrinter : public platform::PrinterDevice {
public:
    // Geometry of an A4 page at 600 dpi with a printable area 100 pixels in from every edge.
    int Dpi_X = 600, Dpi_Y = 600;
    int OffX = 100, OffY = 100;
    int PhysW = 4961, PhysH = 7016;
    int PageW = 4761, PageH = 6816;

    std::vector<std::string> Calls; // BeginDoc, NewPage, EndDoc, Abort in order
    std::vector<PrintedText> Texts;
    std::vector<DrawnLine> Lines;
    int Page = 0;

    int DpiX() const override { return Dpi_X; }
    int DpiY() const override { return Dpi_Y; }
    int OffsetX() const override { return OffX; }
    int OffsetY() const override { return OffY; }
    int PhysicalWidth() const override { return PhysW; }
    int PhysicalHeight() const override { return PhysH; }
    int PageWidth() const override { return PageW; }
    int PageHeight() const override { return PageH; }

    void BeginDoc() override {
        Calls.push_back("BeginDoc");
        Page = 1;
    }
    void NewPage() override {
        Calls.push_back("NewPage");
        ++Page;
    }
    void EndDoc() override { Calls.push_back("EndDoc"); }
    void Abort() override { Calls.push_back("Abort"); }

    void SetFont(const platform::PrinterFont& font) override { font_ = font; }
    void SetPen(const platform::PrinterPen& pen) override { pen_ = pen; }
    // A font's height is its size at the device's resolution; every character is half as wide.
    int TextHeight(const std::string&) override {
        return static_cast<int>(std::lround(font_.Size * Dpi_Y / 72));
    }
    int TextWidth(const std::string& s) override {
        return static_cast<int>(text::CharCount(s)) * TextHeight(s) / 2;
    }
    void TextOut(int x, int y, const std::string& s) override { Texts.push_back({Page, x, y, s, font_}); }
    void DrawLine(int x1, int y1, int x2, int y2) override { Lines.push_back({Page, x1, y1, x2, y2, pen_}); }

private:
    platform::PrinterFont font_;
    platform::PrinterPen pen_;
};
