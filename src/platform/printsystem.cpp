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
        // CUPS says only "No such file or directory" of a printer removed after it was chosen.
        const QString name = printer.printerName();
        const QByteArray queue = name.section(u'/', 0, 0).toUtf8();
        const QByteArray instance = name.section(u'/', 1).toUtf8();
        cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, queue.constData(),
                                             instance.isEmpty() ? nullptr : instance.constData());
        if (!dest) {
            return QStringLiteral("No printer of that name is set up any more.");
        }
        cupsFreeDests(1, dest);
        return reason.isEmpty() ? QString::fromUtf8(ippErrorString(cupsLastError())) : reason;
    }
#endif
    return std::nullopt;
}

} // namespace platform
