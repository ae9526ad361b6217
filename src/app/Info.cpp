#include "app/Info.h"

#include <QFrame>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QStyle>

#include <algorithm>

#include "gui/LayoutScale.h"
#include "gui/QtConvert.h"
#include "platform/Dialogs.h"

TfrmInfo* frmInfo = nullptr;

namespace {
constexpr int DesignWidth = 412;
constexpr int DesignHeight = 380;
constexpr int BottomHeight = 41;
constexpr int OkRight = DesignWidth - 320 - 75; // bbOk keeps its distance from the right edge
} // namespace

TfrmInfo::TfrmInfo(QWidget* parent) : QDialog(parent) {
    qtconv::InitResources();
    setObjectName("frmInfo");
    setWindowTitle(QStringLiteral("ZUV"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    scale_ = TLayoutScale::ForFont(font());

    Memo = new QPlainTextEdit(this);
    Memo->setObjectName("Memo");
    Memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    Panel1 = new QFrame(this);
    Panel1->setObjectName("Panel1");
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    bbOk = new QPushButton(QStringLiteral("OK"), Panel1);
    bbOk->setObjectName("bbOk");
    bbOk->setGeometry(scale_.Rect(320, 8, 75, 25));
    bbOk->setIcon(QIcon(QStringLiteral(":/pictures/ok.png")));
    connect(bbOk, &QPushButton::clicked, this, [this] { done(mrOk); });

    resize(scale_.Size(DesignWidth, DesignHeight));
    AlignControls(width(), height());
    PlaceCentredOnScreen(*this, size());
    frmInfo = this;
}

TfrmInfo::~TfrmInfo() {
    if (frmInfo == this) frmInfo = nullptr;
}

void TfrmInfo::SetLines(const TStrings& lines) {
    QStringList text;
    text.reserve(static_cast<qsizetype>(lines.size()));
    for (const std::string& line : lines)
        text.append(qtconv::Q(line));
    Memo->setPlainText(text.join(QLatin1Char('\n')));
}

TStrings TfrmInfo::Lines() const {
    TStrings lines;
    const QString text = Memo->toPlainText();
    if (text.isEmpty()) return lines;
    for (const QString& line : text.split(QLatin1Char('\n')))
        lines.push_back(qtconv::S(line));
    return lines;
}

void TfrmInfo::resizeEvent(QResizeEvent* e) {
    QDialog::resizeEvent(e);
    AlignControls(e->size().width(), e->size().height());
}

void TfrmInfo::AlignControls(int w, int h) {
    const int bottom = scale_.Y(BottomHeight);
    Memo->setGeometry(0, 0, w, std::max(0, h - bottom));
    Panel1->setGeometry(0, h - bottom, w, bottom);
    bbOk->move(w - scale_.X(OkRight) - bbOk->width(), bbOk->y());
}
