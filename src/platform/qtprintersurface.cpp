#include "platform/qtprintersurface.h"

#include "platform/exceptions.h"
#include "platform/textops.h"

#include <QAbstractTextDocumentLayout>
#include <QDir>
#include <QPrinter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

namespace platform {
namespace {

// Draws the whole lines of document that end within limit, none cut in half, with the
// document's top-left corner at the painter's origin.
void drawWholeLines(QPainter& painter, const QTextDocument& document, qreal limit) {
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QTextLayout* layout = block.layout();
        const QPointF blockOrigin = layout->position();
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            if (blockOrigin.y() + line.rect().bottom() > limit) {
                return;
            }
            line.draw(&painter, blockOrigin);
        }
    }
}

} // namespace

QtPrinterSurface::QtPrinterSurface(std::shared_ptr<QPrinter> printer) : printer_(std::move(printer)) {}

QtPrinterSurface::~QtPrinterSurface() {
    if (painter_.isActive()) {
        painter_.end();
    }
}

void QtPrinterSurface::EndJob() {
    // With a spooler the job is only handed over here, so this is where it can still fail.
    if (painter_.isActive() && (!painter_.end() || printer_->printerState() == QPrinter::Error)) {
        throw PrinterException(
            QStringLiteral("The printer \"%1\" could not finish the print job.").arg(printerName()));
    }
}

QString QtPrinterSurface::printerName() const {
    return printer_->outputFileName().isEmpty() ? printer_->printerName()
                                                : QDir::toNativeSeparators(printer_->outputFileName());
}

void QtPrinterSurface::startSheet() {
    if (!painter_.isActive()) {
        // Points then count from the sheet's corner, not from the printable area's.
        printer_->setFullPage(true);
        if (!painter_.begin(printer_.get())) {
            throw PrinterException(
                QStringLiteral("The printer \"%1\" could not start the print job.").arg(printerName()));
        }
    }
    for (; pendingSheets_ > 0; --pendingSheets_) {
        if (!printer_->newPage()) {
            throw PrinterException(
                QStringLiteral("The printer \"%1\" could not start a new sheet.").arg(printerName()));
        }
    }
}

void QtPrinterSurface::NextPage() {
    ++pendingSheets_;
}

void QtPrinterSurface::DrawBlock(const QString& text, const QFont& font, std::int64_t left, std::int64_t top,
                                 std::int64_t width, std::int64_t height) {
    startSheet();
    const qreal scale = printer_->resolution() / 72.0;

    QTextDocument document;
    // Laid out with the printer's font metrics; on the screen's the text comes out tiny.
    document.documentLayout()->setPaintDevice(printer_.get());
    document.setDefaultFont(font);
    document.setDocumentMargin(0);
    document.setPlainText(QString(text).remove(kFormFeed));
    document.setTextWidth(qreal(width) * scale);
    document.documentLayout()->documentSize(); // lays every line out

    painter_.save();
    painter_.setPen(Qt::black);
    painter_.translate(qreal(left) * scale, qreal(top) * scale);
    drawWholeLines(painter_, document, qreal(height) * scale);
    painter_.restore();
}

} // namespace platform
