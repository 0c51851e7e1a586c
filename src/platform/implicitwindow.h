#pragma once

#include "platform/desktopwindow.h"

#include <QPointer>

#include <functional>
#include <memory>

namespace platform {

// The one open window of a class: returned while it is open, otherwise made, built and shown
// anew. A window whose building fails is discarded before anyone sees it.
template <class W> class ImplicitWindow final {
public:
    using Factory = std::function<std::unique_ptr<W>()>;

    explicit ImplicitWindow(Factory factory) : factory_(std::move(factory)) {}
    ~ImplicitWindow() { delete window_.data(); }
    ImplicitWindow(const ImplicitWindow&) = delete;
    ImplicitWindow& operator=(const ImplicitWindow&) = delete;

    // The open window, or nullptr.
    W* lookup() const { return (window_ && !window_->isClosed()) ? window_.data() : nullptr; }

    W& get() {
        if (W* open = lookup()) {
            return *open;
        }
        std::unique_ptr<W> window = factory_();
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->build();
        // Registered before it is shown, so handlers raised by showing it find this window.
        window_ = window.release();
        window_->show();
        return *window_;
    }

private:
    Factory factory_;
    QPointer<W> window_;
};

} // namespace platform
