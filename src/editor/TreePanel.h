// The box of every row and group of the editor: a transparent control that draws an etched line pair
// on a chosen set of its sides.
#pragma once

#include <QWidget>

class TTreePanel : public QWidget {
    Q_OBJECT
public:
    // The sides, as bits of Borders.
    enum : unsigned char { bTop = 1, bBottom = 2, bRight = 4, bLeft = 8 };

    explicit TTreePanel(QWidget* parent = nullptr);

    unsigned char Borders = 0;

    static QColor ShadowColor();

protected:
    void paintEvent(QPaintEvent* event) override;
};
