#pragma once

#include "platform/dialogs.h"
#include "platform/exceptions.h"

#include <QString>

#include <exception>
#include <new>
#include <utility>

namespace platform {

// The top-level handling of a failure that escapes a command or an event handler: one modal
// message through the dialog seam, after which the program goes on. Every entry from Qt into
// the program's own code goes through run(), so no exception unwinds through the event loop.
class ExceptionReporter final {
public:
    explicit ExceptionReporter(Dialogs& dialogs) : dialogs_(dialogs) {}

    // Runs f; returns false when it failed (the failure has then been reported).
    template <class F> bool run(F&& f) noexcept {
        try {
            std::forward<F>(f)();
            return true;
        } catch (const RuntimeException& e) {
            report(e.kind(), e.message());
        } catch (const std::bad_alloc&) {
            // What the work held is released by now, so there is memory enough to say so.
            report(QStringLiteral("Out of memory"),
                   QStringLiteral("Tolvane ran out of memory and could not finish. Close other programs "
                                  "or choose a smaller file, then try again."));
        } catch (const std::exception& e) {
            report(QStringLiteral("Error"), QString::fromLocal8Bit(e.what()));
        } catch (...) {
            report(QStringLiteral("Error"), QStringLiteral("An unexpected error occurred."));
        }
        return false;
    }

    void report(const QString& title, const QString& message) noexcept;

private:
    Dialogs& dialogs_;
};

} // namespace platform
