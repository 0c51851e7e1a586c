#pragma once

#include "platform/desktopwindow.h"
#include "platform/urlconnection.h"

#include <QPointer>

#include <cstdint>

namespace update {

// A connection object that a window holds: it knows its index in the window and refers back to
// the window only weakly, so it never keeps a closed window alive.
class ConnectionWrapper : public platform::URLConnection {
public:
    using platform::URLConnection::URLConnection;

    std::int64_t Index = 0;

    void _SetWindow(platform::DesktopWindow* window) { ownerWindow_ = window; }
    // The window while it exists, then nullptr.
    platform::DesktopWindow* Window() const { return ownerWindow_.data(); }
    std::int64_t _Index() const { return Index; }
    void _SetIndex(std::int64_t index) { Index = index; }

private:
    QPointer<platform::DesktopWindow> ownerWindow_;
};

} // namespace update
