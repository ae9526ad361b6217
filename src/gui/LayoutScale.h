// Design figures are pixels of the design font, "MS Sans Serif" 8 pt at 96 dpi. A layout scale turns them
// into pixels of the font in use, the way dialog units do: horizontally by the ratio of the average
// character width, vertically by the ratio of the line height. A scale is never below 1, so a font of
// the design metrics (or a smaller one) keeps the figures exactly; and it can be widened until given
// captions fit the controls they are designed for, since a face of the same average width may still set
// a word wider.
#pragma once

#include <QFont>
#include <QRect>

#include <optional>

class QWidget;

class TLayoutScale {
public:
    // Average width of the 52 letters and line height of the design font, in pixels.
    static constexpr double DesignCharWidth = 6.0;
    static constexpr double DesignLineHeight = 13.0;

    TLayoutScale() = default;
    TLayoutScale(double horizontal, double vertical);

    static TLayoutScale ForFont(const QFont& font);
    // This scale, widened so that the sample control's text fits when the control is as wide as its
    // design width scaled. The sample is a control of the kind and text in question, in the font in use.
    void FitText(const QWidget& sample, int designWidth);

    double Horizontal() const { return horizontal_; }
    double Vertical() const { return vertical_; }
    bool IsDesign() const { return horizontal_ == 1.0 && vertical_ == 1.0; }

    // A design x or width, and a design y or height, in pixels of the font in use.
    int X(int design) const;
    int Y(int design) const;
    // A design rectangle; neighbouring rectangles keep their common edges.
    QRect Rect(int x, int y, int width, int height) const;
    QSize Size(int width, int height) const { return {X(width), Y(height)}; }

    friend bool operator==(const TLayoutScale&, const TLayoutScale&) = default;

private:
    double horizontal_ = 1.0;
    double vertical_ = 1.0;
};

// How a control's text fits: the width its text area offers and the width its text takes (for a check
// box, with its indicator). None for a control that shows no text of its own.
struct TTextFit {
    int Available = 0;
    int Needed = 0;
    int Overflow() const { return Needed > Available ? Needed - Available : 0; }
};
// Labels, check and radio boxes, edit fields, date and number pickers, drop-down lists.
std::optional<TTextFit> TextFitOf(const QWidget& control);

// Fits a window of this size into the available area of its screen and centres it there.
void PlaceCentredOnScreen(QWidget& window, QSize size);
