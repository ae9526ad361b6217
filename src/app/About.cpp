/*
 * Builds a small dialog of fixed size in code, placing the controls by design coordinates that a
 * scale taken from the dialog's font turns into real ones. The constructor makes the whole window
 * but leaves the version label empty; event() has FormActivate fill it when the window becomes
 * active. OK ends the dialog with mrOk, while the help button opens the guide and leaves the
 * window open.
 */
#include "app/About.h"

#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QToolButton>

#include "gui/Help.h"
#include "gui/Hints.h"
#include "gui/LayoutScale.h"
#include "gui/QtConvert.h"
#include "model/Utils.h"
#include "platform/Dialogs.h"

TfrmAbout::TfrmAbout(QWidget* parent) : QDialog(parent) {
    qtconv::InitResources();
    setObjectName("frmAbout");
    setWindowTitle(QStringLiteral("Névjegy"));
    const TLayoutScale s = TLayoutScale::ForFont(font());
    setFixedSize(s.Size(259, 321));
    setSizeGripEnabled(false);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    Label1 = new QLabel(QStringLiteral("ZUV - Kelvora"), this);
    Label1->setObjectName("Label1");
    Label1->setGeometry(s.Rect(5, 9, 148, 13));
    lVerzio = new QLabel(this);
    lVerzio->setObjectName("lVerzio");
    lVerzio->setGeometry(s.Rect(177, 9, 74, 13));
    lVerzio->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    GroupBox1 = new QGroupBox(this);
    GroupBox1->setObjectName("GroupBox1");
    GroupBox1->setGeometry(s.Rect(24, 25, 217, 238));
    Image2 = new QLabel(GroupBox1);
    Image2->setObjectName("Image2");
    // The picture keeps its own size, centred where it was designed.
    Image2->setGeometry(
        QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, QSize(183, 198), s.Rect(18, 23, 183, 198)));
    // The label has the picture's size, 183 by 198, unscaled, centred in the scaled rectangle, so
    // a larger font moves the picture without stretching it.
    Image2->setPixmap(QPixmap(QStringLiteral(":/pictures/about.png")));

    BitBtn1 = new QPushButton(QStringLiteral("OK"), this);
    BitBtn1->setObjectName("BitBtn1");
    BitBtn1->setGeometry(s.Rect(95, 290, 75, 25));
    BitBtn1->setIcon(QIcon(QStringLiteral(":/pictures/ok.png")));
    BitBtn1->setDefault(true);
    connect(BitBtn1, &QPushButton::clicked, this, [this] { done(mrOk); });

    // The user guide, left of OK under the picture's frame; F1 does the same.
    sbHelp = new QToolButton(this);
    sbHelp->setObjectName("sbHelp");
    sbHelp->setGeometry(s.Rect(24, 290, 25, 25));
    sbHelp->setIcon(QIcon(QStringLiteral(":/pictures/help.png")));
    sbHelp->setIconSize(QSize(16, 16));
    sbHelp->setToolTip(HintWithKeys(QStringLiteral("Felhasználói kézikönyv"), QStringLiteral("F1")));
    sbHelp->setAccessibleName(QStringLiteral("Felhasználói kézikönyv"));
    connect(sbHelp, &QToolButton::clicked, this, [this] { ShowHelpFor(*this); });
    InstallHelpKey(*this, "nevjegy");

    // size() is already final here, since setFixedSize above has resized the window.
    PlaceCentredOnScreen(*this, size());
}

// The controls are children of the dialog, or of its group box, and Qt deletes them with it, so
// the raw pointers need no cleanup.
TfrmAbout::~TfrmAbout() = default;

void TfrmAbout::FormActivate() {
    lVerzio->setText(qtconv::Q(ProgramVersionText()));
}

bool TfrmAbout::event(QEvent* e) {
    // This comes with each activation, not just the first; setting the same text again changes
    // nothing.
    if (e->type() == QEvent::WindowActivate) FormActivate();
    return QDialog::event(e);
}
