#pragma once

#include "platform/printing.h"
#include "platform/printsystem.h"

#include <QPainter>

class QPrinter;

namespace platform {

// A print job on a QPrinter, drawn in points from the sheet's corner. A new sheet is started
// only when something is drawn on it, so a job never ends with a blank sheet. A printer that
// refuses to start the job or a sheet, or a print system that refuses the finished job, raises
// PrinterException.
class QtPrinterSurface final : public PrinterSurface {
public:
    explicit QtPrinterSurface(std::shared_ptr<QPrinter> printer,
                              RefusedJobCheck refusedJob = RefusedJobReason);
    ~QtPrinterSurface() override;
    QtPrinterSurface(const QtPrinterSurface&) = delete;
    QtPrinterSurface& operator=(const QtPrinterSurface&) = delete;

    void DrawBlock(const QString& text, const QFont& font, std::int64_t left, std::int64_t top,
                   std::int64_t width = 540, std::int64_t height = 720) override;
    QSizeF SheetSize() const override;
    void NextPage() override;
    void EndJob() override;

private:
    void startSheet();
    QString printerName() const;

    std::shared_ptr<QPrinter> printer_;
    RefusedJobCheck refusedJob_;
    QPainter painter_;
    int pendingSheets_ = 0;
};

} // namespace platform
