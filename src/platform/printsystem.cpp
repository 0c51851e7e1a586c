#include "platform/printsystem.h"

#include <QPrinter>

#ifdef TOLVANE_HAVE_CUPS
#include <cups/cups.h>
#endif

namespace platform {

std::optional<QString> RefusedJobReason([[maybe_unused]] const QPrinter& printer) {
#ifdef TOLVANE_HAVE_CUPS
    // A job for a printer, not a file, went through Qt's CUPS engine, whose last call handed it
    // to CUPS; CUPS keeps that call's outcome for the thread.
    if (printer.outputFormat() == QPrinter::NativeFormat && printer.outputFileName().isEmpty() &&
        cupsLastError() > IPP_STATUS_OK_CONFLICTING) {
        const QString reason = QString::fromUtf8(cupsLastErrorString());
        return reason.isEmpty() ? QString::fromUtf8(ippErrorString(cupsLastError())) : reason;
    }
#endif
    return std::nullopt;
}

} // namespace platform
