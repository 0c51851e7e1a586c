#pragma once

#include "platform/printing.h"
#include "platform/printsystem.h"

#include <functional>

class QPrinter;

namespace platform {

// Printing on one QPrinter per print: Qt's page-setup dialog, then its printer dialog.
class QtPrinting final : public Printing {
public:
    // Puts a dialog to the user for that printer; true when confirmed.
    using DialogRunner = std::function<bool(QPrinter& printer, QWidget* parent)>;

    QtPrinting();
    // Tests answer the dialogs themselves, for instance by choosing PDF output, and may stand in
    // for the print system's answer to a finished job.
    QtPrinting(DialogRunner pageSetup, DialogRunner printerDialog,
               RefusedJobCheck refusedJob = RefusedJobReason);

    std::unique_ptr<PrinterSetup> newPrinterSetup() override;

private:
    DialogRunner pageSetup_;
    DialogRunner printerDialog_;
    RefusedJobCheck refusedJob_;
};

} // namespace platform
