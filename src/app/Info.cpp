/*
 * Shows a list of text lines in a dialog that works in two modes: a plain message list closed with
 * OK, or a question over the lines answered with Igen or Nem. SetQuestion switches between them,
 * with asking_ as the shared state that Lines, showEvent, reject and AlignControls follow. The
 * plain lines live in Memo and those of a question in QuestionLines, of which one is visible at a
 * time. AlignControls places everything by hand, so it runs after each change of size or question.
 */
#include "app/Info.h"

#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollBar>
#include <QShowEvent>
#include <QStyle>

#include <algorithm>

#include "gui/Help.h"
#include "gui/LayoutScale.h"
#include "gui/ListingView.h"
#include "gui/QtConvert.h"
#include "listing/ListingText.h"
#include "platform/Dialogs.h"

namespace {
constexpr int DesignWidth = 412;
constexpr int DesignHeight = 380;
constexpr int BottomHeight = 41;
// 412 - 320 - 75 = 17 design pixels between the button and the window's right edge.
constexpr int OkRight = DesignWidth - 320 - 75; // bbOk keeps its distance from the right edge
} // namespace

TfrmInfo::TfrmInfo(QWidget* parent) : QDialog(parent) {
    qtconv::InitResources();
    setObjectName("frmInfo");
    setWindowTitle(QStringLiteral("ZUV"));
    InstallHelpKey(*this, "uzenetlista");
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    scale_ = TLayoutScale::ForFont(font());

    Memo = new QPlainTextEdit(this);
    Memo->setObjectName("Memo");
    Memo->setAccessibleName(QStringLiteral("Üzenetek"));
    Memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QuestionLines = new ListingView(this);
    QuestionLines->setObjectName("QuestionLines");
    QuestionLines->setAccessibleName(QStringLiteral("Tételek"));
    QuestionLines->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QuestionLines->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QuestionLines->hide();

    Panel1 = new QFrame(this);
    Panel1->setObjectName("Panel1");
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    bbOk = new QPushButton(QStringLiteral("OK"), Panel1);
    bbOk->setObjectName("bbOk");
    bbOk->setGeometry(scale_.Rect(320, 8, 75, 25));
    bbOk->setIcon(QIcon(QStringLiteral(":/pictures/ok.png")));
    connect(bbOk, &QPushButton::clicked, this, [this] { done(mrOk); });

    lQuestion = new QLabel(Panel1);
    lQuestion->setObjectName("lQuestion");
    lQuestion->setWordWrap(true);
    bbYes = new QPushButton(QStringLiteral("Igen"), Panel1);
    bbYes->setObjectName("bbYes");
    bbYes->resize(scale_.Size(75, 25));
    connect(bbYes, &QPushButton::clicked, this, [this] { done(mrYes); });
    bbNo = new QPushButton(QStringLiteral("Nem"), Panel1);
    bbNo->setObjectName("bbNo");
    bbNo->resize(scale_.Size(75, 25));
    connect(bbNo, &QPushButton::clicked, this, [this] { done(mrNo); });
    // An empty question puts the new window in plain mode; it needs the panel, both line views and
    // all the buttons, so it comes after they are made.
    SetQuestion({});

    resize(scale_.Size(DesignWidth, DesignHeight));
    AlignControls(width(), height());
    PlaceCentredOnScreen(*this, size());
}

TfrmInfo::~TfrmInfo() = default;

// Fills only Memo: lines set while a question stands stay hidden until it is withdrawn.
void TfrmInfo::SetLines(const TStrings& lines) {
    QStringList text;
    text.reserve(static_cast<qsizetype>(lines.size()));
    for (const std::string& line : lines)
        text.append(qtconv::Q(line));
    Memo->setPlainText(text.join(QLatin1Char('\n')));
}

TStrings TfrmInfo::Lines() const {
    if (asking_) return QuestionLines->Listing().ToStrings();
    TStrings lines;
    const QString text = Memo->toPlainText();
    // Splitting an empty text would give one empty line instead of none.
    if (text.isEmpty()) return lines;
    for (const QString& line : text.split(QLatin1Char('\n')))
        lines.push_back(qtconv::S(line));
    return lines;
}

void TfrmInfo::Ask(const std::string& question, ListingText lines) {
    // The lines go in before the question, so that SetQuestion finds the view filled and does not
    // copy Memo's text over them.
    QuestionLines->SetListing(std::move(lines));
    SetQuestion(question);
}

void TfrmInfo::SetQuestion(const std::string& question) {
    const bool wasAsking = asking_;
    asking_ = !question.empty();
    if (asking_ && !wasAsking) {
        // Lines set before the question move into the view (Ask gives them to it directly).
        if (QuestionLines->Listing().Empty() && !Memo->toPlainText().isEmpty()) {
            TStrings lines;
            for (const QString& line : Memo->toPlainText().split(QLatin1Char('\n')))
                lines.push_back(qtconv::S(line));
            QuestionLines->SetListing(ListingText(lines));
        }
        // Wide enough for the longest line where the screen allows, so that each line reads whole. The
        // view measures its widest line once, from the characters' widths.
        plainSize_ = size();
        // What the view needs beside its text: the frame on both sides and the vertical scroll
        // bar, which is always on.
        const int chrome =
            2 * QuestionLines->frameWidth() + QuestionLines->verticalScrollBar()->sizeHint().width();
        PlaceCentredOnScreen(
            *this,
            QSize(std::max(plainSize_.width(), QuestionLines->ContentWidth() + chrome), plainSize_.height()));
    } else if (!asking_ && wasAsking) {
        PlaceCentredOnScreen(*this, plainSize_);
        QuestionLines->Clear();
    }
    lQuestion->setText(qtconv::Q(question));
    // A screen reader on the answer buttons reads the question as well.
    bbYes->setAccessibleDescription(lQuestion->text());
    bbNo->setAccessibleDescription(lQuestion->text());
    lQuestion->setVisible(asking_);
    QuestionLines->setVisible(asking_);
    Memo->setVisible(!asking_);
    bbYes->setVisible(asking_);
    bbYes->setDefault(asking_);
    bbNo->setVisible(asking_);
    bbOk->setVisible(!asking_);
    // Needed even when the window's size stays the same, since no resize event comes then and the
    // height of the question's text may differ. The label must already hold the new text, because
    // its height is measured from it.
    AlignControls(width(), height());
}

void TfrmInfo::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // A question is answered from the keyboard at once: Enter is Igen, Esc Nem; Tab reaches the lines.
    if (asking_ && !e->spontaneous()) bbYes->setFocus(Qt::OtherFocusReason);
}

void TfrmInfo::reject() {
    // Esc and the window's close button both come here, so a question left without an answer
    // counts as Nem.
    if (asking_)
        done(mrNo);
    else
        QDialog::reject();
}

void TfrmInfo::resizeEvent(QResizeEvent* e) {
    QDialog::resizeEvent(e);
    AlignControls(e->size().width(), e->size().height());
}

void TfrmInfo::AlignControls(int w, int h) {
    // A question stands above the button row, wrapped to the window's width.
    int question = 0;
    // With a question 16 pixels high at scale 1, `question` is 8 + 16 = 24, the panel is 24 + 41 =
    // 65 high and the buttons stand at 32. Without a question the panel is 41 high and the buttons
    // stand at 8.
    if (asking_) {
        const int margin = scale_.X(8);
        const int width = std::max(1, w - 2 * margin);
        question = scale_.Y(8) + lQuestion->heightForWidth(width);
        lQuestion->setGeometry(margin, scale_.Y(8), width, question - scale_.Y(8));
    }
    const int bottom = question + scale_.Y(BottomHeight);
    // A window lower than the panel gives the lines no height rather than a negative one.
    Memo->setGeometry(0, 0, w, std::max(0, h - bottom));
    QuestionLines->setGeometry(Memo->geometry());
    Panel1->setGeometry(0, h - bottom, w, bottom);
    const int right = w - scale_.X(OkRight);
    const int top = question + scale_.Y(8);
    // bbOk and bbNo share one place, as they are never visible together. At the design width of
    // 412 and scale 1 the right edge is 395, so both start at 320 and bbYes at 320 - 8 - 75 = 237.
    bbOk->move(right - bbOk->width(), top);
    bbNo->move(right - bbNo->width(), top);
    bbYes->move(bbNo->x() - scale_.X(8) - bbYes->width(), top);
}
