#pragma once

#include <QtGlobal>

namespace update {

// A transfer's byte counts as a progress bar, whose range is int, can show them.
struct BarPosition {
    int value = 0;
    int maximum = 0; // 0: the total is unknown, the bar shows that it is busy
};

// Scales received and total down together until the total fits an int; received is kept
// within 0 and the total.
BarPosition scaleOntoBar(qint64 received, qint64 total);

} // namespace update
