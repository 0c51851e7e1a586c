/*
 * Shrinks byte counts onto the bar's int range: a total of 5,000,000,000 gives divisor 3, so the
 * maximum becomes 1,666,666,666.
 */
#include "update/progressscale.h"

#include <algorithm>
#include <limits>

namespace update {

BarPosition scaleOntoBar(qint64 received, qint64 total) {
    if (total <= 0) {
        return {};
    }
    constexpr qint64 kIntMax = std::numeric_limits<int>::max();
    const qint64 divisor = (total - 1) / kIntMax + 1;
    const qint64 clamped = std::clamp<qint64>(received, 0, total);
    return {int(clamped / divisor), int(total / divisor)};
}

} // namespace update
