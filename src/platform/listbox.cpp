#include "platform/listbox.h"

#include "platform/exceptions.h"

#include <QFontMetricsF>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextBoundaryFinder>
#include <QTextOption>

#include <algorithm>
#include <cstdint>
#include <limits>

namespace platform {
namespace {

// The first place at or after at where a row's text can be cut without changing how the text
// before it is laid out, or text.size() if there is none. A right-to-left run is shown
// reversed, so a cut must not fall inside one: it waits for the left-to-right character that
// ends the run. Nor may it fall inside an explicit embedding, override or isolate, and text
// just after one may still take its direction, so the cut waits there for a left-to-right
// character as well. The cut falls between graphemes, so no mark is parted from its base.
qsizetype layoutCut(QStringView text, qsizetype at) {
    bool rightToLeftRun = false;
    int depth = 0; // of explicit embeddings, overrides and isolates
    qsizetype i = 0;
    while (i < text.size() && (i < at || rightToLeftRun || depth > 0)) {
        const bool pair = text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
        const char32_t c = pair ? QChar::surrogateToUcs4(text[i], text[i + 1]) : text[i].unicode();
        switch (QChar::direction(c)) {
        case QChar::DirL:
            rightToLeftRun = false;
            break;
        case QChar::DirR:
        case QChar::DirAL:
        case QChar::DirAN:
            rightToLeftRun = true;
            break;
        case QChar::DirLRE:
        case QChar::DirLRO:
        case QChar::DirRLE:
        case QChar::DirRLO:
        case QChar::DirLRI:
        case QChar::DirRLI:
        case QChar::DirFSI:
            ++depth;
            break;
        case QChar::DirPDF:
        case QChar::DirPDI:
            if (depth > 0) {
                --depth;
            }
            rightToLeftRun = true;
            break;
        default:
            break;
        }
        i += pair ? 2 : 1;
    }
    if (i >= text.size()) {
        return text.size();
    }
    // A grapheme is a few characters; one that runs on past this look-ahead is not cut.
    constexpr qsizetype kLookAhead = 64;
    const QStringView near = text.first(std::min(text.size(), i + kLookAhead));
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, near);
    graphemes.setPosition(i);
    if (graphemes.isAtBoundary()) {
        return i;
    }
    const qsizetype next = graphemes.toNextBoundary();
    return next < 0 || next >= near.size() ? text.size() : next;
}

// The start of a row's text that shows everything a row width wide can show, laid out as the
// whole text is; the whole text when it is short or no such start is found. A repaint of a
// row of megabytes then costs what a screenful of it does.
QString shownPart(const QString& text, const QFontMetricsF& metrics, const QTextOption& option, qreal width) {
    // The option takes the application's direction, right to left under -reverse or a
    // right-to-left translation; such a row reads from the right, which layoutCut's rules
    // for a left-to-right row do not cover.
    if (option.textDirection() != Qt::LeftToRight) {
        return text;
    }
    // The text after the cut starts past the edge by the widest glyph, which covers kerning and
    // glyphs that overhang their advance.
    const qreal reach = width + metrics.maxWidth();
    // About twice the characters that fill the reach: one measure nearly always suffices.
    qsizetype guess = 2 * qsizetype(reach / std::max<qreal>(1, metrics.averageCharWidth())) + 32;
    while (guess < text.size()) {
        const qsizetype cut = layoutCut(text, guess);
        if (cut >= text.size()) {
            break;
        }
        QString part = text.first(cut);
        if (metrics.horizontalAdvance(part, option) >= reach) {
            return part;
        }
        guess = 2 * cut;
    }
    return text;
}

} // namespace

int ListRowsModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid()) {
        return 0;
    }
    // A view counts rows in int; rows past that cannot be shown but are still kept.
    return int(std::min<qsizetype>(count(), std::numeric_limits<int>::max()));
}

QVariant ListRowsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || role != Qt::DisplayRole || index.row() >= count()) {
        return {};
    }
    return text(index.row());
}

qsizetype ListRowsModel::count() const {
    return source_ ? source_->rowCount() : texts_.size();
}

QString ListRowsModel::text(qsizetype row) const {
    return source_ ? source_->rowText(row) : texts_.at(row);
}

void ListRowsModel::removeAll() {
    beginResetModel();
    texts_.clear();
    source_.reset();
    endResetModel();
}

void ListRowsModel::append(const QString& text) {
    if (source_) {
        // Turning a generated list into held texts is rare; keep it correct, not fast.
        QStringList texts;
        texts.reserve(source_->rowCount() + 1);
        for (qsizetype i = 0; i < source_->rowCount(); ++i) {
            texts.append(source_->rowText(i));
        }
        texts.append(text);
        setTexts(std::move(texts));
        return;
    }
    const int row = int(std::min<qsizetype>(texts_.size(), std::numeric_limits<int>::max()));
    beginInsertRows({}, row, row);
    texts_.append(text);
    endInsertRows();
}

void ListRowsModel::setTexts(QStringList texts) {
    beginResetModel();
    source_.reset();
    texts_ = std::move(texts);
    endResetModel();
}

void ListRowsModel::setSource(std::shared_ptr<const RowSource> source) {
    beginResetModel();
    texts_.clear();
    source_ = std::move(source);
    endResetModel();
}

ListBox::ListBox(QWidget* parent) : QAbstractItemView(parent), model_(new ListRowsModel(this)) {
    setModel(model_);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTextElideMode(Qt::ElideNone);
}

int ListBox::rowHeight() const {
    // One line of the list's font, whatever the rows hold.
    if (rowHeight_ == 0) {
        rowHeight_ = std::max(1, fontMetrics().height());
    }
    return rowHeight_;
}

// The vertical scroll bar counts rows: its value is the row at the top.
int ListBox::topRow() const {
    return verticalScrollBar()->value();
}

int ListBox::rowsInSight() const {
    return std::max(1, viewport()->height() / rowHeight());
}

QRect ListBox::rowRect(qsizetype row) const {
    const std::int64_t y = std::int64_t(row - topRow()) * rowHeight();
    const auto bounded =
        std::clamp<std::int64_t>(y, std::numeric_limits<int>::min() / 2, std::numeric_limits<int>::max() / 2);
    return {0, int(bounded), viewport()->width(), rowHeight()};
}

QRect ListBox::visualRect(const QModelIndex& index) const {
    return index.isValid() && index.model() == model_ ? rowRect(index.row()) : QRect();
}

void ListBox::scrollTo(const QModelIndex& index, ScrollHint hint) {
    if (!index.isValid()) {
        return;
    }
    const int row = index.row();
    const int sight = rowsInSight();
    QScrollBar* bar = verticalScrollBar();
    switch (hint) {
    case PositionAtTop:
        bar->setValue(row);
        break;
    case PositionAtBottom:
        bar->setValue(row - sight + 1);
        break;
    case PositionAtCenter:
        bar->setValue(row - sight / 2);
        break;
    case EnsureVisible:
        if (row < topRow()) {
            bar->setValue(row);
        } else if (row >= topRow() + sight) {
            bar->setValue(row - sight + 1);
        }
        break;
    }
}

QModelIndex ListBox::indexAt(const QPoint& point) const {
    if (point.y() < 0) {
        return {};
    }
    const qsizetype row = qsizetype(topRow()) + point.y() / rowHeight();
    return row < model_->rowCount() ? model_->index(int(row)) : QModelIndex();
}

void ListBox::reset() {
    QAbstractItemView::reset();
    verticalScrollBar()->setValue(0);
}

QModelIndex ListBox::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers) {
    const int count = model_->rowCount();
    if (count == 0) {
        return {};
    }
    const int current = currentIndex().isValid() ? currentIndex().row() : -1;
    std::int64_t row = current;
    switch (cursorAction) {
    case MoveUp:
    case MovePrevious:
        row = current - 1;
        break;
    case MoveDown:
    case MoveNext:
        row = current + 1;
        break;
    case MovePageUp:
        row = std::int64_t(current) - rowsInSight();
        break;
    case MovePageDown:
        row = std::int64_t(current) + rowsInSight();
        break;
    case MoveHome:
        row = 0;
        break;
    case MoveEnd:
        row = count - 1;
        break;
    case MoveLeft:
    case MoveRight:
        break;
    }
    return model_->index(int(std::clamp<std::int64_t>(row, 0, count - 1)));
}

int ListBox::verticalOffset() const {
    return int(std::min<std::int64_t>(std::int64_t(topRow()) * rowHeight(), std::numeric_limits<int>::max()));
}

void ListBox::setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) {
    const int count = model_->rowCount();
    const qsizetype first = qsizetype(topRow()) + std::max(0, rect.top()) / rowHeight();
    const qsizetype last =
        std::min<qsizetype>(count - 1, qsizetype(topRow()) + std::max(0, rect.bottom()) / rowHeight());
    if (first > last) {
        selectionModel()->select(QItemSelection(), command);
        return;
    }
    selectionModel()->select(QItemSelection(model_->index(int(first)), model_->index(int(last))), command);
}

QRegion ListBox::visualRegionForSelection(const QItemSelection& selection) const {
    QRegion region;
    const qsizetype top = topRow();
    const qsizetype bottom = top + rowsInSight();
    for (const QItemSelectionRange& range : selection) {
        const qsizetype first = std::max<qsizetype>(range.top(), top);
        const qsizetype last = std::min<qsizetype>(range.bottom(), bottom);
        if (first <= last) {
            region += rowRect(first).united(rowRect(last));
        }
    }
    return region;
}

void ListBox::updateGeometries() {
    const int sight = rowsInSight();
    QScrollBar* bar = verticalScrollBar();
    bar->setRange(0, std::max(0, model_->rowCount() - sight));
    bar->setPageStep(sight);
    bar->setSingleStep(1);
    horizontalScrollBar()->setRange(0, 0);
    QAbstractItemView::updateGeometries();
}

void ListBox::rowsInserted(const QModelIndex& parent, int start, int end) {
    QAbstractItemView::rowsInserted(parent, start, end);
    updateGeometries();
    viewport()->update();
}

void ListBox::scrollContentsBy(int, int) {
    viewport()->update();
}

void ListBox::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    QStyleOptionViewItem base;
    initViewItemOption(&base);
    const QRect area = event->rect();
    const qsizetype count = model_->rowCount();
    const qsizetype first = qsizetype(topRow()) + std::max(0, area.top()) / rowHeight();
    const qsizetype last =
        std::min<qsizetype>(count - 1, qsizetype(topRow()) + std::max(0, area.bottom()) / rowHeight());
    const QModelIndex current = currentIndex();
    // Plain text on plain rows: drawn directly, which costs a fraction of the styled item path.
    const int margin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, &base, this) + 1;
    const QPalette::ColorGroup group =
        isEnabled() ? (isActiveWindow() ? QPalette::Active : QPalette::Inactive) : QPalette::Disabled;
    QTextOption textOption(Qt::AlignLeft | Qt::AlignVCenter);
    textOption.setWrapMode(QTextOption::NoWrap);
    textOption.setTabStopDistance(80); // the tab stops of Qt's own item views
    const QFontMetricsF metrics(painter.font(), painter.device());
    for (qsizetype row = first; row <= last; ++row) {
        const QModelIndex index = model_->index(int(row));
        const QRect rect = rowRect(row);
        const bool selected = selectionModel()->isSelected(index);
        if (selected) {
            painter.fillRect(rect, base.palette.brush(group, QPalette::Highlight));
        }
        painter.setPen(base.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
        painter.drawText(QRectF(rect.adjusted(margin, 0, -margin, 0)),
                         shownPart(model_->text(row), metrics, textOption, rect.width() - margin),
                         textOption);
        if (index == current && hasFocus()) {
            QStyleOptionFocusRect focus;
            focus.initFrom(this);
            focus.rect = rect;
            focus.backgroundColor =
                base.palette.color(group, selected ? QPalette::Highlight : QPalette::Base);
            style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
        }
    }
}

void ListBox::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        rowHeight_ = 0;
        updateGeometries();
    }
    QAbstractItemView::changeEvent(event);
}

QString ListBox::CellTextAt(qsizetype row, int column) const {
    if (row < 0 || row >= RowCount() || column != 0) {
        throw OutOfBoundsException(
            QStringLiteral("The list has no cell at row %1, column %2.").arg(row).arg(column));
    }
    return model_->text(row);
}

} // namespace platform
