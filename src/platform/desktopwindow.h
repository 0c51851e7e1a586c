#pragma once

#include "platform/exceptionreporter.h"
#include "platform/exceptions.h"

#include <QMainWindow>
#include <QString>

#include <cstdint>
#include <initializer_list>

namespace platform {

// A window of the program. Its Width and Height are those of the content area below the menu
// bar, where the controls' coordinates start; Left is the window's left edge.
//
// build() runs the CreateControls, Layout and Opening handlers in that order, before the window
// is shown, so a caller of the window's accessor finds it ready. Every event reaching the
// program's handlers passes through handle(), which reports an escaping exception.
class DesktopWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit DesktopWindow(ExceptionReporter& reporter);

    void build();
    bool isClosed() const { return closed_; }

    std::int64_t Left() const;
    void setLeft(std::int64_t left);
    std::int64_t Width() const;
    std::int64_t Height() const;

    QWidget* content() const { return content_; }

    // The control filed under name, or nullptr when there is none or it is not a T.
    template <class T> T* control(const QString& name) const {
        return content_->findChild<T*>(name, Qt::FindDirectChildrenOnly);
    }

    // Like control(), but a missing control is a NilObjectException.
    template <class T> T* required(const char* name) const {
        T* c = control<T>(QString::fromLatin1(name));
        if (!c) {
            throw NilObjectException(
                QStringLiteral("The window has no control \"%1\".").arg(QLatin1String(name)));
        }
        return c;
    }

    template <class F> void handle(F&& f) { reporter_.run(std::forward<F>(f)); }

protected:
    virtual void CreateControls() = 0;
    virtual void Layout() = 0;
    virtual void Event_Opening() {}
    virtual void Event_Resized() {}

    // The white background both windows paint behind their controls.
    void setWhiteBackground();

    // Whether eventName is one of the events a window class handles.
    static bool isEventIn(const QString& eventName, std::initializer_list<const char*> events);

    // The stored window properties that Qt expresses through the content area.
    void setContentSize(int width, int height);
    void setContentSizeLimits(QSize minimum, QSize maximum);

    void closeEvent(QCloseEvent* event) override;

private:
    ExceptionReporter& reporter_;
    QWidget* content_;
    bool built_ = false;
    bool closed_ = false;
};

} // namespace platform
