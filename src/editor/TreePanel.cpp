#include "editor/TreePanel.h"

#include <QPainter>

TTreePanel::TTreePanel(QWidget* parent) : QWidget(parent) {
    // The brush is clear: whatever lies behind shows through.
    setAutoFillBackground(false);
}

QColor TTreePanel::ShadowColor() {
    return QColor(172, 168, 153);
}

void TTreePanel::paintEvent(QPaintEvent*) {
    const int w = width();
    const int h = height();
    QPainter p(this);
    // Each line runs up to, but not including, its end point.
    auto line = [&p](int x1, int y1, int x2, int y2) {
        if (x1 == x2 && y2 > y1)
            p.drawLine(x1, y1, x2, y2 - 1);
        else if (y1 == y2 && x2 > x1)
            p.drawLine(x1, y1, x2 - 1, y2);
    };
    p.setPen(ShadowColor());
    if (Borders & bRight) line(w - 2, 0, w - 2, h);
    if (Borders & bLeft) line(0, 0, 0, h);
    p.setPen(Qt::white);
    if (Borders & bRight) line(w - 1, 0, w - 1, h);
    if (Borders & bLeft) line(1, 0, 1, h);
    p.setPen(ShadowColor());
    if (Borders & bTop) line(0, 0, w - 2, 0);
    if (Borders & bBottom) line(0, h - 1, w - 2, h - 1);
    p.setPen(Qt::white);
    if (Borders & bTop) line(1, 1, w - 3, 1);
}
