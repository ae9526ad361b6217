#include "editor/HeaderV.h"

#include <QLabel>
#include <QPushButton>

#include <cmath>

#include "editor/EditorSupport.h"
#include "editor/Image.h"
#include "gui/EditorPictures.h"

THeaderV::THeaderV(const TEditorPictures& pictures, QWidget* parent) : QFrame(parent), pictures_(pictures) {
    setObjectName(QStringLiteral("Header"));
    setFrameShape(QFrame::NoFrame);
    resize(185, Height());

    ExpandImage = new TImage(this);
    ExpandImage->setObjectName(QStringLiteral("ExpandImage"));
    ExpandImage->SetPicture(pictures.iExpand);
    ExpandImage->move(2, CentredTop(ExpandImage->height()));

    AddImage = new TImage(this);
    AddImage->setObjectName(QStringLiteral("AddImage"));
    AddImage->SetPicture(pictures.iAdd);
    AddImage->move(width() - AddImage->width() - 2, CentredTop(AddImage->height()));
    AnchorRight(AddImage);

    DeleteTrigger = new QPushButton(this);
    DeleteTrigger->setObjectName(QStringLiteral("DeleteTrigger"));
    DeleteTrigger->setVisible(false);

    TitleLabel = new QLabel(this);
    TitleLabel->setObjectName(QStringLiteral("TitleLabel"));
    TitleLabel->move(24, EditorScale().Y(4));
    TitleLabel->adjustSize();

    connect(ExpandImage, &TImage::clicked, this, [this] {
        if (onToggle_) onToggle_();
    });
    connect(AddImage, &TImage::clicked, this, [this] {
        if (onAdd_) onAdd_();
    });
    connect(DeleteTrigger, &QPushButton::clicked, this, [this] {
        if (onDelete_) onDelete_();
    });
}

int THeaderV::Height() {
    return EditorScale().Y(HeaderHeight);
}

int THeaderV::CentredTop(int pictureHeight) {
    return static_cast<int>(std::nearbyint((Height() - pictureHeight) / 2.0));
}

void THeaderV::SetTitle(const std::string& title) {
    TitleLabel->setText(QString::fromStdString(title));
    TitleLabel->adjustSize();
}

void THeaderV::SetAddHint(const std::string& hint) {
    AddImage->setToolTip(QString::fromStdString(hint));
}

void THeaderV::SetState(bool expanded, bool empty) {
    Expanded = expanded;
    ExpandImage->SetPicture(empty ? pictures_.iEmpty : expanded ? pictures_.iCollapse : pictures_.iExpand);
}
