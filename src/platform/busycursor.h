#pragma once

#include <QtGlobal>

namespace platform {

// Shows the busy cursor for as long as it lives, so work that takes more than a moment shows
// that the program has not hung; the cursor comes back however the work ends. Nests.
class BusyCursor final {
public:
    BusyCursor();
    ~BusyCursor();
    Q_DISABLE_COPY_MOVE(BusyCursor)

private:
    bool shown_ = false;
};

} // namespace platform
