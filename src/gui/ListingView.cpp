/*
 * Shows a listing of UTF-8 lines in a scroll area and lets the user select and copy from it. Lines
 * are converted to QString when they are painted, hit-tested or copied. The vertical scroll bar's
 * value is the number of the first line in sight, while the horizontal one counts pixels. A place
 * in the text is a line and a UTF-16 column, or one running offset that counts each line break as
 * one; OffsetOf and PlaceOf translate between them through a lazily built index. Apart from
 * SetListing, which resets everything derived from the old text, selection changes go through
 * Select, which clamps them and reports them through CaretMoved. The accessible interface at the
 * top reads and steers the view through the same methods.
 */
#include "gui/ListingView.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QHash>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <functional>
#include <queue>
#include <utility>
#include <vector>

#include "gui/Accessibility.h"

namespace {

// The blank kept around the text, as a text box keeps its document margin.
constexpr int Margin = 4;
// Pixels a step of the horizontal scroll bar moves.
constexpr int HorizontalStep = 20;
// The index of offsets holds the start of every IndexStep-th line.
constexpr std::size_t IndexStep = 64;
// The lines whose estimated width is largest are measured exactly.
constexpr std::size_t WidestCandidates = 32;

QString FromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The next character of UTF-8 text from `at` (advanced past it); a byte that starts no valid sequence
// stands for itself as U+FFFD, as the conversion to QString reads it.
char32_t NextCharacter(std::string_view text, std::size_t& at) {
    // Plain char may be signed, and bytes from 0x80 up would then compare as negative numbers
    // below.
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char b = byte(at);
    // Continuation bytes (0x80 to 0xBF) and 0xC0 and 0xC1 give 0 here, since none of them can
    // start a valid sequence. A sequence cut off by the end of the text is treated the same way on
    // the next line.
    const int length = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC2 ? 2 : 0;
    if (length == 0 || at + length > text.size()) {
        ++at;
        return 0xFFFD;
    }
    // The shift keeps just the payload bits of the first byte. "ő" is C5 91: C5 & 1F is 5, and 5
    // shifted by 6 with 0x11 added in the loop gives 0x151.
    char32_t c = b & (0x7F >> length);
    for (int i = 1; i < length; ++i) {
        // Only the first byte is consumed when a later one doesn't fit, so the byte that broke the
        // sequence is read again on its own: C5 41 gives U+FFFD and then "A".
        if ((byte(at + i) & 0xC0) != 0x80) {
            ++at;
            return 0xFFFD;
        }
        c = (c << 6) | (byte(at + i) & 0x3F);
    }
    at += length;
    return c;
}

// The boundary between characters (never inside a surrogate pair) nearest to x pixels from the line's
// start.
int ColumnAt(const QFontMetrics& metrics, const QString& text, int x) {
    // Each boundary is compared by the midpoint between it and the next one. With characters 7
    // pixels wide, x = 2 gives column 0 and x = 3 gives column 1, as (0 + 7) / 2 is 3. A negative
    // x gives 0, an x past the text its length. Prefixes are measured whole, not summed by
    // character, so kerning counts as it does in painting.
    int boundary = 0;
    int width = 0;
    for (int k = 1; k <= text.size(); ++k) {
        if (k < text.size() && text[k].isLowSurrogate()) continue;
        const int next = metrics.horizontalAdvance(text.left(k));
        if (x < (width + next) / 2) return boundary;
        boundary = k;
        width = next;
    }
    return boundary;
}

// The view as assistive technology reads it: a read-only text of many lines over the view's own buffer.
// Whatever is asked converts only the lines it needs.
class ListingAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    // The role is that of an editable text box; state() below adds that it is read-only.
    explicit ListingAccessible(ListingView* view) : QAccessibleWidget(view, QAccessible::EditableText) {}

    // The constructor takes nothing but a ListingView, so the cast holds. The reference is not
    // const, which lets the const methods reach the viewport and the scroll bars.
    ListingView& View() const { return *static_cast<ListingView*>(widget()); }

    void* interface_cast(QAccessible::InterfaceType t) override {
        // The cast matters: the text interface is a second base at its own address, and a void
        // pointer made from plain `this` would point to the wrong part of the object.
        if (t == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.readOnly = true;
        s.multiLine = true;
        s.selectableText = true;
        return s;
    }
    // The lines in sight (the whole text is read through the text interface).
    QString text(QAccessible::Text t) const override {
        if (t != QAccessible::Value) return QAccessibleWidget::text(t);
        // These are whole lines in sight, so a line cut off by the lower edge is left out. An
        // empty listing gives first == last and an empty text.
        const std::size_t first = View().FirstVisibleLine();
        const std::size_t last = std::min(View().Listing().Count(), first + View().VisibleLines());
        return first < last ? View().TextBetween({first, 0}, {last - 1, LengthOf(last - 1)}) : QString();
    }
    // The scroll bars; the viewport is the text itself.
    int childCount() const override { return static_cast<int>(Parts().size()); }
    QAccessibleInterface* child(int index) const override {
        const std::vector<QWidget*> parts = Parts();
        return index >= 0 && index < static_cast<int>(parts.size())
                   ? QAccessible::queryAccessibleInterface(parts[static_cast<std::size_t>(index)])
                   : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        const std::vector<QWidget*> parts = Parts();
        // A null child is looked for as a null pointer, which Parts() never holds, so it yields -1
        // like any stranger.
        const auto at = std::find(parts.begin(), parts.end(), child != nullptr ? child->object() : nullptr);
        return at == parts.end() ? -1 : static_cast<int>(at - parts.begin());
    }

    // Selection: at most one.
    void selection(int index, int* startOffset, int* endOffset) const override {
        const auto [from, to] = View().Selection();
        *startOffset = *endOffset = 0;
        if (index != 0 || from == to) return;
        *startOffset = Clamped(View().OffsetOf(from));
        *endOffset = Clamped(View().OffsetOf(to));
    }
    int selectionCount() const override { return View().HasSelection() ? 1 : 0; }
    void addSelection(int startOffset, int endOffset) override { setSelection(0, startOffset, endOffset); }
    void removeSelection(int index) override {
        // Collapses the selection to its moving end, because Caret() is cursor_ while something is
        // selected.
        if (index == 0) View().Select(View().Caret(), View().Caret());
    }
    void setSelection(int index, int startOffset, int endOffset) override {
        if (index != 0) return;
        // The start becomes the fixed anchor and the end the moving cursor, so a later Shift+click
        // extends from the start offset.
        View().Select(View().PlaceOf(startOffset), View().PlaceOf(endOffset));
        View().ScrollToLine(View().PlaceOf(endOffset).Line);
    }

    int cursorPosition() const override { return Clamped(View().OffsetOf(View().Caret())); }
    void setCursorPosition(int position) override {
        const ListingView::Position at = View().PlaceOf(position);
        // An empty selection is set, and with none Caret() answers with the first line in sight.
        // So it is the scrolling that moves the position reported by cursorPosition().
        View().Select(at, at);
        View().ScrollToLine(at.Line);
    }

    QString text(int startOffset, int endOffset) const override {
        // A negative end means the end of the text; AroundOffset uses this to fetch everything.
        if (endOffset < 0) endOffset = characterCount();
        if (endOffset <= startOffset) return {};
        return View().TextBetween(View().PlaceOf(startOffset), View().PlaceOf(endOffset));
    }
    int characterCount() const override { return Clamped(View().TextLength()); }

    // Characters, words, sentences and lines are looked up by Qt's own rules over the lines around the
    // offset; the whole text is converted only when asked for whole.
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType type, int* startOffset,
                             int* endOffset) const override {
        return AroundOffset(offset, type, startOffset, endOffset,
                            &QAccessibleTextInterface::textBeforeOffset);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType type, int* startOffset,
                            int* endOffset) const override {
        return AroundOffset(offset, type, startOffset, endOffset, &QAccessibleTextInterface::textAfterOffset);
    }
    QString textAtOffset(int offset, QAccessible::TextBoundaryType type, int* startOffset,
                         int* endOffset) const override {
        return AroundOffset(offset, type, startOffset, endOffset, &QAccessibleTextInterface::textAtOffset);
    }

    QRect characterRect(int offset) const override {
        // A place on a line out of sight gives a null rectangle, which is handed on untranslated
        // so that the caller can still recognise it as null.
        const QRect r = View().CharacterRect(View().PlaceOf(offset));
        return r.isNull() ? r : QRect(View().viewport()->mapToGlobal(r.topLeft()), r.size());
    }
    int offsetAtPoint(const QPoint& point) const override {
        const QPoint at = View().viewport()->mapFromGlobal(point);
        // Without this check PositionAt would clamp a point outside the view to some nearby
        // character and report a hit.
        if (!View().viewport()->rect().contains(at)) return -1;
        return Clamped(View().OffsetOf(View().CharacterAt(at)));
    }
    void scrollToSubstring(int startIndex, int) override {
        View().ScrollToLine(View().PlaceOf(startIndex).Line);
    }
    // There is no formatting, so the whole text is reported as one run without attributes.
    QString attributes(int, int* startOffset, int* endOffset) const override {
        *startOffset = 0;
        *endOffset = characterCount();
        return {};
    }

private:
    using Lookup = QString (QAccessibleTextInterface::*)(int, QAccessible::TextBoundaryType, int*,
                                                         int*) const;

    // The view counts in 64 bits and the accessibility interface in int. A longer text is cut off
    // at INT_MAX instead of wrapping to a negative offset.
    static int Clamped(qint64 offset) { return static_cast<int>(std::clamp<qint64>(offset, 0, INT_MAX)); }
    int LengthOf(std::size_t line) const {
        // INT_MAX as a column stands for the end of the line, since TextBetween cuts at the text's
        // real length.
        return static_cast<int>(View().TextBetween({line, 0}, {line, INT_MAX}).size());
    }

    // Built anew on each call, in the order of the view's children. An index is therefore good
    // only while those children stay the same.
    std::vector<QWidget*> Parts() const {
        std::vector<QWidget*> parts;
        for (QObject* child : View().children())
            if (auto* part = qobject_cast<QWidget*>(child); part != nullptr && part != View().viewport())
                parts.push_back(part);
        return parts;
    }

    // Runs one of Qt's lookups on a small text object holding the lines near the offset, then
    // shifts the result back to offsets of the whole text. -1 in both offsets means nothing was
    // found.
    QString AroundOffset(int offset, QAccessible::TextBoundaryType type, int* startOffset, int* endOffset,
                         Lookup lookup) const {
        *startOffset = *endOffset = -1;
        const ListingView& view = View();
        if (view.Listing().Empty()) return {};
        // Without a boundary the unit is the whole text, so no excerpt will do, and the offsets
        // need no shifting.
        if (type == QAccessible::NoBoundary) {
            const TextOfString whole(text(0, -1));
            return (whole.*lookup)(offset, type, startOffset, endOffset);
        }
        // Two lines on either side: enough for what lies before and after a line, a word or a sentence.
        const std::size_t line = view.PlaceOf(offset).Line;
        // The line number is unsigned; 1 - 2 would wrap to a huge value.
        const std::size_t first = line < 2 ? 0 : line - 2;
        const std::size_t last = std::min(view.Listing().Count() - 1, line + 2);
        // Offset of the excerpt's first character. With base 5000, offset 5012 is looked up as 12,
        // and a word found at 10 to 15 is reported as 5010 to 5015.
        const qint64 base = view.OffsetOf({first, 0});
        const TextOfString around(view.TextBetween({first, 0}, {last, INT_MAX}));
        const QString found = (around.*lookup)(static_cast<int>(offset - base), type, startOffset, endOffset);
        // A negative value is the lookup's "not found" and must not be shifted into a seemingly
        // valid offset.
        if (*startOffset >= 0) *startOffset = Clamped(*startOffset + base);
        if (*endOffset >= 0) *endOffset = Clamped(*endOffset + base);
        return found;
    }
};

// Qt passes the class name as the key, so this string has to change along with the class name.
// Null for other keys leaves those objects to other factories.
QAccessibleInterface* ListingFactory(const QString& key, QObject* object) {
    if (key == QLatin1String("ListingView"))
        if (auto* view = qobject_cast<ListingView*>(object)) return new ListingAccessible(view);
    return nullptr;
}

} // namespace

ListingView::ListingView(QWidget* parent) : QAbstractScrollArea(parent) {
    // A function-local static runs its initialiser once, so the factory is installed with the
    // first view and not again for later ones. The comma gives the call a value to initialise
    // with.
    static const bool accessible = (QAccessible::installFactory(&ListingFactory), true);
    (void)accessible;
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled, false);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    viewport()->setCursor(Qt::IBeamCursor);
    // A step of 1 is one line, because the vertical value is a line number.
    verticalScrollBar()->setSingleStep(1);
    horizontalScrollBar()->setSingleStep(HorizontalStep);
    UpdateScrollBars();
}

void ListingView::SetListing(ListingText listing) {
    listing_.Clear(); // a string moved into keeps its own buffer when the new text is short
    listing_ = std::move(listing);
    // Everything tied to the old text is reset before the scroll bars are touched. A changed
    // scroll value calls scrollContentsBy and through it CaretMoved, which would otherwise work
    // with old positions and an old index.
    anchor_ = cursor_ = {};
    // A drag begun on the old text ends here; otherwise the next mouse move or timer tick would go
    // on selecting in the new one.
    dragging_ = false;
    autoScroll_.stop();
    lineIndex_.clear();
    lineIndex_.shrink_to_fit();
    // -1 marks the index as not built. LineIndex() rebuilds it when an offset is next needed.
    textLength_ = -1;
    // Must come before UpdateScrollBars, whose horizontal range depends on widest_.
    MeasureWidestLine();
    UpdateScrollBars();
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    viewport()->update();
    // Needed even though scrolling reports the caret too: if the bars already stood at 0, no
    // scroll took place and nothing has been reported yet.
    CaretMoved();
}

void ListingView::Clear() {
    SetListing({});
}

QString ListingView::LineText(std::size_t line) const {
    return line < listing_.Count() ? FromUtf8(listing_.Line(line)) : QString();
}

int ListingView::LineHeight() const {
    // At least 1, because the height is used as a divisor.
    return std::max(1, fontMetrics().height());
}

std::size_t ListingView::FirstVisibleLine() const {
    return static_cast<std::size_t>(verticalScrollBar()->value());
}

int ListingView::VisibleLines() const {
    // Counts whole lines only: a viewport of 95 pixels with lines of 16 gives (95 - 4) / 16 = 5.
    // At least 1, so that a tiny view still has a page step.
    return std::max(1, (viewport()->height() - Margin) / LineHeight());
}

void ListingView::MeasureWidestLine() {
    // A line's width is first estimated as the sum of its characters' advances, in 64ths of a pixel: a
    // table look-up a character. The few lines that come out widest are then measured as they are drawn
    // (kerning included).
    const QFontMetricsF estimate(font());
    const auto advance = [&estimate](char32_t c) {
        // An advance of 6.4 pixels becomes 410. Whole numbers keep the sums cheap, with an error
        // of at most half a 64th per character.
        return static_cast<int>(std::lround(estimate.horizontalAdvance(QString::fromUcs4(&c, 1)) * 64));
    };
    std::array<int, 128> ascii{};
    for (char32_t c = 0; c < 128; ++c)
        ascii[c] = advance(c);
    // -1 means not measured yet; an entry is filled when its character first occurs.
    std::vector<int> twoBytes(0x800, -1); // U+0080 to U+07FF, Hungarian letters among them
    QHash<char32_t, int> others;

    using Candidate = std::pair<long long, std::size_t>;
    // std::greater puts the narrowest kept candidate on top, so one comparison tells whether a
    // line belongs among the widest, and that top is the one to drop.
    std::priority_queue<Candidate, std::vector<Candidate>, std::greater<>> widest;
    for (std::size_t i = 0; i < listing_.Count(); ++i) {
        const std::string_view line = listing_.Line(i);
        long long width = 0;
        for (std::size_t at = 0; at < line.size();) {
            const auto b = static_cast<unsigned char>(line[at]);
            if (b < 0x80) {
                width += ascii[b];
                ++at;
                continue;
            }
            // Moves on by at least one byte even in invalid text, so the loop always ends.
            const char32_t c = NextCharacter(line, at);
            if (c < 0x800) {
                int& known = twoBytes[c];
                if (known < 0) known = advance(c);
                width += known;
            } else {
                auto known = others.constFind(c);
                if (known == others.constEnd()) known = others.insert(c, advance(c));
                width += *known;
            }
        }
        if (widest.size() < WidestCandidates) {
            widest.emplace(width, i);
        } else if (width > widest.top().first) {
            widest.pop();
            widest.emplace(width, i);
        }
    }

    const QFontMetrics exact(font());
    // Stays 0 for an empty listing, which has no candidates.
    widest_ = 0;
    for (; !widest.empty(); widest.pop())
        widest_ = std::max(widest_, exact.horizontalAdvance(LineText(widest.top().second)));
}

int ListingView::ContentWidth() const {
    // The extra blank leaves room for the highlight of a selected line end on the widest line.
    return widest_ + 2 * Margin + fontMetrics().horizontalAdvance(QLatin1Char(' '));
}

// Has to run after any change of the listing, the font or the viewport's size, since the ranges
// are made from all three.
void ListingView::UpdateScrollBars() {
    // Scroll bars work in int, so the count is capped before the conversion.
    const int lines = static_cast<int>(std::min<std::size_t>(listing_.Count(), INT_MAX));
    QScrollBar* v = verticalScrollBar();
    // The largest value puts the last line at the bottom, not at the top: 100 lines with 30 in
    // sight give 0 to 70.
    v->setRange(0, std::max(0, lines - VisibleLines()));
    v->setPageStep(VisibleLines());
    QScrollBar* h = horizontalScrollBar();
    h->setRange(0, std::max(0, ContentWidth() - viewport()->width()));
    h->setPageStep(std::max(1, viewport()->width()));
}

void ListingView::resizeEvent(QResizeEvent* e) {
    QAbstractScrollArea::resizeEvent(e);
    UpdateScrollBars();
}

void ListingView::scrollContentsBy(int, int dy) {
    // The whole viewport is repainted; no pixels are shifted.
    viewport()->update();
    // Without a selection the caret is the first line in sight.
    if (dy != 0 && !HasSelection()) CaretMoved();
}

void ListingView::changeEvent(QEvent* e) {
    QAbstractScrollArea::changeEvent(e);
    if (e->type() == QEvent::FontChange) {
        // The widest line may be a different one in the new font. The line index counts
        // characters, not pixels, and stays valid.
        MeasureWidestLine();
        UpdateScrollBars();
        viewport()->update();
    }
}

std::pair<ListingView::Position, ListingView::Position> ListingView::Ordered() const {
    // The anchor may lie after the cursor when the user drags backwards; painting and copying need
    // the two in text order.
    return anchor_ < cursor_ ? std::pair(anchor_, cursor_) : std::pair(cursor_, anchor_);
}

void ListingView::paintEvent(QPaintEvent* e) {
    QPainter painter(viewport());
    const QFontMetrics metrics = fontMetrics();
    const int height = LineHeight();
    const int left = Margin - horizontalScrollBar()->value();
    const std::size_t first = FirstVisibleLine();
    const auto [from, to] = Ordered();
    const bool selection = from != to;
    const QRect area = e->rect();

    painter.setPen(palette().color(QPalette::Text));
    // Only the rows touched by the exposed area are drawn. An area starting inside the margin
    // would give a negative figure, hence the lower limit of 0.
    const int firstRow = std::max(0, (area.top() - Margin) / height);
    for (int row = firstRow;; ++row) {
        const int top = Margin + row * height;
        const std::size_t line = first + static_cast<std::size_t>(row);
        if (top > area.bottom() || line >= listing_.Count()) break;
        const QString text = LineText(line);
        const QPoint baseline(left, top + metrics.ascent());
        // The line is first drawn unselected in full; a selected part is painted over it below.
        painter.drawText(baseline, text);
        if (!selection || line < from.Line || line > to.Line) continue;

        // The selected part: highlighted, its text in the highlight's colour; a line end inside the
        // selection shows as a blank's width.
        const int begin = line == from.Line ? std::min<int>(from.Column, text.size()) : 0;
        const int end = line == to.Line ? std::min<int>(to.Column, text.size()) : text.size();
        const int x0 = left + metrics.horizontalAdvance(text.left(begin));
        int x1 = left + metrics.horizontalAdvance(text.left(end));
        if (line < to.Line) x1 += metrics.horizontalAdvance(QLatin1Char(' '));
        // Nothing to mark, for instance when the selection ends at column 0 of this line.
        if (x1 <= x0) continue;
        const QRect band(x0, top, x1 - x0, height);
        painter.fillRect(band, palette().brush(QPalette::Highlight));
        painter.save();
        painter.setClipRect(band);
        painter.setPen(palette().color(QPalette::HighlightedText));
        // The full line is drawn again, clipped to the band, so that the selected letters fall
        // exactly on the same pixels; drawing the selected part alone could shift them where
        // kerning applies.
        painter.drawText(baseline, text);
        painter.restore();
    }
}

ListingView::Position ListingView::PositionAt(QPoint point) const {
    if (listing_.Empty()) return {};
    // A point above the text counts as row -1, so a drag beyond the upper edge reaches the line
    // before the first one in sight. Plain division would round small negative values to row 0.
    const int row = point.y() < Margin ? -1 : (point.y() - Margin) / LineHeight();
    const long long line = static_cast<long long>(FirstVisibleLine()) + row;
    if (line < 0) return {0, 0};
    // Below the last line the place is the end of the text.
    if (line >= static_cast<long long>(listing_.Count())) {
        const std::size_t last = listing_.Count() - 1;
        return {last, static_cast<int>(LineText(last).size())};
    }
    const QString text = LineText(static_cast<std::size_t>(line));
    // Undoes the left offset used in paintEvent; the two must change together.
    const int x = point.x() - Margin + horizontalScrollBar()->value();
    return {static_cast<std::size_t>(line), ColumnAt(fontMetrics(), text, x)};
}

// Takes any places and clamps them into the text, but neither scrolls nor offers the selection to
// the clipboard. Callers do that once the user's action is complete.
void ListingView::Select(Position anchor, Position cursor) {
    const auto clamp = [this](Position p) {
        if (listing_.Empty()) return Position{};
        p.Line = std::min(p.Line, listing_.Count() - 1);
        p.Column = std::clamp(p.Column, 0, static_cast<int>(LineText(p.Line).size()));
        return p;
    };
    const Position anchorBefore = anchor_, cursorBefore = cursor_;
    anchor_ = clamp(anchor);
    cursor_ = clamp(cursor);
    viewport()->update();
    // Mouse moves within one character change nothing and are not reported.
    if (anchor_ != anchorBefore || cursor_ != cursorBefore) CaretMoved();
}

void ListingView::SelectAll() {
    if (listing_.Empty()) return;
    const std::size_t last = listing_.Count() - 1;
    Select({0, 0}, {last, static_cast<int>(LineText(last).size())});
    OfferSelection();
}

QString ListingView::SelectedText() const {
    const auto [from, to] = Ordered();
    return TextBetween(from, to);
}

QString ListingView::TextBetween(Position from, Position to) const {
    if (listing_.Empty() || !(from < to)) return {};
    from.Line = std::min(from.Line, listing_.Count() - 1);
    to.Line = std::min(to.Line, listing_.Count() - 1);
    if (from.Line == to.Line)
        return LineText(from.Line).mid(from.Column, std::max(0, to.Column - from.Column));
    // The lines between in one piece: a selection of the whole listing converts once.
    std::string between;
    for (std::size_t line = from.Line + 1; line < to.Line; ++line) {
        between += '\n';
        between += listing_.Line(line);
    }
    // Closes the last line between, or is the single break when the two lines are neighbours.
    between += '\n';
    return LineText(from.Line).mid(from.Column) + FromUtf8(between) + LineText(to.Line).left(to.Column);
}

// Length in UTF-16 units, which for pure ASCII is the byte count, so most of the cost of a
// conversion is saved. "ő" takes two bytes but counts as one. The line must exist; unlike
// LineText, this does not check.
int ListingView::LineLength(std::size_t line) const {
    const std::string_view text = listing_.Line(line);
    const bool ascii =
        std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    return ascii ? static_cast<int>(text.size()) : static_cast<int>(LineText(line).size());
}

const std::vector<qint64>& ListingView::LineIndex() const {
    if (textLength_ >= 0) return lineIndex_;
    lineIndex_.clear();
    lineIndex_.reserve(listing_.Count() / IndexStep + 1);
    qint64 offset = 0;
    for (std::size_t line = 0; line < listing_.Count(); ++line) {
        if (line % IndexStep == 0) lineIndex_.push_back(offset);
        offset += LineLength(line) + 1;
    }
    // The last line has no break after it: "ab" and "cde" add up to 3 + 4, less 1 makes 6. An
    // empty listing gets 0, which marks it as built.
    textLength_ = listing_.Empty() ? 0 : offset - 1;
    return lineIndex_;
}

qint64 ListingView::TextLength() const {
    // Called for its side effect of setting textLength_.
    LineIndex();
    return textLength_;
}

qint64 ListingView::OffsetOf(Position place) const {
    if (listing_.Empty()) return 0;
    if (place.Line >= listing_.Count()) return TextLength();
    const std::vector<qint64>& index = LineIndex();
    qint64 offset = index[place.Line / IndexStep];
    for (std::size_t line = place.Line / IndexStep * IndexStep; line < place.Line; ++line)
        offset += LineLength(line) + 1;
    return offset + std::clamp(place.Column, 0, LineLength(place.Line));
}

ListingView::Position ListingView::PlaceOf(qint64 offset) const {
    if (listing_.Empty() || offset <= 0) return {};
    const std::vector<qint64>& index = LineIndex();
    // upper_bound finds the first entry beyond the offset, and the one before it is the block that
    // holds the offset. Entry 0 is 0 and the offset is positive here, so the subtraction cannot go
    // below zero.
    const std::size_t step =
        static_cast<std::size_t>(std::upper_bound(index.begin(), index.end(), offset) - index.begin()) - 1;
    qint64 start = index[step];
    for (std::size_t line = step * IndexStep; line < listing_.Count(); ++line) {
        const int length = LineLength(line);
        // The offset just after a line's last character still belongs to that line. With "ab" and
        // "cde", 2 is {0, 2}, 3 is {1, 0}, and 99, past the end, is {1, 3}.
        if (offset <= start + length || line + 1 == listing_.Count())
            return {line, static_cast<int>(std::min<qint64>(offset - start, length))};
        start += length + 1;
    }
    return {};
}

ListingView::Position ListingView::Caret() const {
    return HasSelection() ? cursor_ : Position{FirstVisibleLine(), 0};
}

void ListingView::ScrollToLine(std::size_t line) {
    QScrollBar* v = verticalScrollBar();
    const auto first = static_cast<std::size_t>(v->value());
    if (line < first)
        v->setValue(static_cast<int>(std::min<std::size_t>(line, INT_MAX)));
    else if (line >= first + static_cast<std::size_t>(VisibleLines()))
        v->setValue(static_cast<int>(
            std::min<std::size_t>(line - static_cast<std::size_t>(VisibleLines()) + 1, INT_MAX)));
}

QRect ListingView::CharacterRect(Position place) const {
    const std::size_t first = FirstVisibleLine();
    // Only the line is checked against the view; the rectangle may still lie to the left or right
    // of the viewport.
    if (listing_.Empty() || place.Line < first ||
        place.Line >= first + static_cast<std::size_t>(VisibleLines()) || place.Line >= listing_.Count())
        return {};
    const QFontMetrics metrics = fontMetrics();
    const QString text = LineText(place.Line);
    const int column = std::clamp(place.Column, 0, static_cast<int>(text.size()));
    const int x = Margin - horizontalScrollBar()->value() + metrics.horizontalAdvance(text.left(column));
    // Both halves of a surrogate pair are measured together, and the end of a line is as wide as a
    // blank, as in the painted selection.
    const int width =
        column < text.size()
            ? metrics.horizontalAdvance(text.mid(column, text[column].isHighSurrogate() ? 2 : 1))
            : metrics.horizontalAdvance(QLatin1Char(' '));
    const int top = Margin + static_cast<int>(place.Line - first) * LineHeight();
    // Characters without an advance of their own, such as combining marks, still get a pixel, so
    // the rectangle isn't empty.
    return {x, top, std::max(1, width), LineHeight()};
}

ListingView::Position ListingView::CharacterAt(QPoint point) const {
    Position at = PositionAt(point);
    if (listing_.Empty() || point.y() < Margin) return at;
    // PositionAt gives the nearest boundary; the character under the point starts at the boundary before.
    const QString text = LineText(at.Line);
    const int x = point.x() - Margin + horizontalScrollBar()->value();
    const QFontMetrics metrics = fontMetrics();
    // With characters 7 pixels wide, x = 12 is nearest to boundary 2 at 14 pixels, but lies in the
    // character from 7 to 14, so the column goes back to 1. The second step below keeps it out of
    // the middle of a surrogate pair.
    while (at.Column > 0 && metrics.horizontalAdvance(text.left(at.Column)) > x) {
        --at.Column;
        if (at.Column > 0 && text[at.Column].isLowSurrogate()) --at.Column;
    }
    return at;
}

void ListingView::CaretMoved() const {
    if (!QAccessible::isActive()) return; // nobody listens: no offsets are computed
    // Qt's event classes take a pointer to a non-const object.
    auto* self = const_cast<ListingView*>(this);
    const auto [from, to] = Ordered();
    if (from != to) {
        QAccessibleTextSelectionEvent selection(self,
                                                static_cast<int>(std::min<qint64>(OffsetOf(from), INT_MAX)),
                                                static_cast<int>(std::min<qint64>(OffsetOf(to), INT_MAX)));
        QAccessible::updateAccessibility(&selection);
    }
    QAccessibleTextCursorEvent caret(self, static_cast<int>(std::min<qint64>(OffsetOf(Caret()), INT_MAX)));
    QAccessible::updateAccessibility(&caret);
}

QString ListingView::toPlainText() const {
    std::string text;
    // Room for all bytes and one break a line, so the string does not grow while it is filled.
    text.reserve(listing_.TextBytes() + listing_.Count());
    for (std::size_t line = 0; line < listing_.Count(); ++line) {
        if (line > 0) text += '\n';
        text += listing_.Line(line);
    }
    return FromUtf8(text);
}

void ListingView::Copy() const {
    // With nothing selected the clipboard keeps what it has.
    if (HasSelection()) QGuiApplication::clipboard()->setText(SelectedText());
}

void ListingView::OfferSelection() const {
    QClipboard* clipboard = QGuiApplication::clipboard();
    // The selection clipboard, pasted with the middle mouse button, exists on X11 but not on every
    // platform.
    if (HasSelection() && clipboard->supportsSelection())
        clipboard->setText(SelectedText(), QClipboard::Selection);
}

void ListingView::keyPressEvent(QKeyEvent* e) {
    if (e == QKeySequence::SelectAll) {
        SelectAll();
        return;
    }
    if (e == QKeySequence::Copy) {
        Copy();
        return;
    }
    QScrollBar* v = verticalScrollBar();
    // Keys of the number pad carry a modifier of their own; without removing it, Home and End
    // there would not count as plain.
    const Qt::KeyboardModifiers modifiers = e->modifiers() & ~Qt::KeypadModifier;
    const bool plain = modifiers == Qt::NoModifier || modifiers == Qt::ControlModifier;
    switch (e->key()) {
    case Qt::Key_Home:
        // With Shift or Alt the key is left to the base class.
        if (!plain) break;
        v->triggerAction(QAbstractSlider::SliderToMinimum);
        return;
    case Qt::Key_End:
        if (!plain) break;
        v->triggerAction(QAbstractSlider::SliderToMaximum);
        return;
    case Qt::Key_Space:
        v->triggerAction(modifiers & Qt::ShiftModifier ? QAbstractSlider::SliderPageStepSub
                                                       : QAbstractSlider::SliderPageStepAdd);
        return;
    default:
        break;
    }
    // Arrows and Page Up/Down move the scroll bars.
    QAbstractScrollArea::keyPressEvent(e);
}

void ListingView::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(e);
        return;
    }
    const Position at = PositionAt(e->position().toPoint());
    // Shift+click keeps the old anchor and extends to the point; a plain click puts both ends
    // there, which clears the selection.
    Select(e->modifiers() & Qt::ShiftModifier ? anchor_ : at, at);
    dragging_ = true;
}

void ListingView::mouseMoveEvent(QMouseEvent* e) {
    // The button state is checked too, in case the release never reached this view.
    if (!dragging_ || !(e->buttons() & Qt::LeftButton)) return;
    DragTo(e->position().toPoint());
    // Outside the view the text scrolls on while the mouse stays there.
    if (viewport()->rect().contains(e->position().toPoint()))
        autoScroll_.stop();
    else if (!autoScroll_.isActive())
        autoScroll_.start(50, this);
}

void ListingView::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton || !dragging_) return;
    dragging_ = false;
    autoScroll_.stop();
    // Offered once at the end of the drag, so the selected text isn't converted on each mouse
    // move.
    OfferSelection();
}

// Selects the word at the point. In "ab cd", column 1 lies inside a word and gives 0 to 2, column
// 3 starts one and gives 3 to 5, and column 2 ends one and gives 0 to 2. dragging_ is not set, so
// moving the mouse afterwards leaves the word selected.
void ListingView::mouseDoubleClickEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton || listing_.Empty()) return;
    const Position at = PositionAt(e->position().toPoint());
    const QString text = LineText(at.Line);
    QTextBoundaryFinder words(QTextBoundaryFinder::Word, text);
    words.setPosition(at.Column);
    int begin = at.Column;
    int end = at.Column;
    if (!words.isAtBoundary() || (words.boundaryReasons() & QTextBoundaryFinder::StartOfItem)) {
        if (!words.isAtBoundary()) begin = static_cast<int>(words.toPreviousBoundary());
        // toPreviousBoundary has moved the finder, so it is put back before searching forward.
        words.setPosition(at.Column);
        end = static_cast<int>(words.toNextBoundary());
    } else if (words.boundaryReasons() & QTextBoundaryFinder::EndOfItem) {
        end = at.Column;
        begin = static_cast<int>(words.toPreviousBoundary());
    }
    // The finder returns -1 when there is no further boundary; the line's own ends are used then.
    if (begin < 0) begin = 0;
    if (end < 0) end = static_cast<int>(text.size());
    Select({at.Line, begin}, {at.Line, end});
    OfferSelection();
}

// Scrolls one step towards a point outside the view and then extends the selection to it. The
// scrolling comes first because PositionAt depends on the scroll values, so the line just brought
// in is included.
void ListingView::DragTo(QPoint point) {
    const QRect inside = viewport()->rect();
    QScrollBar* v = verticalScrollBar();
    QScrollBar* h = horizontalScrollBar();
    if (point.y() < inside.top())
        v->triggerAction(QAbstractSlider::SliderSingleStepSub);
    else if (point.y() > inside.bottom())
        v->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    if (point.x() < inside.left())
        h->triggerAction(QAbstractSlider::SliderSingleStepSub);
    else if (point.x() > inside.right())
        h->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    Select(anchor_, PositionAt(point));
}

void ListingView::timerEvent(QTimerEvent* e) {
    if (e->timerId() != autoScroll_.timerId()) {
        QAbstractScrollArea::timerEvent(e);
        return;
    }
    // Stops the scrolling if the button was released without this view being told.
    if (!dragging_ || !(QGuiApplication::mouseButtons() & Qt::LeftButton)) {
        autoScroll_.stop();
        return;
    }
    // A timer event carries no mouse position, so the current one is asked for.
    DragTo(viewport()->mapFromGlobal(QCursor::pos()));
}

void ListingView::contextMenuEvent(QContextMenuEvent* e) {
    // The entries and the translations of the toolkit's own text boxes.
    QMenu menu(this);
    QAction* copy =
        menu.addAction(QCoreApplication::translate("QWidgetTextControl", "&Copy") + QLatin1Char('\t') +
                       QKeySequence(QKeySequence::Copy).toString(QKeySequence::NativeText));
    copy->setEnabled(HasSelection());
    connect(copy, &QAction::triggered, this, &ListingView::Copy);
    menu.addSeparator();
    QAction* all =
        menu.addAction(QCoreApplication::translate("QWidgetTextControl", "Select All") + QLatin1Char('\t') +
                       QKeySequence(QKeySequence::SelectAll).toString(QKeySequence::NativeText));
    all->setEnabled(!listing_.Empty());
    connect(all, &QAction::triggered, this, &ListingView::SelectAll);
    // exec returns only when the menu has closed, so the menu can live on the stack.
    menu.exec(e->globalPos());
}
