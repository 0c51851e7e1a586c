/*
 * Turns a grade table into printable text rows. PageRows gives each table row from 2 to person a
 * name line, pair lines that set grade j beside grade half+j-1 under their headings and optional
 * maxima, and a form-feed line. The heading and maxima parts are the same for every person, so the
 * constructor builds them once and rowText makes any row on demand from them. Line collects one
 * row's pieces and writes them in a single allocation.
 */
#include "gradesheets/pagebuilder.h"

#include "platform/textops.h"

#include <algorithm>
#include <array>
#include <limits>

namespace gradesheets {
namespace {

constexpr qsizetype kLeftPadding = 50;
constexpr qsizetype kRightPadding = 6;
constexpr std::int64_t kGradeWidth = 5;
constexpr std::int64_t kMaximumWidth = 5;
constexpr qsizetype kNameIndent = 5;
constexpr qsizetype kGap = 9;
constexpr qsizetype kNoLeftMaximum = 10;
constexpr qsizetype kAfterLeftMaximum = 4;

// One output line, gathered as pieces and written at once: rows are made by the hundred
// thousand when the pages are saved or printed.
class Line final {
public:
    // Only the view is kept, so the text it views must outlive take().
    void text(QStringView t) {
        Q_ASSERT(std::size_t(count_) < pieces_.size());
        pieces_[count_++] = {t, 0};
        size_ += t.size();
    }
    void blanks(qsizetype n) {
        Q_ASSERT(std::size_t(count_) < pieces_.size());
        pieces_[count_++] = {{}, n};
        size_ += n;
    }
    // The text followed by at most 50 blanks, cut to width characters.
    void left(QStringView t, std::int64_t width) {
        // "Math" at width 8 gives "Math" and four blanks; at width 100 only 50 blanks follow, so
        // the result is shorter than width. A zero or negative width adds nothing.
        if (width <= 0) {
            return;
        }
        const qsizetype characters = platform::CharacterCount(t);
        text(leading(t, characters, width));
        if (width > characters) {
            blanks(qsizetype(std::min<std::int64_t>(width - characters, kLeftPadding)));
        }
    }
    // At most six blanks followed by the text, keeping its last width characters.
    void right(QStringView t, std::int64_t width) {
        if (width <= 0) {
            return;
        }
        const qsizetype characters = platform::CharacterCount(t);
        // "12" at width 5 gives three blanks then "12"; "123456" gives "23456".
        if (width > characters) {
            blanks(qsizetype(std::min<std::int64_t>(width - characters, kRightPadding)));
        }
        text(trailing(t, characters, width));
    }

    QString take() const {
        // size_ is the sum of all pieces, so the string is filled exactly, with no reallocation.
        QString out(size_, Qt::Uninitialized);
        QChar* at = out.data();
        for (int i = 0; i < count_; ++i) {
            const Piece& p = pieces_[std::size_t(i)];
            if (p.blanks > 0) {
                at = std::fill_n(at, p.blanks, QChar(u' '));
            } else {
                at = std::copy(p.text.begin(), p.text.end(), at);
            }
        }
        return out;
    }

private:
    struct Piece {
        QStringView text;
        qsizetype blanks = 0;
    };

    // Cells are nearly always free of surrogate pairs, where characters and UTF-16 units
    // agree; only the others need counting out.
    static QStringView leading(QStringView t, qsizetype characters, std::int64_t n) {
        if (n >= characters) {
            return t;
        }
        return t.first(characters == t.size() ? qsizetype(n)
                                              : platform::LeadingCharacters(t, qsizetype(n)).size());
    }
    static QStringView trailing(QStringView t, qsizetype characters, std::int64_t n) {
        if (n >= characters) {
            return t;
        }
        return t.last(characters == t.size() ? qsizetype(n)
                                             : platform::TrailingCharacters(t, qsizetype(n)).size());
    }

    std::array<Piece, 8> pieces_{}; // a pair line, the longest, has 7: three parts and two grades
    int count_ = 0;
    qsizetype size_ = 0;
};

// For positive factors.
qsizetype saturatingProduct(std::int64_t a, std::int64_t b) {
    // Clamps at the largest qsizetype instead of overflowing.
    constexpr std::int64_t most = std::numeric_limits<qsizetype>::max();
    return a > most / b ? most : qsizetype(a * b);
}

} // namespace

QString aleft(QStringView text, std::int64_t width) {
    Line line;
    line.left(text, width);
    return line.take();
}

QString aright(QStringView text, std::int64_t width) {
    Line line;
    line.right(text, width);
    return line.take();
}

std::int64_t headingWidth(QStringView fieldText) {
    return platform::CutToInt64(platform::TextToDouble(fieldText));
}

std::int64_t half(std::int64_t nxmax) {
    // nxmax 6 gives 4.0 and so 4: pairs for columns 2 to 4, set beside columns 5 to 7.
    return platform::CutToInt64(double(nxmax) * 0.5 + 1);
}

bool pagesTooHigh(std::int64_t half, double peoplePerPage) {
    // A person takes half lines of 12 points: with half 4, 15 people need 720 points and are too
    // high, while 14 need 672 and fit.
    constexpr double kSheetPoints = 684; // nine and a half inches
    constexpr double kLinePoints = 12;
    return peoplePerPage * (double(half) * kLinePoints) > kSheetPoints;
}

PageRows::PageRows(PageLayout layout)
    : layout_(std::move(layout)), half_(half(layout_.nxmax)),
      rowsPerPerson_(std::max<std::int64_t>(half_, 1) + 1) {
    // Row 1 holds the headings, so rows 2 to person make pages; with half 4 each takes 5 rows, and
    // person 3 gives 10. Fewer than two rows give none, and no pair parts are built.
    count_ = layout_.person >= 2 ? saturatingProduct(layout_.person - 1, rowsPerPerson_) : 0;
    if (count_ == 0) {
        return;
    }
    // Headings and maxima are the same on every page; only the two grades differ.
    const platform::CellTable& a = layout_.cells;
    // The maxima come from the last row read, row person.
    const std::int64_t maxima = layout_.person;
    for (std::int64_t j = 2; j <= half_; ++j) {
        const std::int64_t k = half_ + j - 1;
        Line head;
        head.left(a.value(j, 1), layout_.leftWidth);
        Line middle;
        Line tail;
        if (!layout_.maxima) {
            middle.blanks(kGap);
        } else if (const QStringView most = a.value(j, maxima); !most.isEmpty()) {
            middle.text(u"/");
            middle.left(most, kMaximumWidth);
            middle.blanks(kAfterLeftMaximum);
        } else {
            middle.blanks(kNoLeftMaximum);
        }
        middle.left(a.value(k, 1), layout_.rightWidth);
        if (const QStringView most = a.value(k, maxima); layout_.maxima && !most.isEmpty()) {
            tail.text(u"/");
            tail.left(most, kMaximumWidth);
        }
        pairs_.push_back({head.take(), middle.take(), tail.take()});
    }
}

QString PageRows::rowText(qsizetype row) const {
    if (row < 0 || row >= count_) {
        return {};
    }
    const std::int64_t personRow = 2 + row / rowsPerPerson_;
    const std::int64_t line = row % rowsPerPerson_;
    if (line == 0) {
        return nameLine(personRow);
    }
    // The last line of each person is a form feed, so every person starts a new page.
    if (line == rowsPerPerson_ - 1) {
        return QString(platform::kFormFeed);
    }
    return pairLine(personRow, line + 1);
}

QString PageRows::nameLine(std::int64_t personRow) const {
    Line line;
    line.blanks(kNameIndent);
    line.text(layout_.cells.value(1, personRow));
    return line.take();
}

QString PageRows::pairLine(std::int64_t personRow, std::int64_t j) const {
    const PairParts& parts = pairs_[std::size_t(j - 2)];
    Line line;
    line.text(parts.head);
    line.right(layout_.cells.value(j, personRow), kGradeWidth);
    line.text(parts.middle);
    line.right(layout_.cells.value(half_ + j - 1, personRow), kGradeWidth);
    line.text(parts.tail);
    return line.take();
}

QStringList pageRows(const PageLayout& layout) {
    const PageRows rows(layout);
    QStringList texts;
    texts.reserve(rows.rowCount());
    for (qsizetype i = 0; i < rows.rowCount(); ++i) {
        texts.append(rows.rowText(i));
    }
    return texts;
}

} // namespace gradesheets
