#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>

#include "EditorFixture.h"
#include "editor/Image.h"
#include "editor/rows/SZVDA.h"
#include "editor/rows/SZVV.h"

using namespace editortest;
using namespace testutil;

namespace {

// The panel drawn over a blue background.
QImage Painted(unsigned char borders, int w = 20, int h = 10) {
    TTreePanel panel;
    panel.Borders = borders;
    panel.resize(w, h);
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::blue);
    panel.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

const QRgb Shadow = qRgb(172, 168, 153);
const QRgb White = qRgb(255, 255, 255);
const QRgb Clear = qRgb(0, 0, 255);

TEST(TreePanel, DrawsEtchedLinePairsOnItsBorders) {
    const int W = 20, H = 10;
    struct Pixel {
        unsigned char borders;
        int x, y;
        QRgb expected;
    };
    const Pixel pixels[] = {
        // Right only: the two right-hand lines and nothing else.
        {4, W - 2, 5, Shadow},
        {4, W - 1, 5, White},
        {4, 0, 5, Clear},
        {4, 1, 5, Clear},
        {4, 5, 0, Clear},
        {4, 5, H - 1, Clear},
        {4, W - 2, H - 1, Shadow},
        {4, 10, 5, Clear},
        // Top, left and right: no bottom line.
        {13, 0, 5, Shadow},
        {13, 1, 5, White},
        {13, 5, 0, Shadow},
        {13, 5, 1, White},
        {13, 5, H - 1, Clear},
        {13, W - 3, 1, Clear}, // the white top line stops before W-3
        // All four sides: the bottom edge is a single shadow line.
        {15, 5, H - 1, Shadow},
        {15, 5, H - 2, Clear},
        {15, W - 1, H - 1, White},
        // Bottom alone: the line stops before W-2.
        {2, W - 3, H - 1, Shadow},
        {2, W - 2, H - 1, Clear},
    };
    for (const Pixel& p : pixels)
        EXPECT_EQ(Painted(p.borders).pixel(p.x, p.y), p.expected)
            << "Borders " << int(p.borders) << " at " << p.x << "," << p.y;
}

TEST_F(EditorTest, HeaderMarkerFollowsState) {
    Build();
    THeaderV& header = *Exams().Header();
    struct Case {
        bool expanded, empty;
        const QPixmap& picture;
    };
    const Case cases[] = {{false, false, pictures.iExpand},
                          {true, false, pictures.iCollapse},
                          {false, true, pictures.iEmpty},
                          {true, true, pictures.iEmpty}};
    for (const Case& c : cases) {
        header.SetState(c.expanded, c.empty);
        EXPECT_EQ(header.IsExpanded(), c.expanded);
        EXPECT_TRUE(Shows(header.ExpandImage, c.picture)) << c.expanded << c.empty;
    }
}

TEST_F(EditorTest, HeaderKeepsItsPicturesInPlaceWhenResized) {
    Build();
    THeaderV& header = *Exams().Header();
    EXPECT_EQ(header.height(), 22);
    EXPECT_TRUE(header.DeleteTrigger->isHidden());
    EXPECT_EQ(header.TitleLabel->text(), QStringLiteral("Szakvizsgák"));
    EXPECT_EQ(header.AddImage->toolTip(), QStringLiteral("Új szakvizsga hozzáadása\nInsert"));
    for (int width : {576, 300, 700}) {
        header.resize(width, 22);
        EXPECT_EQ(Geometry(header.AddImage), QRect(width - 11 - 2, 6, 11, 11)) << width;
        EXPECT_EQ(Geometry(header.ExpandImage), QRect(2, 6, 10, 10));
        EXPECT_EQ(header.TitleLabel->pos(), QPoint(24, 4));
    }
}

TEST(TreeV, AlignChildrenLeftKeepsDistances) {
    QWidget frame;
    auto* a = new QWidget(&frame);
    auto* b = new QWidget(&frame);
    a->move(45, 1);
    b->move(319, 4);
    TTreeV::AlignChildrenLeft(&frame, 2);
    EXPECT_EQ(a->pos(), QPoint(2, 1));
    EXPECT_EQ(b->pos(), QPoint(276, 4));

    QWidget empty;
    TTreeV::AlignChildrenLeft(&empty, 2); // nothing to move, nothing happens
    EXPECT_TRUE(empty.children().isEmpty());
}

TEST_F(EditorTest, WheelStepsOnePixelPerReceiverAndScrollsOnAsUsual) {
    for (int i = 0; i < 12; ++i)
        AddTo(doctor.Szakvizsgak).MOKKod = std::to_string(i);
    Build(600, 120);
    Exams().Expand();
    QScrollBar* bar = tree->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 10);

    tree->TreeMouseWheel(120); // away from the user at the top: nothing
    EXPECT_EQ(bar->value(), 0);
    tree->TreeMouseWheel(-120);
    EXPECT_EQ(bar->value(), 1);
    bar->setValue(bar->maximum());
    tree->TreeMouseWheel(-120); // towards the user at the end: nothing
    EXPECT_EQ(bar->value(), bar->maximum());
    tree->TreeMouseWheel(120);
    EXPECT_EQ(bar->value(), bar->maximum() - 1);

    // A turn over an edit field passes through its frame and the tree, one pixel each, and then the
    // scroll box scrolls on by the desktop's step.
    const int step = QApplication::wheelScrollLines() * bar->singleStep();
    ASSERT_GT(step, 2);
    bar->setValue(5);
    Wheel(RowOf<TSZVV>(Exams(), 0).Fr->eKod, -120);
    EXPECT_EQ(bar->value(), 5 + 2 + step);
    // Over a header: the header and the tree, then the scroll box.
    Wheel(Exams().Header()->TitleLabel, 120);
    EXPECT_EQ(bar->value(), 5);
    // Over an unfocused date picker the date stays and the wheel goes on.
    TDatePicker* picker = RowOf<TSZVV>(Exams(), 0).Fr->dtpErvKezd;
    const QDate before = picker->date();
    Wheel(picker, -120);
    EXPECT_EQ(picker->date(), before);
    EXPECT_EQ(bar->value(), 5 + 2 + step);
    // On the bare surface only the tree steps before the scroll box.
    bar->setValue(5);
    Wheel(tree->Surface(), -120);
    EXPECT_EQ(bar->value(), 5 + 1 + step);
}

} // namespace
