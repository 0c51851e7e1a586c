#include "gradesheets/pagebuilder.h"

#include "platform/textops.h"

#include <algorithm>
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

void appendBlanks(QString& out, qsizetype count) {
    out.resize(out.size() + count, u' ');
}

// Cells are nearly always free of surrogate pairs, where characters and UTF-16 units agree and
// a cut needs no copy of its own.
void appendLeading(QString& out, QStringView text, qsizetype characters, std::int64_t n) {
    if (n >= characters) {
        out += text;
    } else if (characters == text.size()) {
        out += text.first(qsizetype(n));
    } else {
        out += platform::LeadingCharacters(text, qsizetype(n));
    }
}

void appendTrailing(QString& out, QStringView text, qsizetype characters, std::int64_t n) {
    if (n >= characters) {
        out += text;
    } else if (characters == text.size()) {
        out += text.last(qsizetype(n));
    } else {
        out += platform::TrailingCharacters(text, qsizetype(n));
    }
}

void appendLeft(QString& out, QStringView text, std::int64_t width) {
    if (width <= 0) {
        return;
    }
    const qsizetype characters = platform::CharacterCount(text);
    appendLeading(out, text, characters, width);
    if (width > characters) {
        appendBlanks(out, qsizetype(std::min<std::int64_t>(width - characters, kLeftPadding)));
    }
}

void appendRight(QString& out, QStringView text, std::int64_t width) {
    if (width <= 0) {
        return;
    }
    const qsizetype characters = platform::CharacterCount(text);
    if (width > characters) {
        appendBlanks(out, qsizetype(std::min<std::int64_t>(width - characters, kRightPadding)));
    }
    appendTrailing(out, text, characters, width);
}

// What a heading of that width can take up, for reserving a line's room at once.
qsizetype roomFor(std::int64_t width) {
    return qsizetype(std::clamp<std::int64_t>(width, 0, 80));
}

// For positive factors.
qsizetype saturatingProduct(std::int64_t a, std::int64_t b) {
    constexpr std::int64_t most = std::numeric_limits<qsizetype>::max();
    return a > most / b ? most : qsizetype(a * b);
}

} // namespace

QString aleft(QStringView text, std::int64_t width) {
    QString out;
    appendLeft(out, text, width);
    return out;
}

QString aright(QStringView text, std::int64_t width) {
    QString out;
    appendRight(out, text, width);
    return out;
}

std::int64_t headingWidth(QStringView fieldText) {
    return platform::CutToInt64(platform::TextToDouble(fieldText));
}

std::int64_t half(std::int64_t nxmax) {
    return platform::CutToInt64(double(nxmax) * 0.5 + 1);
}

bool pagesTooHigh(std::int64_t half, double peoplePerPage) {
    constexpr double kSheetPoints = 684; // nine and a half inches
    constexpr double kLinePoints = 12;
    return peoplePerPage * (double(half) * kLinePoints) > kSheetPoints;
}

PageRows::PageRows(PageLayout layout)
    : layout_(std::move(layout)), half_(half(layout_.nxmax)),
      rowsPerPerson_(std::max<std::int64_t>(half_, 1) + 1) {
    count_ = layout_.person >= 2 ? saturatingProduct(layout_.person - 1, rowsPerPerson_) : 0;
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
    if (line == rowsPerPerson_ - 1) {
        return QString(QChar(u'\f'));
    }
    return pairLine(personRow, line + 1);
}

QString PageRows::nameLine(std::int64_t personRow) const {
    const QStringView name = layout_.cells.value(1, personRow);
    QString out;
    out.reserve(kNameIndent + name.size());
    appendBlanks(out, kNameIndent);
    out += name;
    return out;
}

QString PageRows::pairLine(std::int64_t personRow, std::int64_t j) const {
    const platform::CellTable& a = layout_.cells;
    const std::int64_t k = half_ + j - 1;
    const std::int64_t maxima = layout_.person;
    QString out;
    out.reserve(roomFor(layout_.leftWidth) + roomFor(layout_.rightWidth) + 40);
    appendLeft(out, a.value(j, 1), layout_.leftWidth);
    appendRight(out, a.value(j, personRow), kGradeWidth);
    if (!layout_.maxima) {
        appendBlanks(out, kGap);
        appendLeft(out, a.value(k, 1), layout_.rightWidth);
        appendRight(out, a.value(k, personRow), kGradeWidth);
        return out;
    }
    if (const QStringView most = a.value(j, maxima); !most.isEmpty()) {
        out += u'/';
        appendLeft(out, most, kMaximumWidth);
        appendBlanks(out, kAfterLeftMaximum);
    } else {
        appendBlanks(out, kNoLeftMaximum);
    }
    appendLeft(out, a.value(k, 1), layout_.rightWidth);
    appendRight(out, a.value(k, personRow), kGradeWidth);
    if (const QStringView most = a.value(k, maxima); !most.isEmpty()) {
        out += u'/';
        appendLeft(out, most, kMaximumWidth);
    }
    return out;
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
