#pragma once

#include "platform/printing.h"
#include "platform/printsystem.h"

#include <QFont>
#include <QPageRanges>
#include <QPainter>

#include <vector>

class QPdfWriter;
class QPrinter;
class QSaveFile;

namespace platform {

// A print job on a QPrinter, drawn in points from the sheet's corner. A new sheet is started
// only when something is drawn on it, so a job never ends with a blank sheet. The choices of
// the printer dialog take effect: only the sheets of a page range are printed, last first if
// asked, and where the output does not make copies itself (a PDF file) they are drawn as many
// times as asked, collated or not. A PDF file is written whole or not at all. A printer
// that refuses to start the job or a sheet, a PDF file that cannot be written, or a print
// system that refuses the finished job, raises PrinterException.
class QtPrinterSurface final : public PrinterSurface {
public:
    QtPrinterSurface(std::shared_ptr<QPrinter> printer, RefusedJobCheck refusedJob);
    ~QtPrinterSurface() override;
    QtPrinterSurface(const QtPrinterSurface&) = delete;
    QtPrinterSurface& operator=(const QtPrinterSurface&) = delete;

    void DrawBlock(const QString& text, const QFont& font, std::int64_t left, std::int64_t top,
                   std::int64_t width, std::int64_t height) override;
    double CharacterWidth(const QFont& font) const override;
    QString CharactersReachingPast(const QFont& font, double points) const override;
    std::int64_t LinesOf(const QString& text, const QFont& font, std::int64_t width,
                         std::int64_t cap) const override;
    QSizeF SheetSize() const override;
    void NextPage() override;
    void EndJob() override;

private:
    struct Block {
        QString text;
        QFont font;
        std::int64_t left, top, width, height;
    };

    void turnSheet();
    void begin();
    void draw(const Block& block);
    void drawCopies();
    [[noreturn]] void pdfFailed(const QString& reason) const;
    [[noreturn]] void pdfWriteFailed();
    QString printerName() const;

    std::shared_ptr<QPrinter> printer_;
    RefusedJobCheck refusedJob_;
    QPageRanges chosen_; // empty for every sheet
    int copies_ = 1;     // drawn here; 1 where the output makes the copies itself
    bool collate_ = true;
    bool lastFirst_ = false;
    // Kept for drawing at the end when the copies or the order are made here.
    bool deferred_ = false;
    std::vector<std::vector<Block>> sheets_;
    int sheet_ = 1;      // the sheet being drawn on, from 1
    int drawnSheet_ = 0; // the sheet last drawn on, of those chosen
    int lastSheet_ = 0;  // the sheet last given a block, chosen or not
    std::unique_ptr<QSaveFile> pdfFile_;
    std::unique_ptr<QPdfWriter> pdf_;
    QPaintDevice* device_ = nullptr;
    QPainter painter_; // last: ends before the writer and its file go
};

} // namespace platform
