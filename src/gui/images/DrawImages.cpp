// Draws the program's small pictures into PNG files beside this source (not part of the build).
// Rebuild after a change:
//   g++ -std=c++20 -fPIC DrawImages.cpp $(pkg-config --cflags --libs Qt6Gui) -o /tmp/drawimages
//   QT_QPA_PLATFORM=offscreen /tmp/drawimages src/gui/images
// The program's icon goes to zuv.png (32 x 32, the window icon) and to icons/zuv-<size>.png.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QString>

#include <functional>
#include <utility>

namespace {

// Set once by main before the first Draw, which puts it in front of each file name.
QString folder;

// Paints one picture and saves it as <name>.png under the folder. The callback gets a painter in
// pixel coordinates with the origin at the top left, and whatever it leaves unpainted stays
// transparent. A name may contain a subfolder, which must exist already, as saving an image does
// not create folders.
void Draw(const char* name, int w, int h, const std::function<void(QPainter&)>& paint, bool smooth = true) {
    QImage image(w, h, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels, so it is cleared before anything is painted.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, smooth);
    paint(p);
    // The painter has to finish with the image before the image is saved.
    p.end();
    image.save(folder + "/" + name + ".png");
}

const QColor ink(40, 40, 48);
const QColor paper(250, 250, 244);
const QColor blue(38, 92, 170);
const QColor green(30, 140, 60);
const QColor red(196, 40, 36);
const QColor yellow(236, 196, 72);

// A sheet with its top right corner folded. The fold is 30% of the width, so a page 20 wide loses
// a corner of 6 by 6. Like the other helpers without save and restore, it leaves its own pen and
// brush set, so a caller sets them again before drawing on.
void Page(QPainter& p, QRectF r) {
    QPainterPath path;
    const qreal fold = r.width() * 0.3;
    path.moveTo(r.left(), r.top());
    path.lineTo(r.right() - fold, r.top());
    path.lineTo(r.right(), r.top() + fold);
    path.lineTo(r.right(), r.bottom());
    path.lineTo(r.left(), r.bottom());
    path.closeSubpath();
    p.setPen(QPen(ink, 1.2));
    p.setBrush(paper);
    p.drawPath(path);
    p.drawLine(QPointF(r.right() - fold, r.top()), QPointF(r.right() - fold, r.top() + fold));
    p.drawLine(QPointF(r.right() - fold, r.top() + fold), QPointF(r.right(), r.top() + fold));
}

// Lines start 10 below the top of the rectangle, 4 apart and 4 in from each side. The height is
// not consulted, so the caller picks a count that fits.
void Lines(QPainter& p, QRectF r, int count) {
    p.setPen(QPen(QColor(120, 120, 130), 1));
    for (int i = 0; i < count; ++i) {
        const qreal y = r.top() + 10 + i * 4;
        p.drawLine(QPointF(r.left() + 4, y), QPointF(r.right() - 4, y));
    }
}

// The body goes first, then the shutter and the label over it. In a box of 24 at (4, 4) the
// shutter runs from x 10 to 22 and the label starts halfway down, at y 16.
void Floppy(QPainter& p, QRectF r) {
    p.setPen(QPen(ink, 1.2));
    p.setBrush(blue);
    p.drawRoundedRect(r, 2, 2);
    p.setBrush(QColor(220, 224, 230));
    p.drawRect(QRectF(r.left() + r.width() * 0.25, r.top(), r.width() * 0.5, r.height() * 0.32));
    p.setBrush(paper);
    p.drawRect(
        QRectF(r.left() + r.width() * 0.15, r.top() + r.height() * 0.5, r.width() * 0.7, r.height() * 0.45));
}

// The arm is measured from the centre, so the sign is twice as long: arm 10 and thickness 6 at
// (16, 16) cover 6 to 26, with bars from 13 to 19. Without a pen no outline adds to that.
void Plus(QPainter& p, QPointF c, qreal arm, qreal thick, QColor color) {
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawRect(QRectF(c.x() - arm, c.y() - thick / 2, 2 * arm, thick));
    p.drawRect(QRectF(c.x() - thick / 2, c.y() - arm, thick, 2 * arm));
}

// The round caps reach half the pen width past the corners: a box from 3 to 13 with width 3 is
// inked from 1.5 to 14.5, which still fits a picture of 16.
void Cross(QPainter& p, QRectF r, qreal width, QColor color) {
    p.setPen(QPen(color, width, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(r.topLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomLeft());
}

void Tick(QPainter& p, QRectF r, qreal width, QColor color) {
    p.setPen(QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // Qt fills even an open path with the current brush, and a Page drawn before this leaves the
    // paper brush set.
    p.setBrush(Qt::NoBrush);
    QPainterPath path;
    path.moveTo(r.left(), r.top() + r.height() * 0.55);
    path.lineTo(r.left() + r.width() * 0.38, r.bottom());
    path.lineTo(r.right(), r.top());
    p.drawPath(path);
}

// The pencil is laid out along the x axis with its tip at the origin, then turned so that it
// points down to the left. With length 18 and its tip at (16, 30), the blunt end lies near (28.7,
// 17.3). The save and restore keep the shift and rotation away from later drawing.
void Pencil(QPainter& p, QPointF tip, qreal length) {
    p.save();
    p.translate(tip);
    p.rotate(-45);
    p.setPen(QPen(ink, 1));
    p.setBrush(yellow);
    p.drawRect(QRectF(length * 0.25, -length * 0.12, length * 0.75, length * 0.24));
    p.setBrush(QColor(230, 200, 160));
    QPainterPath cone;
    cone.moveTo(0, 0);
    cone.lineTo(length * 0.25, -length * 0.12);
    cone.lineTo(length * 0.25, length * 0.12);
    cone.closeSubpath();
    p.drawPath(cone);
    p.restore();
}

// The editor's markers are drawn pixel-exact, without smoothing.
void MarkerBox(QPainter& p, int size) {
    p.setPen(QColor(128, 128, 128));
    p.setBrush(Qt::white);
    // A one-pixel outline adds a pixel to the right and below, so size - 1 makes the box fill
    // exactly size pixels.
    p.drawRect(0, 0, size - 1, size - 1);
}

// The program's icon in a 32 x 32 box: a white cross on a red disc.
void ProgramIcon(QPainter& p) {
    // The rim is centred on the disc's edge: a pen of 2 around 1 to 31 reaches exactly 0 to 32.
    p.setPen(QPen(Qt::white, 2));
    p.setBrush(red);
    p.drawEllipse(QRectF(1, 1, 30, 30));
    Plus(p, QPointF(16, 16), 10, 6, Qt::white);
}

} // namespace

int main(int argc, char** argv) {
    // Drawing text in the about picture needs the application object, so it exists before any
    // Draw.
    QGuiApplication app(argc, argv);
    folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");

    // Command buttons, 32 x 32.
    Draw("new", 32, 32, [](QPainter& p) {
        Page(p, QRectF(6, 2, 20, 27));
        Plus(p, QPointF(23, 24), 6, 3, green);
    });
    Draw("load", 32, 32, [](QPainter& p) {
        p.setPen(QPen(ink, 1.2));
        p.setBrush(QColor(226, 180, 70));
        p.drawRect(QRectF(3, 8, 26, 19));
        p.drawRect(QRectF(3, 5, 10, 3));
        p.setBrush(yellow);
        QPainterPath front;
        front.moveTo(3, 27);
        front.lineTo(8, 13);
        front.lineTo(31, 13);
        front.lineTo(29, 27);
        front.closeSubpath();
        p.drawPath(front);
    });
    Draw("save", 32, 32, [](QPainter& p) { Floppy(p, QRectF(4, 4, 24, 24)); });
    Draw("saveas", 32, 32, [](QPainter& p) {
        Floppy(p, QRectF(2, 2, 22, 22));
        Pencil(p, QPointF(16, 30), 18);
    });
    Draw("check", 32, 32, [](QPainter& p) {
        Page(p, QRectF(5, 2, 20, 27));
        Tick(p, QRectF(12, 12, 17, 16), 3.5, green);
    });
    Draw("print", 32, 32, [](QPainter& p) {
        p.setPen(QPen(ink, 1.2));
        p.setBrush(paper);
        // Back sheet, printer body and front sheet are painted in this order, so the body hides
        // the foot of the first and the last lies over the body.
        p.drawRect(QRectF(9, 3, 14, 10));
        p.setBrush(QColor(170, 174, 182));
        p.drawRoundedRect(QRectF(3, 12, 26, 12), 2, 2);
        p.setBrush(paper);
        p.drawRect(QRectF(8, 20, 16, 10));
        // With the fixed offset of 10, a top of 13 puts the two lines at y 23 and 27, on the front
        // sheet.
        Lines(p, QRectF(8, 13, 16, 10), 2);
        p.setBrush(green);
        p.setPen(Qt::NoPen);
        p.drawEllipse(QPointF(25, 16), 1.5, 1.5);
    });
    // Small buttons, 16 x 16.
    Draw("info", 16, 16, [](QPainter& p) {
        p.setPen(QPen(blue.darker(130), 1));
        p.setBrush(blue);
        // The half-pixel inset lets the outline of width 1 end exactly on the edges of the
        // 16-pixel picture.
        p.drawEllipse(QRectF(0.5, 0.5, 15, 15));
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(8, 4.5), 1.4, 1.4);
        p.drawRect(QRectF(6.8, 7, 2.4, 6));
    });
    Draw("doctornew", 16, 16, [](QPainter& p) {
        p.setPen(QPen(ink, 1));
        p.setBrush(QColor(150, 180, 220));
        p.drawEllipse(QRectF(3, 1, 7, 7));
        // Qt counts angles in sixteenths of a degree, so 180 * 16 is the upper half of the
        // ellipse: shoulders from y 8 down to 15.
        p.drawChord(QRectF(0, 8, 13, 14), 0, 180 * 16);
        Plus(p, QPointF(12, 12), 3.5, 2, green);
    });
    Draw("modify", 16, 16, [](QPainter& p) {
        Page(p, QRectF(1, 1, 10, 13));
        Pencil(p, QPointF(5, 15), 14);
    });
    Draw("delete", 16, 16, [](QPainter& p) { Cross(p, QRectF(3, 3, 10, 10), 3, red); });
    Draw("exit", 16, 16, [](QPainter& p) {
        p.setPen(QPen(ink, 1));
        p.setBrush(QColor(150, 100, 60));
        p.drawRect(QRectF(1.5, 1.5, 8, 13));
        p.setPen(QPen(red, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawLine(QPointF(7, 8), QPointF(15, 8));
        p.drawLine(QPointF(12, 5), QPointF(15, 8));
        p.drawLine(QPointF(12, 11), QPointF(15, 8));
    });
    Draw("ok", 16, 16, [](QPainter& p) { Tick(p, QRectF(2, 3, 12, 10), 2.5, green); });
    // A calendar sheet with an arrow to the next month.
    Draw("nextmonth", 16, 16, [](QPainter& p) {
        p.setPen(QPen(ink, 1));
        p.setBrush(paper);
        p.drawRect(QRectF(0.5, 2.5, 11, 11));
        p.setBrush(red);
        p.drawRect(QRectF(0.5, 2.5, 11, 3));
        p.setPen(QPen(ink, 1.2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(3.5, 1), QPointF(3.5, 4));
        p.drawLine(QPointF(8.5, 1), QPointF(8.5, 4));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(120, 120, 130));
        for (int row = 0; row < 2; ++row)
            for (int col = 0; col < 3; ++col)
                p.drawRect(QRectF(2 + col * 3, 7 + row * 3, 2, 2));
        // The arrow on a light rim, so that it stands clear of the sheet.
        for (const auto& [color, width] : {std::pair{paper, 4.0}, std::pair{green, 2.2}}) {
            // The wide pass in paper colour comes first and the green one over it, leaving a rim
            // of (4.0 - 2.2) / 2 = 0.9 on each side.
            p.setPen(QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.drawLine(QPointF(7.5, 12), QPointF(14.5, 12));
            p.drawLine(QPointF(11.5, 9), QPointF(14.5, 12));
            p.drawLine(QPointF(11.5, 15), QPointF(14.5, 12));
        }
    });
    // The problem list: a listed page with a red warning mark.
    Draw("problemlist", 16, 16, [](QPainter& p) {
        Page(p, QRectF(1.5, 0.5, 10, 14));
        p.setPen(QPen(QColor(120, 120, 130), 1));
        for (int i = 0; i < 3; ++i)
            p.drawLine(QPointF(3.5, 5.5 + i * 2.5), QPointF(8.5, 5.5 + i * 2.5));
        p.setPen(QPen(red.darker(130), 1));
        p.setBrush(red);
        // Painted after the lines, so the disc covers their right ends where they meet.
        p.drawEllipse(QPointF(11.5, 11.5), 4, 4);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(10.8, 9, 1.4, 3));
        p.drawRect(QRectF(10.8, 12.8, 1.4, 1.4));
    });
    // The user guide: an open book with a question mark on its right page.
    Draw("help", 16, 16, [](QPainter& p) {
        p.setPen(QPen(blue.darker(130), 1));
        p.setBrush(blue);
        QPainterPath cover;
        cover.moveTo(0.5, 4.5);
        cover.lineTo(0.5, 14.5);
        cover.lineTo(15.5, 14.5);
        cover.lineTo(15.5, 4.5);
        cover.closeSubpath();
        // The cover lies under both pages and shows as a rim below them and as a one-pixel strip
        // at the spine, between x 7.5 and 8.5.
        p.drawPath(cover);
        p.setPen(QPen(ink, 1));
        p.setBrush(paper);
        QPainterPath left;
        left.moveTo(1.5, 3.5);
        left.cubicTo(4, 2, 6, 2, 7.5, 3.5);
        left.lineTo(7.5, 13.5);
        left.cubicTo(6, 12.5, 4, 12.5, 1.5, 13.5);
        left.closeSubpath();
        p.drawPath(left);
        QPainterPath right;
        right.moveTo(8.5, 3.5);
        right.cubicTo(10, 2, 12, 2, 14.5, 3.5);
        right.lineTo(14.5, 13.5);
        right.cubicTo(12, 12.5, 10, 12.5, 8.5, 13.5);
        right.closeSubpath();
        p.drawPath(right);
        p.setPen(QPen(QColor(120, 120, 130), 1));
        for (int i = 0; i < 3; ++i)
            p.drawLine(QPointF(3, 6 + i * 2.5), QPointF(6.5, 6 + i * 2.5));
        QPainterPath mark;
        mark.moveTo(9.8, 6.2);
        mark.cubicTo(9.8, 4.2, 13.4, 4.2, 13.4, 6.2);
        mark.cubicTo(13.4, 7.6, 11.6, 7.8, 11.6, 9.6);
        p.setPen(QPen(red, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        // The hook is an open curve and would otherwise be filled with the paper brush set for the
        // pages.
        p.setBrush(Qt::NoBrush);
        p.drawPath(mark);
        p.setPen(Qt::NoPen);
        p.setBrush(red);
        p.drawEllipse(QPointF(11.6, 11.6), 0.9, 0.9);
    });
    // Undo and redo: a curved arrow turning back to the left, and the same turning on to the right.
    for (const auto& [name, mirrored] : {std::pair{"undo", false}, std::pair{"redo", true}})
        Draw(name, 16, 16, [mirrored = mirrored](QPainter& p) {
            if (mirrored) {
                // Together these map x to 16 - x, so the arrow's tip at 0.5 lands at 15.5 and one
                // drawing serves both directions.
                p.translate(16, 0);
                p.scale(-1, 1);
            }
            QPainterPath arc;
            arc.moveTo(4, 6.5);
            arc.lineTo(9, 6.5);
            // The control points at x 16 pull the bend only as far as 14.25, which leaves room for
            // half the pen width.
            arc.cubicTo(16, 6.5, 16, 14.5, 9, 14.5);
            arc.lineTo(6, 14.5);
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(blue, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.drawPath(arc);
            QPainterPath head;
            head.moveTo(0.5, 6.5);
            head.lineTo(6, 1.5);
            head.lineTo(6, 11.5);
            head.closeSubpath();
            p.setPen(QPen(blue.darker(130), 1));
            p.setBrush(blue);
            // The head goes last and hides the shaft's rounded start at x 4.
            p.drawPath(head);
        });
    // The changes since last month: a listed page whose lines are marked as a change list marks them,
    // one taken out (red, minus) and one put in (green, plus).
    Draw("changes", 16, 16, [](QPainter& p) {
        Page(p, QRectF(3.5, 0.5, 11, 15));
        p.setPen(QPen(QColor(120, 120, 130), 1));
        p.drawLine(QPointF(6.5, 4.5), QPointF(10.5, 4.5));
        p.drawLine(QPointF(6.5, 13.5), QPointF(11.5, 13.5));
        p.setPen(Qt::NoPen);
        p.setBrush(red);
        // Each mark shares its row with a pale strip on the page: the minus fills y 6.5 to 8.5,
        // and the plus, with its bar from y 10 to 12, matches the strip below.
        p.drawRect(QRectF(0, 6.5, 6, 2));
        p.setBrush(QColor(250, 214, 212));
        p.drawRect(QRectF(7, 6.5, 6, 2));
        Plus(p, QPointF(3, 11), 3, 2, green);
        p.setBrush(QColor(204, 236, 208));
        p.drawRect(QRectF(7, 10, 6, 2));
    });
    // Copying: two pages, one over the other.
    Draw("copy", 16, 16, [](QPainter& p) {
        Page(p, QRectF(0.5, 0.5, 9, 11));
        // Painted second, so its paper fill hides the overlapped part of the first page.
        Page(p, QRectF(5.5, 4.5, 9, 11));
        p.setPen(QPen(QColor(120, 120, 130), 1));
        for (int i = 0; i < 3; ++i)
            p.drawLine(QPointF(7.5, 8.5 + i * 2), QPointF(12.5, 8.5 + i * 2));
    });

    // The doctor editor's markers.
    Draw(
        "iExpand", 10, 10,
        [](QPainter& p) {
            MarkerBox(p, 10);
            // The two bars cover pixels 2 to 7 in each direction, centred in 10. iCollapse draws
            // the same horizontal bar, so the pair differs only in the upright one.
            p.fillRect(2, 4, 6, 2, Qt::black);
            p.fillRect(4, 2, 2, 6, Qt::black);
        },
        false);
    Draw(
        "iCollapse", 10, 10,
        [](QPainter& p) {
            MarkerBox(p, 10);
            p.fillRect(2, 4, 6, 2, Qt::black);
        },
        false);
    Draw(
        "iEmpty", 10, 10, [](QPainter& p) { MarkerBox(p, 10); }, false);
    Draw(
        "iAdd", 11, 11,
        [](QPainter& p) {
            // An odd size of 11 lets a bar 3 thick sit exactly in the middle, on pixels 4 to 6,
            // with one pixel free at each end.
            p.fillRect(4, 1, 3, 9, green);
            p.fillRect(1, 4, 9, 3, green);
        },
        false);
    Draw(
        "iRemove", 11, 11,
        [](QPainter& p) {
            p.setPen(QPen(red, 2));
            p.drawLine(2, 2, 8, 8);
            p.drawLine(8, 2, 2, 8);
        },
        false);

    // The about window's picture and the window icon.
    Draw("about", 183, 198, [](QPainter& p) {
        QLinearGradient sky(0, 0, 0, 198);
        sky.setColorAt(0, QColor(214, 230, 246));
        sky.setColorAt(1, QColor(160, 196, 232));
        p.fillRect(QRectF(0, 0, 183, 198), sky);
        p.setPen(QPen(Qt::white, 6));
        p.setBrush(red);
        // Radius 52 plus half the rim makes 55, so the disc ends at y 133, above the first text
        // box at 138.
        p.drawEllipse(QPointF(91.5, 78), 52, 52);
        Plus(p, QPointF(91.5, 78), 32, 20, Qt::white);
        QFont font("DejaVu Sans");
        font.setBold(true);
        // A size in pixels keeps the lettering the same whatever resolution the platform reports.
        font.setPixelSize(34);
        p.setFont(font);
        p.setPen(blue.darker(140));
        p.drawText(QRectF(0, 138, 183, 36), Qt::AlignCenter, "ZUV");
        font.setBold(false);
        font.setPixelSize(15);
        p.setFont(font);
        p.drawText(QRectF(0, 172, 183, 20), Qt::AlignCenter, "Kelvora");
    });
    Draw("zuv", 32, 32, ProgramIcon);
    // The same icon at the desktop's usual sizes, drawn afresh at each size (installed into the hicolor
    // icon theme).
    QDir(folder).mkpath("icons");
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256})
        Draw(QStringLiteral("icons/zuv-%1").arg(size).toUtf8().constData(), size, size, [size](QPainter& p) {
            // Dividing by 32.0 keeps the fraction: size 16 gives 0.5, where whole numbers would
            // give 0. The rim scales along, from 2 to 1 pixel.
            p.scale(size / 32.0, size / 32.0);
            ProgramIcon(p);
        });
    return 0;
}
