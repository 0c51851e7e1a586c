#include "gradesheets/printplacement.h"

#include "platform/textops.h"

namespace gradesheets {

double BlockTop(std::int64_t counter, double peoplePerSheet) {
    return double(counter) / peoplePerSheet * 72 * 10 + double(BlockPlacement::kFirstTop);
}

BlockPlacement::Place BlockPlacement::place(double peoplePerSheet) {
    const double top = BlockTop(counter_, peoplePerSheet);
    // Written so that NaN fails it too.
    if (top >= double(kFirstTop) && top < double(kFirstTop + kHeight)) {
        return {.top = platform::CutToInt64(top), .nextPageFirst = false};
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
