// Arbitrary bytes through decoding, line splitting, the cell table and the page builder, each
// result compared with a plain reading of the rules below (namespace literal), written to be
// checked against the rules by eye, not to be fast: field by field, bound by bound and page line
// by page line. None of it calls the code under test; it shares only the decoding.
//
// Byte 0 and byte 1 are the left and right heading widths (signed; -128 and 127 stand for the
// extremes of the 64-bit range). Byte 2: bit 0 is the maxima box; bit 1 set reads a second grade
// file into the same table afterwards, as opening another file in the window does, and bits 2 to
// 7 then give where the rest splits into the two files, in 64ths. The rest is the grade file(s).

#include "gradesheets/gradefile.h"
#include "gradesheets/pagebuilder.h"
#include "platform/celltable.h"

#include <QByteArrayView>
#include <QChar>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

using gradesheets::PageLayout;
using gradesheets::PageRows;

// Page rows compared per build: all of them up to this many, else this many from each end.
constexpr qsizetype kRowBudget = 2048;

void require(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "mismatch: %s\n", what);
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

namespace literal {

// A text as its characters: a surrogate pair is one character, a lone surrogate one as well.
using Text = std::u32string;

Text fromQt(QStringView s) {
    Text text;
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i].isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate()) {
            text += QChar::surrogateToUcs4(s[i], s[i + 1]);
            ++i;
        } else {
            text += s[i].unicode();
        }
    }
    return text;
}

QString toQt(const Text& text) {
    QString s;
    for (const char32_t c : text) {
        if (QChar::requiresSurrogates(c)) {
            s += QChar(QChar::highSurrogate(c));
            s += QChar(QChar::lowSurrogate(c));
        } else {
            s += QChar(char16_t(c));
        }
    }
    return s;
}

Text blanks(std::int64_t n) {
    return Text(std::size_t(n), U' ');
}

// The text operations, by their definitions.
std::int64_t FindSubstring(const Text& text, char32_t what) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == what) {
            return std::int64_t(i);
        }
    }
    return -1;
}

Text CharactersFrom(const Text& text, std::int64_t position) {
    return position >= std::int64_t(text.size()) ? Text() : text.substr(std::size_t(position));
}

Text LeadingCharacters(const Text& text, std::int64_t n) {
    return n <= 0 ? Text()
                  : text.substr(0, std::size_t(std::min<std::int64_t>(n, std::int64_t(text.size()))));
}

Text TrailingCharacters(const Text& text, std::int64_t n) {
    if (n <= 0) {
        return Text();
    }
    return n >= std::int64_t(text.size()) ? text : CharactersFrom(text, std::int64_t(text.size()) - n);
}

Text ReplaceFirst(const Text& text, char32_t what, const Text& by) {
    const std::int64_t at = FindSubstring(text, what);
    return at < 0 ? text : text.substr(0, std::size_t(at)) + by + text.substr(std::size_t(at) + 1);
}

// The program's chosen white space: every Unicode white-space character.
Text TrimTrailing(Text text) {
    while (!text.empty() && QChar::isSpace(text.back())) {
        text.pop_back();
    }
    return text;
}

// A Double or Single cut toward zero; beyond the 64-bit range it saturates.
std::int64_t cut(double value) {
    if (std::isnan(value)) {
        return 0;
    }
    if (value >= 9.2e18) {
        return std::numeric_limits<std::int64_t>::max();
    }
    if (value <= -9.2e18) {
        return std::numeric_limits<std::int64_t>::min();
    }
    return std::int64_t(value);
}

// The cell table a(column, row): bounds and the cells written; any other cell reads empty.
struct Table {
    std::int64_t columnBound = 150;
    std::int64_t rowBound = 40;
    std::map<std::pair<std::int64_t, std::int64_t>, Text> cells;

    Text at(std::int64_t column, std::int64_t row) const {
        const auto found = cells.find({column, row});
        return found == cells.end() ? Text() : found->second;
    }
};

// What one read leaves in the window.
struct Read {
    std::int64_t person = 0;
    std::int64_t nxmax = 0;
    std::vector<Text> inputRows;
    std::vector<std::int64_t> fieldCounts; // per line, the count of its fields
};

// The reader's steps: every cell emptied, bounds kept, then line after line split into fields.
Read read(const std::vector<QStringView>& lines, Table& a) {
    constexpr char32_t kQuote = 34;
    constexpr char32_t kTab = 9;
    constexpr char32_t kComma = 44;
    Read r;
    a.cells.clear();
    for (const QStringView rawLine : lines) {
        r.person = r.person + 1;
        const Text line = TrimTrailing(fromQt(rawLine));
        r.inputRows.push_back(line);
        if (r.person > a.rowBound) {
            a.rowBound = r.person;
        }
        Text u = line;
        std::int64_t i = 0;
        for (;;) {
            i = i + 1;
            if (i > a.columnBound) {
                a.columnBound = i;
            }
            std::int64_t p;
            if (FindSubstring(u, kQuote) == 0) {
                u = CharactersFrom(u, 1);
                p = FindSubstring(u, kQuote);
                u = ReplaceFirst(u, kQuote, Text());
            } else {
                p = FindSubstring(u, kTab);
                if (p == -1) {
                    p = FindSubstring(u, kComma);
                }
            }
            if (p == -1) {
                a.cells[{i, r.person}] = u;
                if (r.nxmax < i) {
                    r.nxmax = i;
                }
                break;
            }
            a.cells[{i, r.person}] = LeadingCharacters(u, p);
            u = CharactersFrom(u, p + 1);
        }
        r.fieldCounts.push_back(i);
    }
    return r;
}

// Widths are handed over as Singles and cut toward zero.
Text aleft(const Text& text, float width) {
    return LeadingCharacters(text + blanks(50), cut(width));
}

Text aright(const Text& text, float width) {
    return TrailingCharacters(blanks(6) + text, cut(width));
}

struct Pages {
    const Table& a;
    std::int64_t person;
    std::int64_t nxmax;
    std::int64_t leftWidth;
    std::int64_t rightWidth;
    bool maxima;

    std::int64_t half() const { return cut(double(nxmax) * 0.5 + 1); }

    Text nameLine(std::int64_t i) const { return blanks(5) + a.at(1, i); }

    Text pairLine(std::int64_t i, std::int64_t j) const {
        const std::int64_t k = half() + j - 1;
        Text line = aleft(a.at(j, 1), float(leftWidth)) + aright(a.at(j, i), 5);
        if (!maxima) {
            line += blanks(9);
        } else if (!a.at(j, person).empty()) {
            line += U"/" + aleft(a.at(j, person), 5) + blanks(4);
        } else {
            line += blanks(10);
        }
        line += aleft(a.at(k, 1), float(rightWidth)) + aright(a.at(k, i), 5);
        if (maxima && !a.at(k, person).empty()) {
            line += U"/" + aleft(a.at(k, person), 5);
        }
        return line;
    }

    Text formFeedRow() const { return Text(1, char32_t(12)); }

    // The lines of person row i's page, in order, handed to see(), which returns false to stop.
    template <class See> bool page(std::int64_t i, See&& see) const {
        if (!see(nameLine(i))) {
            return false;
        }
        for (std::int64_t j = 2; j <= half(); ++j) {
            if (!see(pairLine(i, j))) {
                return false;
            }
        }
        return see(formFeedRow());
    }

    // The same lines from the last to the first.
    template <class See> bool pageFromTheEnd(std::int64_t i, See&& see) const {
        if (!see(formFeedRow())) {
            return false;
        }
        for (std::int64_t j = half(); j >= 2; --j) {
            if (!see(pairLine(i, j))) {
                return false;
            }
        }
        return see(nameLine(i));
    }

    // A page is its name line, half - 1 pair lines and its form-feed row.
    std::int64_t rowCount() const { return person >= 2 ? (person - 1) * (1 + (half() - 1) + 1) : 0; }
};

} // namespace literal

void checkRead(const literal::Read& expected, const literal::Table& table, const platform::CellTable& a,
               std::int64_t person, std::int64_t nxmax, const QStringList& inputRows) {
    require(person == expected.person, "person counts the lines");
    require(nxmax == expected.nxmax, "nxmax is the widest line's field count");
    require(a.columnUpperBound() == table.columnBound, "the column bound");
    require(a.rowUpperBound() == table.rowBound, "the row bound");
    require(inputRows.size() == qsizetype(expected.inputRows.size()), "one input row per line");
    for (std::size_t r = 0; r < expected.inputRows.size(); ++r) {
        require(inputRows[qsizetype(r)] == literal::toQt(expected.inputRows[r]),
                "an input row is its line, trimmed");
    }
    for (const auto& [where, text] : table.cells) {
        require(a.at(where.first, where.second) == literal::toQt(text), "a cell holds its field");
    }
    for (std::size_t r = 0; r < expected.fieldCounts.size(); ++r) {
        require(a.value(expected.fieldCounts[r] + 1, std::int64_t(r) + 1).isEmpty(),
                "no cell past a line's last field");
    }
}

// Cells an earlier read wrote that this one did not must read empty.
void checkNothingLeft(const literal::Table& earlier, const literal::Table& now,
                      const platform::CellTable& a) {
    for (const auto& [where, text] : earlier.cells) {
        if (!now.cells.contains(where)) {
            require(a.value(where.first, where.second).isEmpty(), "a cell of the earlier file reads empty");
        }
    }
}

void checkPages(const PageLayout& layout, const literal::Pages& expected) {
    const PageRows rows(layout);
    const qsizetype count = rows.rowCount();
    require(count == expected.rowCount(), "the pages' row count");
    require(rows.rowText(-1).isEmpty() && rows.rowText(count).isEmpty(), "no row outside the pages");

    // The first rows, page after page from the first person row.
    qsizetype index = 0;
    const qsizetype firstPart = count <= 2 * kRowBudget ? count : kRowBudget;
    const auto seeFirst = [&](const literal::Text& line) {
        if (index >= firstPart) {
            return false;
        }
        require(index < count, "no fewer rows than the pages have lines");
        require(rows.rowText(index) == literal::toQt(line), "a page line, from the start");
        ++index;
        return true;
    };
    for (std::int64_t i = 2; i <= expected.person && expected.page(i, seeFirst); ++i) {
    }
    if (count <= 2 * kRowBudget) {
        require(index == count, "no more rows than the pages have lines");
        const QStringList all = gradesheets::pageRows(layout);
        require(all.size() == count, "every row in order gives the row count");
        for (qsizetype i = 0; i < count; ++i) {
            require(all[i] == rows.rowText(i), "rows in order and on demand agree");
        }
        return;
    }
    // The last rows, page after page from the last person row, each from its end.
    qsizetype fromEnd = 0;
    const auto seeLast = [&](const literal::Text& line) {
        if (fromEnd >= kRowBudget) {
            return false;
        }
        ++fromEnd;
        require(rows.rowText(count - fromEnd) == literal::toQt(line), "a page line, from the end");
        return true;
    };
    for (std::int64_t i = expected.person; i >= 2 && expected.pageFromTheEnd(i, seeLast); --i) {
    }
}

struct Window {
    platform::CellTable a;
    std::int64_t person = 0;
    std::int64_t nxmax = 0;
    literal::Table expectedTable;
};

// One file opened in the window: read, checked, and its pages checked.
void open(Window& w, QByteArrayView bytes, const std::uint8_t* settings) {
    const QString text = gradesheets::DecodeGradeFile(bytes);
    const std::vector<QStringView> lines = linesOf(text);
    const literal::Table earlier = w.expectedTable;
    const literal::Read expected = literal::read(lines, w.expectedTable);

    w.person = 0;
    w.nxmax = 0;
    w.a.clear();
    QStringList inputRows;
    gradesheets::ReadGradeLines(text, w.a, w.person, w.nxmax, inputRows);
    checkRead(expected, w.expectedTable, w.a, w.person, w.nxmax, inputRows);
    checkNothingLeft(earlier, w.expectedTable, w.a);

    const literal::Pages pages{.a = w.expectedTable,
                               .person = expected.person,
                               .nxmax = expected.nxmax,
                               .leftWidth = widthFrom(settings[0]),
                               .rightWidth = widthFrom(settings[1]),
                               .maxima = (settings[2] & 1) != 0};
    checkPages(PageLayout{.cells = w.a,
                          .person = w.person,
                          .nxmax = w.nxmax,
                          .leftWidth = pages.leftWidth,
                          .rightWidth = pages.rightWidth,
                          .maxima = pages.maxima},
               pages);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3) {
        return 0;
    }
    const QByteArrayView files(reinterpret_cast<const char*>(data) + 3, qsizetype(size - 3));
    const bool second = (data[2] & 2) != 0;
    const qsizetype split = second ? files.size() * ((data[2] >> 2) + 1) / 64 : files.size();

    Window w;
    open(w, files.first(split), data);
    if (!second) {
        return 0;
    }
    // The pages of the first file stay shown while the second is read into the same table.
    const PageRows shown(PageLayout{.cells = w.a,
                                    .person = w.person,
                                    .nxmax = w.nxmax,
                                    .leftWidth = widthFrom(data[0]),
                                    .rightWidth = widthFrom(data[1]),
                                    .maxima = (data[2] & 1) != 0});
    std::vector<QString> before;
    for (qsizetype i = 0; i < std::min(shown.rowCount(), kRowBudget); ++i) {
        before.push_back(shown.rowText(i));
    }
    open(w, files.sliced(split), data);
    for (std::size_t i = 0; i < before.size(); ++i) {
        require(shown.rowText(qsizetype(i)) == before[i], "the pages shown keep their rows");
    }
    return 0;
}
