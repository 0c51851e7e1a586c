#pragma once

#include "platform/celltable.h"
#include "platform/rowsource.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <cstdint>
#include <vector>

// The grade pages: one fixed-width page per person row of the cell table. A page is a name
// line, pair lines that show two grades each beside their column headings, and a row holding
// only a form feed. Widths count characters, so the columns line up in a fixed-pitch font.
namespace gradesheets {

// The text followed by at most 50 blanks, cut to width characters; empty for a width <= 0.
QString aleft(QStringView text, std::int64_t width);

// At most six blanks followed by the text, keeping its last width characters; empty for a
// width <= 0.
QString aright(QStringView text, std::int64_t width);

// A heading width as typed into its field: the number cut toward zero, saturating.
std::int64_t headingWidth(QStringView fieldText);

// The last column of a page's left half, which is also the number of lines on a page before
// its form feed: nxmax / 2 + 1, cut toward zero.
std::int64_t half(std::int64_t nxmax);

// Whether the people of one printed sheet may not fit its 684 points: a line is 12 points.
bool pagesTooHigh(std::int64_t half, double peoplePerPage);

// Everything one build reads, kept unchanged for as long as its rows are shown.
struct PageLayout {
    platform::CellTable cells; // a copy shares the window's storage until the window changes it
    std::int64_t person = 0;
    std::int64_t nxmax = 0;
    std::int64_t leftWidth = 0;
    std::int64_t rightWidth = 0;
    bool maxima = false; // row person holds each column's maximum points
};

// The output rows of one build, made on demand: for each person row from 2 to person its name
// line, its pair lines and its form-feed row.
class PageRows final : public platform::RowSource {
public:
    explicit PageRows(PageLayout layout);

    qsizetype rowCount() const override { return count_; }
    // Empty outside 0 .. rowCount() - 1.
    QString rowText(qsizetype row) const override;

private:
    QString nameLine(std::int64_t personRow) const;
    QString pairLine(std::int64_t personRow, std::int64_t j) const;

    // A pair line j is head, left grade, middle, right grade, tail; the parts are made once.
    struct PairParts {
        QString head;   // left heading
        QString middle; // gap or left maximum, then right heading
        QString tail;   // right maximum
    };

    PageLayout layout_;
    std::vector<PairParts> pairs_; // for j from 2 to half
    std::int64_t half_ = 1;
    std::int64_t rowsPerPerson_ = 2;
    qsizetype count_ = 0;
};

// Every output row of a layout, in order.
QStringList pageRows(const PageLayout& layout);

} // namespace gradesheets
