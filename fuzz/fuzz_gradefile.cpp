// Arbitrary bytes through decoding, line splitting, the cell table and the page builder.
//
// Byte 0 and byte 1 are the left and right heading widths (signed; -128 and 127 stand for the
// extremes of the 64-bit range), bit 0 of byte 2 is the maxima box; the rest is the grade file.
// Beyond not crashing, each input must keep the invariants the window relies on: one input row
// and one table row per line, nxmax the widest line's field count, every output row non-empty,
// and pair lines of one length while the widths fit their headings.

#include "gradesheets/gradefile.h"
#include "gradesheets/linesplitter.h"
#include "gradesheets/pagebuilder.h"
#include "platform/celltable.h"
#include "platform/textops.h"

#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <vector>

namespace {

using gradesheets::PageLayout;
using gradesheets::PageRows;

// Rows checked one by one per input: all of them up to this many, else this many from each end.
constexpr qsizetype kRowBudget = 2048;

void require(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "invariant broken: %s\n", what);
        std::abort();
    }
}

std::int64_t widthFrom(std::uint8_t byte) {
    const auto w = static_cast<std::int8_t>(byte);
    if (w == std::numeric_limits<std::int8_t>::min()) {
        return std::numeric_limits<std::int64_t>::min();
    }
    if (w == std::numeric_limits<std::int8_t>::max()) {
        return std::numeric_limits<std::int64_t>::max();
    }
    return w;
}

// Code points, a surrogate pair counting once and a lone surrogate as one.
std::int64_t characters(QStringView text) {
    std::int64_t n = 0;
    for (qsizetype i = 0; i < text.size(); ++i, ++n) {
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            ++i;
        }
    }
    return n;
}

// The lines of a text, each without its ending: CR LF, LF and CR end a line, a final ending
// starts no further line.
std::vector<QStringView> linesOf(QStringView text) {
    std::vector<QStringView> lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\n' || text[i] == u'\r') {
            lines.push_back(text.sliced(start, i - start));
            if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
                ++i;
            }
            start = i + 1;
        }
    }
    if (start < text.size()) {
        lines.push_back(text.sliced(start));
    }
    return lines;
}

void checkRead(QStringView text, const platform::CellTable& a, std::int64_t person, std::int64_t nxmax,
               const QStringList& inputRows) {
    const std::vector<QStringView> lines = linesOf(text);
    require(person == std::int64_t(lines.size()), "person counts the lines");
    require(inputRows.size() == qsizetype(lines.size()), "one input row per line");
    std::vector<QStringView> fields;
    std::int64_t widest = 0;
    for (std::size_t r = 0; r < lines.size(); ++r) {
        const QStringView line = platform::TrimTrailingView(lines[r]);
        require(inputRows[qsizetype(r)] == line, "the input row is the trimmed line");
        gradesheets::SplitLine(line, fields);
        require(!fields.empty(), "every line has a field");
        widest = std::max(widest, std::int64_t(fields.size()));
        const std::int64_t row = std::int64_t(r) + 1;
        for (std::size_t i = 0; i < fields.size(); ++i) {
            require(a.at(std::int64_t(i) + 1, row) == fields[i], "a cell holds its field");
        }
        require(a.value(std::int64_t(fields.size()) + 1, row).isEmpty(),
                "no cell past the line's last field");
    }
    require(nxmax == widest, "nxmax is the widest line's field count");
    require(a.columnUpperBound() == std::max<std::int64_t>(150, nxmax),
            "the column bound fits the widest line");
    require(a.rowUpperBound() == std::max<std::int64_t>(40, person), "the row bound fits the lines");
}

void checkRow(const PageLayout& layout, std::int64_t half, qsizetype row, const QString& text) {
    require(!text.isEmpty(), "no output row is empty");
    const platform::CellTable& a = layout.cells;
    const std::int64_t personRow = 2 + row / (half + 1);
    const std::int64_t line = row % (half + 1);
    if (line == 0) {
        require(text == QStringLiteral("     ") + a.value(1, personRow),
                "the name line is 5 blanks and the name");
        return;
    }
    if (line == half) {
        require(text == QStringLiteral("\f"), "a page ends in a form-feed row");
        return;
    }
    const std::int64_t j = line + 1;
    const std::int64_t k = half + j - 1;
    const auto fits = [&](std::int64_t width, std::int64_t column) {
        return width >= 0 && width <= characters(a.value(column, 1)) + 50;
    };
    if (!fits(layout.leftWidth, j) || !fits(layout.rightWidth, k)) {
        return;
    }
    std::int64_t expected = layout.leftWidth + 14 + layout.rightWidth + 5;
    if (layout.maxima) {
        expected += 1 + (a.value(k, layout.person).isEmpty() ? 0 : 6);
    }
    require(characters(text) == expected, "a pair line has the length its widths give");
}

void checkPages(const PageLayout& layout) {
    const PageRows rows(layout);
    const std::int64_t half = layout.nxmax / 2 + 1;
    const qsizetype count = layout.person >= 2 ? qsizetype((layout.person - 1) * (half + 1)) : 0;
    require(rows.rowCount() == count, "a page per person row, half + 1 rows each");
    require(rows.rowText(-1).isEmpty() && rows.rowText(count).isEmpty(), "no row outside the pages");

    if (count <= kRowBudget) {
        const QStringList all = gradesheets::pageRows(layout);
        require(all.size() == count, "every row in order gives the row count");
        for (qsizetype i = 0; i < count; ++i) {
            require(all[i] == rows.rowText(i), "rows in order and on demand agree");
            checkRow(layout, half, i, all[i]);
        }
        return;
    }
    for (qsizetype i = 0; i < kRowBudget / 2; ++i) {
        checkRow(layout, half, i, rows.rowText(i));
        checkRow(layout, half, count - 1 - i, rows.rowText(count - 1 - i));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3) {
        return 0;
    }
    const QString text = gradesheets::DecodeGradeFile(
        QByteArrayView(reinterpret_cast<const char*>(data) + 3, qsizetype(size - 3)));

    platform::CellTable a;
    std::int64_t person = 0;
    std::int64_t nxmax = 0;
    QStringList inputRows;
    gradesheets::ReadGradeLines(text, a, person, nxmax, inputRows);
    checkRead(text, a, person, nxmax, inputRows);

    checkPages(PageLayout{.cells = a,
                          .person = person,
                          .nxmax = nxmax,
                          .leftWidth = widthFrom(data[0]),
                          .rightWidth = widthFrom(data[1]),
                          .maxima = (data[2] & 1) != 0});
    return 0;
}
