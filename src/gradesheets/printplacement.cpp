#include "gradesheets/printplacement.h"

#include "platform/textops.h"

#include <cmath>

namespace gradesheets {

double BlockTop(std::int64_t counter, double peoplePerSheet) {
    return double(counter) / peoplePerSheet * 72 * 10 + double(BlockPlacement::kFirstTop);
}

BlockPlacement::Place BlockPlacement::place(double peoplePerSheet) {
    const double top = BlockTop(counter_, peoplePerSheet);
    const std::int64_t drawnTop = platform::CutToInt64(top);
    // Written so that NaN fails it too. An infinite count would put every block at the first top.
    const bool onSheet = top >= double(kFirstTop) && (std::isfinite(peoplePerSheet) || counter_ == 0);
    // A whole count's sheet is full after that many blocks, so its tops stay however close to the
    // foot they come; any other block needs room for its first line above the foot. Compared
    // without adding to the top, which is the largest integer when the count is tiny or zero.
    const bool wholeCount =
        peoplePerSheet >= 1 && std::isfinite(peoplePerSheet) && std::floor(peoplePerSheet) == peoplePerSheet;
    if (onSheet && (wholeCount || drawnTop <= kFirstTop + kHeight - kLineHeight)) {
        return {.top = drawnTop, .nextPageFirst = false};
    }
    const bool nextPage = sheetHasBlocks_;
    counter_ = 0;
    sheetHasBlocks_ = false;
    return {.top = kFirstTop, .nextPageFirst = nextPage};
}

bool BlockPlacement::drawn(double peoplePerSheet) {
    ++counter_;
    sheetHasBlocks_ = true;
    if (double(counter_) == peoplePerSheet) {
        counter_ = 0;
        sheetHasBlocks_ = false;
        return true;
    }
    return false;
}

} // namespace gradesheets
