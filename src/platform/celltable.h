#pragma once

#include <QString>
#include <QStringView>

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace platform {

// A two-dimensional table of texts addressed (column, row), each index from 0 up to its
// dimension's upper bound. Every cell holds the empty text until written.
//
// The bounds are kept apart from the storage: only cells that were written take memory, so a
// bound raised by one very wide line costs nothing for the other rows. Copies share their
// storage until one of them is changed, which lets a caller keep an unchanging snapshot.
class CellTable final {
public:
    static constexpr std::int64_t kDefaultColumnUpperBound = 150;
    static constexpr std::int64_t kDefaultRowUpperBound = 40;

    CellTable(std::int64_t columnUpperBound = kDefaultColumnUpperBound,
              std::int64_t rowUpperBound = kDefaultRowUpperBound);

    // dimension 1 is the column, 2 the row.
    std::int64_t upperBound(int dimension) const;
    std::int64_t columnUpperBound() const { return columnUpperBound_; }
    std::int64_t rowUpperBound() const { return rowUpperBound_; }

    // New upper bounds; cells inside both old and new bounds are kept, new cells are empty.
    void resize(std::int64_t columnUpperBound, std::int64_t rowUpperBound);

    // Throws OutOfBoundsException for an index outside the bounds.
    void set(std::int64_t column, std::int64_t row, QStringView value);
    QStringView at(std::int64_t column, std::int64_t row) const;

    // Sets the cells firstColumn, firstColumn + 1, ... of one row to values, in one step.
    void setRow(std::int64_t row, std::int64_t firstColumn, std::span<const QStringView> values);

    // Like at(), but any index outside the bounds reads as the empty text.
    QStringView value(std::int64_t column, std::int64_t row) const;

    // Empties every cell and keeps the bounds.
    void clear();

private:
    struct Span {
        std::uint32_t offset = 0;
        std::uint32_t length = 0;
    };
    struct Row {
        QString text; // every written cell's characters, one after another
        std::vector<Span> cells;
    };
    using Rows = std::vector<Row>;

    bool inBounds(std::int64_t column, std::int64_t row) const;
    [[noreturn]] void throwOutOfBounds(std::int64_t column, std::int64_t row) const;
    Rows& mutableRows();

    std::int64_t columnUpperBound_;
    std::int64_t rowUpperBound_;
    std::shared_ptr<Rows> rows_;
};

} // namespace platform
