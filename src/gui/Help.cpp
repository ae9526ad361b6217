#include "gui/Help.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPointer>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QSplitter>
#include <QStyle>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QTextList>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include <map>

#include "gui/GuiDialogs.h"
#include "gui/Hints.h"
#include "gui/HungarianText.h"
#include "gui/QtConvert.h"
#include "model/Utils.h"
#include "platform/Dialogs.h"

namespace {

constexpr char SectionProperty[] = "zuvHelpSection";
// The guide's own section, where F1 in the help window goes.
constexpr char OwnSection[] = "kezikonyv";
// The contents at the guide's beginning, where "Tartalom" goes.
constexpr char ContentsSection[] = "tartalom";

TfrmHelp* programHelpWindow = nullptr;

QString KeysText(const QKeySequence& keys) {
    return keys.toString(QKeySequence::PortableText);
}

// Every character in its search form, one for one, so that a place in the folded text is the same place in
// the document ("ő" gives "o"; a character whose form is longer, a ligature, stays as it is, lower-cased).
QString Folded(const QString& text) {
    QString folded(text.size(), QChar());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QString form = hutext::SearchForm(QString(text[i]));
        folded[i] = form.size() == 1 ? form[0] : text[i].toLower();
    }
    return folded;
}

// A picture as a document holds it: the file's bytes, an image or a pixmap.
QImage ImageOf(const QVariant& resource) {
    if (resource.userType() == QMetaType::QByteArray) return QImage::fromData(resource.toByteArray());
    if (resource.userType() == QMetaType::QPixmap) return resource.value<QPixmap>().toImage();
    return resource.value<QImage>();
}

// The page's own name of a picture shown smaller than it is.
constexpr int OriginalName = QTextFormat::UserProperty + 1;

QString OriginalOf(const QTextImageFormat& format) {
    return format.hasProperty(OriginalName) ? format.stringProperty(OriginalName) : format.name();
}

// A picture of a page and the width its line offers it.
struct PagePicture {
    int Position;
    int Length;
    QTextImageFormat Format;
    qreal Room;
};

// Every picture of the page, where its text is `width` wide: less the margins and indents of its paragraph
// and list.
std::vector<PagePicture> PicturesOf(const QTextDocument& page, qreal width) {
    std::vector<PagePicture> pictures;
    for (QTextBlock block = page.begin(); block.isValid(); block = block.next()) {
        const QTextBlockFormat f = block.blockFormat();
        qreal inset = f.leftMargin() + f.rightMargin() + f.indent() * page.indentWidth() + f.textIndent();
        if (const QTextList* list = block.textList()) inset += list->format().indent() * page.indentWidth();
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.charFormat().isImageFormat())
                pictures.push_back({fragment.position(), fragment.length(),
                                    fragment.charFormat().toImageFormat(), width - inset});
        }
    }
    return pictures;
}

void SetPicture(QTextDocument& page, const PagePicture& picture, const QTextImageFormat& format) {
    QTextCursor place(&page);
    place.setPosition(picture.Position);
    place.setPosition(picture.Position + picture.Length, QTextCursor::KeepAnchor);
    place.setCharFormat(format);
}

QToolButton* ToolButton(QWidget* parent, const char* name, const QIcon& icon, const QString& caption,
                        const QString& hint, bool withText) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setIcon(icon);
    button->setText(caption);
    button->setToolButtonStyle(withText ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonIconOnly);
    button->setAutoRaise(true);
    button->setToolTip(hint);
    button->setAccessibleName(caption);
    return button;
}

QPushButton* PictureTextButton(QWidget* parent, const char* name, const char* picture,
                               const QString& caption) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setIcon(QIcon(QStringLiteral(":/pictures/%1.png").arg(QLatin1String(picture))));
    button->setIconSize(QSize(16, 16));
    button->setAutoDefault(false);
    return button;
}

// The modal windows with a help key, in the order they were shown: the help window is the transient child of
// the last one still shown, so that the toolkit does not block it.
class THelpFollower : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (!watched->isWidgetType() || (e->type() != QEvent::Show && e->type() != QEvent::Hide))
            return false;
        auto* window = static_cast<QWidget*>(watched);
        if (!window->isWindow()) return false;
        std::erase_if(modals_, [window](const QPointer<QWidget>& w) { return w == nullptr || w == window; });
        if (e->type() == QEvent::Show && window->windowModality() != Qt::NonModal) modals_.push_back(window);
        // At once on hiding: a window may be destroyed right after it is hidden.
        if (programHelpWindow != nullptr && programHelpWindow->isVisible())
            programHelpWindow->FollowModalWindow();
        return false;
    }
    QWidget* TopModal() const {
        for (auto it = modals_.rbegin(); it != modals_.rend(); ++it)
            if (*it != nullptr && (*it)->isVisible()) return *it;
        return nullptr;
    }

private:
    std::vector<QPointer<QWidget>> modals_;
};

THelpFollower& Follower() {
    // Lives as long as the program: it watches windows that may outlive any one owner.
    static auto* follower = new THelpFollower;
    return *follower;
}

} // namespace

TfrmHelp::TfrmHelp(QWidget* parent) : QWidget(parent, Qt::Window), Printer(std::make_unique<QPrinter>()) {
    qtconv::InitResources();
    setObjectName("frmHelp");
    setWindowTitle(QStringLiteral("ZUV felhasználói kézikönyv"));
    setWindowIcon(QIcon(QStringLiteral(":/pictures/help.png")));
    // The program ends with its main window, whether the guide is open or not.
    setAttribute(Qt::WA_QuitOnClose, false);
    scale_ = TLayoutScale::ForFont(font());

    pTop = new QFrame(this);
    pTop->setObjectName("pTop");
    auto* bar = new QHBoxLayout(pTop);
    bar->setContentsMargins(scale_.X(4), scale_.Y(4), scale_.X(4), scale_.Y(4));
    bar->setSpacing(scale_.X(4));
    sbBack = ToolButton(pTop, "sbBack", style()->standardIcon(QStyle::SP_ArrowBack), QStringLiteral("Vissza"),
                        HintWithKeys(QStringLiteral("Vissza"), KeysText(QKeySequence::Back)), true);
    sbForward =
        ToolButton(pTop, "sbForward", style()->standardIcon(QStyle::SP_ArrowForward), QStringLiteral("Előre"),
                   HintWithKeys(QStringLiteral("Előre"), KeysText(QKeySequence::Forward)), true);
    sbContents = ToolButton(pTop, "sbContents", style()->standardIcon(QStyle::SP_FileDialogContentsView),
                            QStringLiteral("Tartalom"), QStringLiteral("A kézikönyv tartalomjegyzéke"), true);
    lKereses = new QLabel(QStringLiteral("Keresés:"), pTop);
    lKereses->setObjectName("lKereses");
    eKereses = new QLineEdit(pTop);
    eKereses->setObjectName("eKereses");
    eKereses->setPlaceholderText(QStringLiteral("keresett szöveg"));
    eKereses->setToolTip(
        HintWithKeys(QStringLiteral("Keresés a kézikönyvben"), KeysText(QKeySequence::Find)));
    eKereses->setClearButtonEnabled(true);
    eKereses->setMinimumWidth(scale_.X(140));
    lKereses->setBuddy(eKereses);
    sbFindPrevious = ToolButton(
        pTop, "sbFindPrevious", style()->standardIcon(QStyle::SP_ArrowUp), QStringLiteral("Előző találat"),
        HintWithKeys(QStringLiteral("Előző találat"), QStringLiteral("Shift+F3")), false);
    sbFindNext = ToolButton(pTop, "sbFindNext", style()->standardIcon(QStyle::SP_ArrowDown),
                            QStringLiteral("Következő találat"),
                            HintWithKeys(QStringLiteral("Következő találat"), QStringLiteral("F3")), false);
    lTalalat = new QLabel(pTop);
    lTalalat->setObjectName("lTalalat");
    lTalalat->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("Nincs találat")) + scale_.X(4));
    bbPrint = PictureTextButton(pTop, "bbPrint", "print", QStringLiteral("Nyomtatás"));
    bbPrint->setToolTip(
        HintWithKeys(QStringLiteral("A kézikönyv nyomtatása"), KeysText(QKeySequence::Print)));
    bbClose = PictureTextButton(pTop, "bbClose", "exit", QStringLiteral("Bezárás"));
    for (QWidget* w : std::initializer_list<QWidget*>{sbBack, sbForward, sbContents})
        bar->addWidget(w);
    bar->addSpacing(scale_.X(8));
    bar->addWidget(lKereses);
    bar->addWidget(eKereses, 1);
    bar->addWidget(sbFindPrevious);
    bar->addWidget(sbFindNext);
    bar->addWidget(lTalalat);
    bar->addSpacing(scale_.X(8));
    bar->addWidget(bbPrint);
    bar->addWidget(bbClose);

    pSplit = new QSplitter(Qt::Horizontal, this);
    pSplit->setObjectName("pSplit");
    pSplit->setChildrenCollapsible(false);
    tvTartalom = new QTreeWidget(pSplit);
    tvTartalom->setObjectName("tvTartalom");
    tvTartalom->setHeaderHidden(true);
    tvTartalom->setColumnCount(1);
    tvTartalom->setAccessibleName(QStringLiteral("Tartalom"));
    tvTartalom->header()->setStretchLastSection(true);
    Browser = new QTextBrowser(pSplit);
    Browser->setObjectName("Browser");
    Browser->setAccessibleName(QStringLiteral("ZUV felhasználói kézikönyv"));
    Browser->setOpenExternalLinks(true);
    // Always there, so that fitting the pictures to the width never takes or gives the bar's room.
    Browser->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Running text a little larger than the windows' own, as a page is read.
    QFont text = font();
    if (text.pointSizeF() > 0)
        text.setPointSizeF(text.pointSizeF() * 1.25);
    else
        text.setPixelSize(text.pixelSize() * 5 / 4);
    Browser->setFont(text);
    pSplit->addWidget(tvTartalom);
    pSplit->addWidget(Browser);
    pSplit->setStretchFactor(1, 1);
    pSplit->setSizes({scale_.X(210), scale_.X(630)});

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(pTop);
    layout->addWidget(pSplit, 1);

    connect(sbBack, &QToolButton::clicked, Browser, &QTextBrowser::backward);
    connect(sbForward, &QToolButton::clicked, Browser, &QTextBrowser::forward);
    connect(Browser, &QTextBrowser::backwardAvailable, sbBack, &QWidget::setEnabled);
    connect(Browser, &QTextBrowser::forwardAvailable, sbForward, &QWidget::setEnabled);
    sbBack->setEnabled(false);
    sbForward->setEnabled(false);
    connect(sbContents, &QToolButton::clicked, this, [this] { ShowSection(QLatin1String(ContentsSection)); });
    connect(eKereses, &QLineEdit::textChanged, this, [this](const QString& t) { Find(t); });
    eKereses->installEventFilter(this);
    connect(sbFindNext, &QToolButton::clicked, this, &TfrmHelp::FindNext);
    connect(sbFindPrevious, &QToolButton::clicked, this, &TfrmHelp::FindPrevious);
    connect(bbPrint, &QPushButton::clicked, this, &TfrmHelp::bbPrintClick);
    connect(bbClose, &QPushButton::clicked, this, &QWidget::close);

    const auto shortcut = [this](const QKeySequence& keys, auto action) {
        connect(new QShortcut(keys, this), &QShortcut::activated, this, action);
    };
    shortcut(QKeySequence::Back, [this] { Browser->backward(); });
    shortcut(QKeySequence::Forward, [this] { Browser->forward(); });
    shortcut(QKeySequence::Find, [this] {
        eKereses->setFocus(Qt::ShortcutFocusReason);
        eKereses->selectAll();
    });
    shortcut(QKeySequence(Qt::Key_F3), [this] { FindNext(); });
    shortcut(QKeySequence(Qt::SHIFT | Qt::Key_F3), [this] { FindPrevious(); });
    shortcut(QKeySequence::Print, [this] { bbPrintClick(); });
    InstallHelpKey(*this, OwnSection);

    connect(Browser, &QTextBrowser::sourceChanged, this, [this](const QUrl& url) { WentTo(url.fragment()); });
    connect(Browser->verticalScrollBar(), &QScrollBar::valueChanged, this, &TfrmHelp::TrackSection);
    Browser->viewport()->installEventFilter(this);
    connect(tvTartalom, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        if (item == nullptr || tvTartalom->signalsBlocked()) return;
        const QString section = item->data(0, Qt::UserRole).toString();
        if (section == CurrentSection()) return;
        Browser->setSource(SectionUrl(section));
        WentTo(section);
    });

    Browser->setSource(GuideUrl());
    // Its own changes (pictures fitted to the view) are no steps to undo.
    Browser->document()->setUndoRedoEnabled(false);
    BuildContents();

    // Beside the window the user is in rather than over it, as far as the screen allows: at its right edge.
    PlaceCentredOnScreen(*this, scale_.Size(840, 640));
    if (const QScreen* screen = this->screen()) {
        const QRect area = screen->availableGeometry();
        const int frame = frameGeometry().width() - width();
        move(std::max(area.left(), area.right() + 1 - width() - frame), y());
    }
}

TfrmHelp::~TfrmHelp() {
    if (programHelpWindow == this) programHelpWindow = nullptr;
}

QUrl TfrmHelp::GuideUrl() {
    return QUrl(QStringLiteral("qrc:/kezikonyv/kezikonyv.html"));
}

QUrl TfrmHelp::SectionUrl(const QString& section) {
    QUrl url = GuideUrl();
    if (!section.isEmpty()) url.setFragment(section);
    return url;
}

void TfrmHelp::BuildContents() {
    headings_.clear();
    tvTartalom->clear();
    QTextDocument& document = *Browser->document();
    QTreeWidgetItem* chapter = nullptr;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const int level = block.blockFormat().headingLevel();
        if (level < 2 || level > 3) continue;
        QString anchor;
        for (auto it = block.begin(); anchor.isEmpty() && !it.atEnd(); ++it)
            if (const QStringList names = it.fragment().charFormat().anchorNames(); !names.isEmpty())
                anchor = names.first();
        if (anchor.isEmpty() && !block.charFormat().anchorNames().isEmpty())
            anchor = block.charFormat().anchorNames().first();
        if (anchor.isEmpty()) continue; // a heading no link can reach
        const QString title = block.text().simplified();
        headings_.push_back({anchor, title, block.position()});
        QTreeWidgetItem* item =
            level == 2 || chapter == nullptr ? new QTreeWidgetItem(tvTartalom) : new QTreeWidgetItem(chapter);
        if (level == 2) chapter = item;
        item->setText(0, title);
        item->setToolTip(0, title);
        item->setData(0, Qt::UserRole, anchor);
    }
    tvTartalom->expandToDepth(0);
    anchors_.clear();
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        anchors_.append(block.charFormat().anchorNames());
        for (auto it = block.begin(); !it.atEnd(); ++it)
            anchors_.append(it.fragment().charFormat().anchorNames());
    }
    anchors_.removeDuplicates();
    foldedText_ = Folded(document.toRawText());
}

QStringList TfrmHelp::Sections() const {
    QStringList sections;
    for (const Heading& h : headings_)
        sections.append(h.Anchor);
    return sections;
}

QStringList TfrmHelp::Anchors() const {
    return anchors_;
}

QString TfrmHelp::SectionTitle(const QString& section) const {
    for (const Heading& h : headings_)
        if (h.Anchor == section) return h.Title;
    return {};
}

void TfrmHelp::ShowSection(const QString& section) {
    FollowModalWindow();
    // Shown first: a hidden view keeps the place to scroll to for later.
    if (isMinimized()) showNormal();
    show();
    raise();
    activateWindow();
    const bool known = section.isEmpty() || anchors_.contains(section);
    Browser->setSource(SectionUrl(known ? section : QString()));
    // The same place again (the user scrolled away since): the view goes there once more.
    if (known && !section.isEmpty()) Browser->scrollToAnchor(section);
    WentTo(known ? section : QString());
    Browser->setFocus(Qt::OtherFocusReason);
}

bool TfrmHelp::HeadingInView(const QString& section) const {
    const QTextDocument& document = *Browser->document();
    const int top = Browser->verticalScrollBar()->value();
    const int height = Browser->viewport()->height();
    for (const Heading& h : headings_)
        if (h.Anchor == section) {
            const QRectF box = document.documentLayout()->blockBoundingRect(document.findBlock(h.Position));
            return box.top() >= top - 1 && box.top() < top + height;
        }
    return false;
}

QString TfrmHelp::CurrentSection() const {
    if (!wentTo_.isEmpty() && HeadingInView(wentTo_)) return wentTo_;
    const QTextDocument& document = *Browser->document();
    const int top = Browser->verticalScrollBar()->value();
    QString section;
    for (const Heading& h : headings_) {
        const QRectF box = document.documentLayout()->blockBoundingRect(document.findBlock(h.Position));
        if (box.top() > top + 2) break;
        section = h.Anchor;
    }
    return section;
}

QTreeWidgetItem* TfrmHelp::ItemOf(const QString& section) const {
    for (QTreeWidgetItemIterator it(tvTartalom); *it != nullptr; ++it)
        if ((*it)->data(0, Qt::UserRole).toString() == section) return *it;
    return nullptr;
}

void TfrmHelp::SelectInContents(const QString& section) {
    QTreeWidgetItem* item = ItemOf(section);
    if (item == tvTartalom->currentItem()) return;
    const QSignalBlocker quiet(tvTartalom);
    tvTartalom->setCurrentItem(item);
    if (item != nullptr) tvTartalom->scrollToItem(item);
}

void TfrmHelp::TrackSection() {
    // While the page is laid out anew for another width, the place read stays the one before.
    if (!keepingPlace_) readAt_ = Browser->cursorForPosition(QPoint(0, 0)).position();
    SelectInContents(CurrentSection());
}

void TfrmHelp::WentTo(const QString& section) {
    wentTo_ = section;
    // The place gone to is the one read now, also where the view had just changed its size.
    keepingPlace_ = false;
    TrackSection();
}

void TfrmHelp::KeepPlace() {
    if (keepingPlace_) return;
    keepingPlace_ = true;
    // Once the page has been laid out for the new size.
    QMetaObject::invokeMethod(
        this,
        [this] {
            FitPictures();
            QTextCursor place(Browser->document());
            place.setPosition(std::min(readAt_, Browser->document()->characterCount() - 1));
            QScrollBar& bar = *Browser->verticalScrollBar();
            bar.setValue(bar.value() + Browser->cursorRect(place).top());
            keepingPlace_ = false;
            TrackSection();
        },
        Qt::QueuedConnection);
}

const QImage& TfrmHelp::Picture(const QString& name) {
    auto found = pictures_.find(name);
    if (found == pictures_.end())
        found = pictures_
                    .emplace(name,
                             ImageOf(Browser->document()->resource(QTextDocument::ImageResource, QUrl(name))))
                    .first;
    return found->second;
}

void TfrmHelp::FitPictures() {
    QTextDocument& page = *Browser->document();
    for (const PagePicture& picture : PicturesOf(page, page.textWidth() - 2 * page.documentMargin())) {
        const QString original = OriginalOf(picture.Format);
        const QImage& natural = Picture(original);
        if (natural.isNull()) continue;
        const int room = std::max(80, static_cast<int>(picture.Room) - 2);
        QTextImageFormat format = picture.Format;
        if (natural.width() <= room) {
            if (!format.hasProperty(OriginalName)) continue;
            format.setName(original);
            format.clearProperty(OriginalName);
            format.clearProperty(QTextFormat::ImageWidth);
            format.clearProperty(QTextFormat::ImageHeight);
        } else {
            if (format.hasProperty(OriginalName) && static_cast<int>(format.width()) == room) continue;
            // Scaled smoothly once for this width, under a name of its own that each new width reuses.
            const int height = natural.height() * room / natural.width();
            const QString fitted = QStringLiteral("kicsinyitett-") + original;
            // Looked up as the page resolves its names, against its own address.
            page.addResource(QTextDocument::ImageResource, page.baseUrl().resolved(QUrl(fitted)),
                             natural.scaled(room, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
            format.setName(fitted);
            format.setProperty(OriginalName, original);
            format.setWidth(room);
            format.setHeight(height);
        }
        SetPicture(page, picture, format);
    }
}

// ---- Search within the page ----

int TfrmHelp::Find(const QString& text) {
    matches_.clear();
    current_ = -1;
    const QString needle = Folded(text);
    if (!needle.trimmed().isEmpty()) {
        QTextDocument* document = Browser->document();
        for (qsizetype at = foldedText_.indexOf(needle); at >= 0;
             at = foldedText_.indexOf(needle, at + needle.size())) {
            QTextCursor place(document);
            place.setPosition(static_cast<int>(at));
            place.setPosition(static_cast<int>(at + needle.size()), QTextCursor::KeepAnchor);
            matches_.push_back(place);
        }
    }
    if (matches_.empty()) {
        QTextCursor none = Browser->textCursor();
        none.clearSelection();
        Browser->setTextCursor(none);
        MarkMatches();
        lTalalat->setText(needle.trimmed().isEmpty() ? QString() : QStringLiteral("Nincs találat"));
        return 0;
    }
    // The first place from the top of the view on, as the user reads on.
    const int top = Browser->cursorForPosition(QPoint(0, 0)).position();
    const auto from = std::find_if(matches_.begin(), matches_.end(),
                                   [top](const QTextCursor& c) { return c.selectionStart() >= top; });
    ShowMatch(from == matches_.end() ? 0 : static_cast<int>(from - matches_.begin()));
    return static_cast<int>(matches_.size());
}

void TfrmHelp::FindNext() {
    if (matches_.empty()) {
        Find(eKereses->text());
        return;
    }
    ShowMatch((current_ + 1) % static_cast<int>(matches_.size()));
}

void TfrmHelp::FindPrevious() {
    if (matches_.empty()) {
        Find(eKereses->text());
        return;
    }
    const int n = static_cast<int>(matches_.size());
    ShowMatch((current_ + n - 1) % n);
}

void TfrmHelp::ShowMatch(int index) {
    current_ = index;
    // The view goes to the place, which its own mark shows whether the page has the focus or not (a
    // selection of a page without the focus may show in no colour at all).
    QTextCursor place = matches_[static_cast<std::size_t>(index)];
    place.setPosition(place.selectionEnd());
    Browser->setTextCursor(place);
    Browser->ensureCursorVisible();
    MarkMatches();
    lTalalat->setText(QStringLiteral("%1 / %2").arg(index + 1).arg(matches_.size()));
}

void TfrmHelp::MarkMatches() {
    QList<QTextEdit::ExtraSelection> marks;
    marks.reserve(static_cast<qsizetype>(matches_.size()));
    for (std::size_t i = 0; i < matches_.size(); ++i) {
        QTextEdit::ExtraSelection mark;
        mark.cursor = matches_[i];
        const bool current = static_cast<int>(i) == current_;
        mark.format.setBackground(current ? QColor(255, 150, 50) : QColor(255, 235, 120));
        if (current) mark.format.setForeground(Qt::black);
        marks.append(mark);
    }
    Browser->setExtraSelections(marks);
}

bool TfrmHelp::eventFilter(QObject* watched, QEvent* e) {
    // A wider or narrower view reflows the page under the same scroll value: the text read stays in view.
    if (watched == Browser->viewport() && e->type() == QEvent::Resize && isVisible()) KeepPlace();
    if (watched == eKereses && e->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(e);
        const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (mods == Qt::ShiftModifier)
                FindPrevious();
            else
                FindNext();
            return true;
        }
        if (key->key() == Qt::Key_Escape && mods == Qt::NoModifier) {
            eKereses->clear();
            return true;
        }
    }
    return QWidget::eventFilter(watched, e);
}

// ---- Print ----

void TfrmHelp::bbPrintClick() {
    // The guide's pages are counted only once the printer is chosen: any range may be asked for.
    constexpr int MostPages = 9999;
    switch (GuiDialogs().ExecPrintDialog(*Printer, MostPages)) {
    case TPrintDialogResult::Cancel:
        return;
    case TPrintDialogResult::NoPrinter: {
        if (CaptionedMessageDlg("Nincs telepített nyomtató. Kívánja a kézikönyvet PDF-állományba nyomtatni?",
                                TMsgDlgType::mtConfirmation, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo},
                                {"Igen", "Nem"}) != mrYes)
            return;
        FileDialogOptions options;
        options.Filter = "PDF files (*.pdf)|*.pdf";
        options.DefaultExt = "pdf";
        options.FileName = "kezikonyv.pdf";
        options.OverwritePrompt = true;
        const std::optional<std::string> file = Dialogs().SaveFileName(options);
        if (!file) return;
        Printer->setOutputFormat(QPrinter::PdfFormat);
        Printer->setOutputFileName(qtconv::Q(*file));
        break;
    }
    case TPrintDialogResult::Print:
        break;
    }
    // A copy of the page without the marks of a search, whose screenshots fit the paper: a picture wider
    // than the text between the margins (2 cm each, as the toolkit prints) is drawn that wide.
    const std::unique_ptr<QTextDocument> page(Browser->document()->clone(Browser));
    const double inches = Printer->width() / double(std::max(1, Printer->logicalDpiX()));
    for (const PagePicture& picture : PicturesOf(*page, (inches - 2 * 2 / 2.54) * 96)) {
        // The picture itself, drawn smaller at the printer's resolution where it must be.
        QTextImageFormat format = picture.Format;
        const QString original = OriginalOf(format);
        format.setName(original);
        format.clearProperty(OriginalName);
        format.clearProperty(QTextFormat::ImageWidth);
        format.clearProperty(QTextFormat::ImageHeight);
        const QImage& natural = Picture(original);
        if (!natural.isNull() && natural.width() > picture.Room) {
            format.setWidth(picture.Room);
            format.setHeight(picture.Room * natural.height() / natural.width());
        }
        SetPicture(*page, picture, format);
    }
    page->print(Printer.get());
    if (Printer->printerState() == QPrinter::Error)
        CaptionedMessageDlg("A nyomtatás nem indítható el: a nyomtató nem érhető el.", TMsgDlgType::mtError,
                            {TMsgDlgBtn::mbOK}, {"Ok"});
}

// ---- Beside modal windows ----

void TfrmHelp::FollowModalWindow() {
    const QWidget* modal = Follower().TopModal();
    QWindow* parent = modal != nullptr && modal != this ? modal->windowHandle() : nullptr;
    if (windowHandle() == nullptr) winId();
    if (windowHandle()->transientParent() != parent) windowHandle()->setTransientParent(parent);
}

// ---- F1 ----

void SetHelpWindow(TfrmHelp* window) {
    programHelpWindow = window;
}

TfrmHelp* HelpWindow() {
    return programHelpWindow;
}

void InstallHelpKey(QWidget& window, const char* section) {
    SetHelpSection(window, section);
    auto* key = new QShortcut(QKeySequence(QKeySequence::HelpContents), &window);
    key->setObjectName("HelpKey");
    QObject::connect(key, &QShortcut::activated, &window, [&window] { ShowHelpFor(window); });
    window.installEventFilter(&Follower());
}

void SetHelpSection(QWidget& window, const char* section) {
    window.setProperty(SectionProperty, QString::fromLatin1(section));
}

QString HelpSectionOf(const QWidget& widget) {
    return widget.window()->property(SectionProperty).toString();
}

void ShowHelpFor(QWidget& widget) {
    if (programHelpWindow == nullptr) return;
    programHelpWindow->ShowSection(HelpSectionOf(widget));
}
