#pragma once

#include <cstdint>

namespace gradesheets {

// Where each person's block goes on the printed sheets, in points from the sheet's top-left
// corner: the band of 720 points below the first top is shared among the people of a sheet.
class BlockPlacement final {
public:
    static constexpr std::int64_t kLeft = 36;
    static constexpr std::int64_t kFirstTop = 36;
    static constexpr std::int64_t kWidth = 540;
    static constexpr std::int64_t kHeight = 720;

    struct Place {
        std::int64_t top = kFirstTop;
        // The block must go onto a fresh sheet: the one in hand already carries blocks.
        bool nextPageFirst = false;
    };

    // The top of the next block for peoplePerSheet people a sheet. A people-per-sheet value that
    // would put the block off the sheet (not a whole number, zero, negative) sends the block
    // to the top of a fresh sheet instead of losing it.
    Place place(double peoplePerSheet);

    // Records the block as drawn; true when that filled the sheet and the next block starts a
    // new one.
    bool drawn(double peoplePerSheet);

    std::int64_t counter() const { return counter_; }

private:
    std::int64_t counter_ = 0;
    bool sheetHasBlocks_ = false;
};

// The top of the block with the given counter value: counter / P * 72 * 10 + 36, in that order,
// as a Double. The rounding of these steps decides the last point (P = 5, counter 3: 467.99...).
double BlockTop(std::int64_t counter, double peoplePerSheet);

} // namespace gradesheets
