#include "gradesheets/printplacement.h"

#include "platform/textops.h"

#include <algorithm>
#include <cmath>

namespace gradesheets {

PrintFrame FrameForSheet(double sheetWidth, double sheetHeight) {
    constexpr double kEdges = 2 * BlockPlacement::kLeft;
    PrintFrame frame;
    // A4, 595 points wide, keeps the usual width with a narrower right edge; a narrower sheet gets
    // edges of 36.
    constexpr double kA4Width = 595;
    if (!(sheetWidth >= kA4Width)) {
        frame.width = std::max<std::int64_t>(1, platform::CutToInt64(std::floor(sheetWidth - kEdges)));
    }
    frame.band = std::clamp<std::int64_t>(platform::CutToInt64(std::floor(sheetHeight - kEdges)),
                                          BlockPlacement::kLineHeight, PrintFrame::kUsualBand);
    return frame;
}

namespace {

// The warning leaves this much of a full band's 720 points unused: 684 is nine and a half inches.
constexpr double kWarningSlack = 36;

// A count below one still puts one person on a sheet; one that is not a number puts one too.
double peopleSharing(double peoplePerSheet) {
    return peoplePerSheet > 1 ? peoplePerSheet : 1.0;
}

} // namespace

bool PagesFitFrame(double peoplePerSheet, std::int64_t pageLines, const PrintFrame& frame) {
    return peopleSharing(peoplePerSheet) * (double(pageLines) * double(BlockPlacement::kLineHeight)) <=
           double(frame.band) - kWarningSlack;
}

std::int64_t LinesPerPerson(double peoplePerSheet, const PrintFrame& frame) {
    return std::max<std::int64_t>(
        0, platform::CutToInt64((double(frame.band) - kWarningSlack) / peopleSharing(peoplePerSheet) /
                                double(BlockPlacement::kLineHeight)));
}

double BlockTop(std::int64_t counter, double peoplePerSheet, std::int64_t band) {
    // For the usual band the factor is exactly 1, which leaves the Double steps as they are.
    return double(counter) / peoplePerSheet * 72 * 10 * (double(band) / double(PrintFrame::kUsualBand)) +
           double(BlockPlacement::kFirstTop);
}

BlockPlacement::Place BlockPlacement::place(double peoplePerSheet) {
    const double top = BlockTop(counter_, peoplePerSheet, band_);
    const std::int64_t drawnTop = platform::CutToInt64(top);
    // Written so that NaN fails it too. An infinite count would put every block at the first top.
    const bool onSheet = top >= double(kFirstTop) && (std::isfinite(peoplePerSheet) || counter_ == 0);
    // A whole count's sheet is full after that many blocks, so its tops stay however close to the
    // foot they come. Any other block needs room above the foot for its share of the band, and
    // for one line at least.
    const bool wholeCount =
        peoplePerSheet >= 1 && std::isfinite(peoplePerSheet) && std::floor(peoplePerSheet) == peoplePerSheet;
    const double share = std::max(double(kLineHeight), double(band_) / peoplePerSheet);
    if (onSheet && (wholeCount || top <= double(kFirstTop + band_) - share)) {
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
