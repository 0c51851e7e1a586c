/*
 * Implements the cell table: bounds are checked on every write and through at(), while storage
 * grows only as far as the highest cell written. Each row keeps one text holding all its written
 * cells' characters, and each cell an offset and length into it. Rewriting a cell appends the new
 * text and leaves the old characters in place. The rows sit behind a shared pointer, and set,
 * setRow and a shrinking resize go through mutableRows(), which copies them first if another table
 * still shares them.
 */
#include "platform/celltable.h"

#include "platform/exceptions.h"

#include <algorithm>
#include <limits>

namespace platform {

CellTable::CellTable(std::int64_t columnUpperBound, std::int64_t rowUpperBound)
    : columnUpperBound_(columnUpperBound), rowUpperBound_(rowUpperBound), rows_(std::make_shared<Rows>()) {}

// Any dimension number other than 1 or 2 throws.
std::int64_t CellTable::upperBound(int dimension) const {
    switch (dimension) {
    case 1:
        return columnUpperBound_;
    case 2:
        return rowUpperBound_;
    default:
        throw OutOfBoundsException(QStringLiteral("The cell table has no dimension %1.").arg(dimension));
    }
}

void CellTable::throwOutOfBounds(std::int64_t column, std::int64_t row) const {
    throw OutOfBoundsException(QStringLiteral("Cell (%1, %2) lies outside the table's bounds (%3, %4).")
                                   .arg(column)
                                   .arg(row)
                                   .arg(columnUpperBound_)
                                   .arg(rowUpperBound_));
}

// Both ends are inclusive: with an upper bound of 40, rows 0 through 40 are valid, and a bound of
// -1 admits no index.
bool CellTable::inBounds(std::int64_t column, std::int64_t row) const {
    return column >= 0 && row >= 0 && column <= columnUpperBound_ && row <= rowUpperBound_;
}

// Copy-on-write: a use_count above 1 means another CellTable copy, such as a snapshot, still reads
// these rows, so they are copied before any change and that copy keeps its view.
CellTable::Rows& CellTable::mutableRows() {
    if (rows_.use_count() > 1) {
        rows_ = std::make_shared<Rows>(*rows_);
    }
    return *rows_;
}

void CellTable::resize(std::int64_t columnUpperBound, std::int64_t rowUpperBound) {
    if (columnUpperBound < -1 || rowUpperBound < -1) {
        throw OutOfBoundsException(QStringLiteral("A cell table bound cannot be below -1."));
    }
    // Only shrinking touches storage: cells beyond the new bounds are cut, so raising the bounds
    // again later finds them empty. Raising allocates nothing.
    if (columnUpperBound < columnUpperBound_ || rowUpperBound < rowUpperBound_) {
        Rows& rows = mutableRows();
        if (rowUpperBound + 1 < std::int64_t(rows.size())) {
            rows.resize(std::size_t(rowUpperBound + 1));
        }
        for (Row& r : rows) {
            if (columnUpperBound + 1 < std::int64_t(r.cells.size())) {
                r.cells.resize(std::size_t(columnUpperBound + 1));
            }
        }
    }
    columnUpperBound_ = columnUpperBound;
    rowUpperBound_ = rowUpperBound;
}

void CellTable::set(std::int64_t column, std::int64_t row, QStringView value) {
    if (!inBounds(column, row)) {
        throwOutOfBounds(column, row);
    }
    Rows& rows = mutableRows();
    if (std::size_t(row) >= rows.size()) {
        rows.resize(std::size_t(row) + 1);
    }
    Row& r = rows[std::size_t(row)];
    if (std::size_t(column) >= r.cells.size()) {
        r.cells.resize(std::size_t(column) + 1);
    }
    // Each span holds offset and length as 32-bit values, so the row's total text must stay within
    // that range; the sum is taken in 64 bits so it cannot overflow itself.
    constexpr auto limit = std::numeric_limits<std::uint32_t>::max();
    if (std::uint64_t(r.text.size()) + std::uint64_t(value.size()) > limit) {
        throw OutOfBoundsException(QStringLiteral("Row %1 of the cell table is too long.").arg(row));
    }
    // A rewritten cell's old characters stay in the row's text; only its span moves to the
    // appended copy.
    r.cells[std::size_t(column)] = Span{std::uint32_t(r.text.size()), std::uint32_t(value.size())};
    r.text.append(value);
}

void CellTable::setRow(std::int64_t row, std::int64_t firstColumn, std::span<const QStringView> values) {
    if (values.empty()) {
        return;
    }
    // Columns are contiguous, so checking the first and last covers all. For example, firstColumn
    // 149 with 3 values gives lastColumn 151, past the default bound of 150, and the error names
    // column 151.
    const std::int64_t lastColumn = firstColumn + std::int64_t(values.size()) - 1;
    if (!inBounds(firstColumn, row) || !inBounds(lastColumn, row)) {
        throwOutOfBounds(inBounds(firstColumn, row) ? lastColumn : firstColumn, row);
    }
    Rows& rows = mutableRows();
    if (std::size_t(row) >= rows.size()) {
        rows.resize(std::size_t(row) + 1);
    }
    Row& r = rows[std::size_t(row)];
    std::uint64_t characters = std::uint64_t(r.text.size());
    for (QStringView v : values) {
        characters += std::uint64_t(v.size());
    }
    if (characters > std::numeric_limits<std::uint32_t>::max()) {
        throw OutOfBoundsException(QStringLiteral("Row %1 of the cell table is too long.").arg(row));
    }
    // One allocation for the row's text and one for its cells: a line is stored at once.
    r.text.reserve(qsizetype(characters));
    if (std::size_t(lastColumn) >= r.cells.size()) {
        r.cells.resize(std::size_t(lastColumn) + 1);
    }
    std::size_t column = std::size_t(firstColumn);
    for (QStringView v : values) {
        r.cells[column++] = Span{std::uint32_t(r.text.size()), std::uint32_t(v.size())};
        r.text.append(v);
    }
}

QStringView CellTable::at(std::int64_t column, std::int64_t row) const {
    if (!inBounds(column, row)) {
        throwOutOfBounds(column, row);
    }
    return value(column, row);
}

QStringView CellTable::value(std::int64_t column, std::int64_t row) const {
    // Reads storage without a bounds check: cells never written, and cells past the stored rows or
    // columns, come back as the empty view.
    if (row < 0 || column < 0 || std::uint64_t(row) >= rows_->size()) {
        return {};
    }
    const Row& r = (*rows_)[std::size_t(row)];
    if (std::uint64_t(column) >= r.cells.size()) {
        return {};
    }
    const Span span = r.cells[std::size_t(column)];
    // The view points into the row's text and is valid only until this table is next changed.
    return QStringView(r.text).sliced(span.offset, span.length);
}

void CellTable::clear() {
    // While a snapshot shares the rows, a fresh empty vector is made so the snapshot keeps its
    // cells; otherwise the rows are emptied in place. The bounds stay as they were.
    if (rows_.use_count() > 1) {
        rows_ = std::make_shared<Rows>();
    } else {
        rows_->clear();
    }
}

} // namespace platform
