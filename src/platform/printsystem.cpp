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
    const ipp_status_t status = cupsLastError();
    // Anything short of plain success makes CUPS cancel the job as it finishes the document, even
    // a success that ignored or substituted attributes.
    if (printer.outputFormat() != QPrinter::NativeFormat || !printer.outputFileName().isEmpty() ||
        status == IPP_STATUS_OK) {
        return std::nullopt;
    }
    QString reason = QString::fromUtf8(cupsLastErrorString());
    if (reason.isEmpty()) {
        reason = QString::fromUtf8(ippErrorString(status));
    }
    // CUPS says only "No such file or directory" of a printer it cannot find, whether removed
    // after it was chosen or behind a print server that does not answer.
    const QString name = printer.printerName();
    const QByteArray queue = name.section(u'/', 0, 0).toUtf8();
    const QByteArray instance = name.section(u'/', 1).toUtf8();
    cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, queue.constData(),
                                         instance.isEmpty() ? nullptr : instance.constData());
    if (!dest) {
        return QStringLiteral(
                   "The print system cannot find that printer: it may have been removed, or the print "
                   "server may not be answering (%1).")
            .arg(reason);
    }
    cupsFreeDests(1, dest);
    return reason;
#endif
    return std::nullopt;
}

} // namespace platform
