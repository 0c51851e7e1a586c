#include "platform/exceptionreporter.h"

#include <QApplication>

#include <cstdio>

namespace platform {

void ExceptionReporter::report(const QString& title, const QString& message) noexcept {
    try {
        dialogs_.showError(QApplication::activeWindow(), title, message);
    } catch (...) {
        // The message box itself failed; the terminal is the last place left to say it.
        std::fprintf(stderr, "%s: %s\n", qPrintable(title), qPrintable(message));
    }
}

} // namespace platform
