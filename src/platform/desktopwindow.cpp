/*
 * Sets up a main window whose central content area calls back on each resize, and that callback
 * forwards to Event_Resized through handle() only after build() has finished and before the window
 * closes. build() runs the subclass hooks CreateControls, Layout and Event_Opening in that order,
 * then marks the window built. Width and Height read the content area, so the menu bar is left out
 * of them, and setContentSize adds the menu bar's height back when it sizes the whole window.
 */
#include "platform/desktopwindow.h"

#include <QCloseEvent>
#include <QEvent>
#include <QMenuBar>

#include <algorithm>
#include <functional>
#include <limits>

namespace platform {
namespace {

// Tells its window when its size changes, after the layout has placed it.
class ContentArea final : public QWidget {
public:
    using QWidget::QWidget;
    // Empty until the window's constructor sets it; while empty, a resize calls nothing.
    std::function<void()> resized;

protected:
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        if (resized) {
            resized();
        }
    }
};

int clampToInt(std::int64_t v) {
    // Keeps out-of-range values at int's limits instead of wrapping: 5,000,000,000 becomes
    // 2,147,483,647.
    return int(std::clamp<std::int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

} // namespace

DesktopWindow::DesktopWindow(ExceptionReporter& reporter) : reporter_(reporter) {
    auto* area = new ContentArea(this);
    area->setObjectName(QStringLiteral("content"));
    area->resized = [this] {
        // Sizes set while the window is being built or torn down are not the user's resizing.
        if (built_ && !closed_) {
            // Goes through the reporter, so an exception from Event_Resized is reported instead of
            // unwinding into Qt's event loop.
            handle([this] { Event_Resized(); });
        }
    };
    content_ = area;
    setCentralWidget(content_);
}

void DesktopWindow::build() {
    CreateControls();
    Layout();
    Event_Opening();
    // Set only after Event_Opening returns, so resizes made by CreateControls or Layout are not
    // forwarded; if any step throws, built_ stays false.
    built_ = true;
}

std::int64_t DesktopWindow::Left() const {
    return x();
}

void DesktopWindow::setLeft(std::int64_t left) {
    move(clampToInt(left), y());
}

std::int64_t DesktopWindow::Width() const {
    return content_->width();
}

std::int64_t DesktopWindow::Height() const {
    return content_->height();
}

void DesktopWindow::setWhiteBackground() {
    QPalette palette = content_->palette();
    palette.setColor(QPalette::Window, Qt::white);
    content_->setPalette(palette);
    content_->setAutoFillBackground(true);
}

bool DesktopWindow::isEventIn(const QString& eventName, std::initializer_list<const char*> events) {
    for (const char* e : events) {
        if (eventName == QLatin1String(e)) {
            return true;
        }
    }
    return false;
}

void DesktopWindow::setContentSize(int width, int height) {
    // Example: content of 400x300 under a menu bar hinting 24 pixels high resizes the window to
    // 400x324.
    const int menuHeight = menuWidget() ? menuWidget()->sizeHint().height() : 0;
    content_->resize(width, height);
    resize(width, height + menuHeight);
}

void DesktopWindow::setContentSizeLimits(QSize minimum, QSize maximum) {
    content_->setMinimumSize(minimum);
    content_->setMaximumSize(maximum);
}

void DesktopWindow::closeEvent(QCloseEvent* event) {
    // Closing asks nothing, whatever the window holds.
    closed_ = true;
    // closed_ is set before accepting, so resize callbacks fired while the window tears down are
    // dropped.
    event->accept();
}

} // namespace platform
