#include "platform/qtprintersurface.h"

#include "platform/exceptions.h"
#include "platform/files.h"
#include "platform/textops.h"

#include <QDir>
#include <QFileInfo>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPdfWriter>
#include <QPrintEngine>
#include <QPrinter>
#include <QSaveFile>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>
#include <cmath>

namespace platform {
namespace {

// Calls f with each paragraph of a plain text, split where a text document splits plain text:
// at a line feed, a carriage return, the two together and the paragraph separator. Stops when f
// returns false.
template <class F> void forEachParagraph(QStringView text, F&& f) {
    // Where each separator comes next; searched again only once passed, so a text of megabytes
    // is looked through once, by the string's own fast search.
    const QChar separators[] = {u'\n', u'\r', QChar::ParagraphSeparator};
    qsizetype next[] = {-2, -2, -2};
    for (qsizetype start = 0;;) {
        qsizetype end = text.size();
        for (int s = 0; s < 3; ++s) {
            if (next[s] != -1 && next[s] < start) {
                next[s] = text.indexOf(separators[s], start);
            }
            if (next[s] != -1) {
                end = std::min(end, next[s]);
            }
        }
        if (!f(text.sliced(start, end - start)) || end == text.size()) {
            return;
        }
        start = end + (text[end] == u'\r' && end + 1 < text.size() && text[end + 1] == u'\n' ? 2 : 1);
    }
}

// The first character from at on whose direction is strong or a number, which decides the
// direction of the neutral characters before it; empty if there is none.
QStringView nextStrong(QStringView text, qsizetype at) {
    for (qsizetype i = at; i < text.size();) {
        const bool pair = text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
        switch (QChar::direction(pair ? QChar::surrogateToUcs4(text[i], text[i + 1]) : text[i].unicode())) {
        case QChar::DirL:
        case QChar::DirR:
        case QChar::DirAL:
        case QChar::DirEN:
        case QChar::DirAN:
            return text.sliced(i, pair ? 2 : 1);
        default:
            i += pair ? 2 : 1;
        }
    }
    return {};
}

// The paragraph laid out in lines width wide, of which the caller draws at most maxLines, each as
// the whole paragraph lays it out. Only a start of a long paragraph is laid out, one that gives
// two lines beyond those wanted: line breaks are decided from the start of the line on, so the
// wanted lines, ending well before the cut, do not depend on what follows it. The first guess
// nearly always suffices; each further one doubles.
std::unique_ptr<QTextLayout> layOutStart(QStringView paragraph, const QFont& font, QPaintDevice* device,
                                         qreal width, qsizetype maxLines, qsizetype guess) {
    QTextOption option; // as a text document lays out plain text
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // The whole paragraph decides its direction, not the start laid out.
    option.setTextDirection(paragraph.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
    // Past this a paragraph is mostly marks and invisible characters piled into a few lines, which
    // would take seconds to shape: what the start shows is drawn, the rest left.
    const qsizetype ceiling = 4 * guess;
    for (;;) {
        qsizetype cut = paragraph.size();
        if (guess < cut) {
            cut = std::max<qsizetype>(guess, 1);
            if (paragraph[cut].isLowSurrogate() && paragraph[cut - 1].isHighSurrogate()) {
                ++cut;
            }
        }
        const bool whole = cut == paragraph.size();
        const qsizetype wanted = whole ? maxLines : maxLines + 2;
        // The next strong character is kept too, so neutral ones before the cut face the same way.
        auto layout = std::make_unique<QTextLayout>(
            paragraph.first(cut).toString() + nextStrong(paragraph, cut).toString(), font, device);
        layout->setTextOption(option);
        layout->beginLayout();
        qsizetype made = 0;
        for (; made < wanted; ++made) {
            QTextLine line = layout->createLine();
            if (!line.isValid()) {
                break;
            }
            line.setLineWidth(width);
        }
        layout->endLayout();
        if (whole || made == wanted || cut >= ceiling) {
            return layout;
        }
        guess = 2 * cut;
    }
}

// Lays out the paragraphs of a plain text, form feeds left out, as a block is drawn: in lines
// lineWidth device units wide, at most maxLines of them, an empty paragraph taking one. Calls f
// with each paragraph's layout, the line it starts on and how many of its lines are used; returns
// the lines used.
template <class F>
qsizetype layOutLines(const QString& text, const QFont& font, QPaintDevice* device, qreal lineWidth,
                      qsizetype maxLines, F&& f) {
    const QFontMetricsF metrics(font, device);
    const qsizetype charactersPerLine =
        qsizetype(lineWidth / std::max<qreal>(metrics.averageCharWidth(), 1)) + 1;
    qsizetype used = 0;
    forEachParagraph(QString(text).remove(kFormFeed), [&](QStringView paragraph) {
        const qsizetype room = maxLines - used;
        const std::unique_ptr<QTextLayout> layout =
            layOutStart(paragraph, font, device, lineWidth, room, 2 * (room + 2) * charactersPerLine + 64);
        const qsizetype taken = std::min<qsizetype>(layout->lineCount(), room);
        f(*layout, used, taken);
        used += std::max<qsizetype>(taken, 1);
        return used < maxLines;
    });
    return used;
}

// Whether the printer dialog passed a page range on to CUPS as a job option, which Qt's
// Unix dialog does for its free-form "Pages" field; the options are a list of names and values.
bool rangeLeftToPrintSystem(const QPrinter& printer) {
    // Qt's key for the CUPS options of a print engine, which it keeps in a private header.
    constexpr auto kCupsOptions = QPrintEngine::PrintEnginePropertyKey(0xfe00);
    if (printer.outputFormat() != QPrinter::NativeFormat || !printer.printEngine()) {
        return false;
    }
    const QStringList options = printer.printEngine()->property(kCupsOptions).toStringList();
    for (qsizetype i = 0; i + 1 < options.size(); i += 2) {
        if (options[i] == QLatin1String("page-ranges")) {
            return true;
        }
    }
    return false;
}

} // namespace

QtPrinterSurface::QtPrinterSurface(std::shared_ptr<QPrinter> printer, RefusedJobCheck refusedJob)
    : printer_(std::move(printer)), refusedJob_(std::move(refusedJob)) {
    // Qt hands a print system every sheet drawn, in the order drawn, with the copies and their
    // collation; choosing the sheets and their order is the program's. Where the printer dialog
    // asked the print system itself for a range, the range is left to it.
    if (printer_->printRange() == QPrinter::PageRange && !rangeLeftToPrintSystem(*printer_)) {
        chosen_ = printer_->pageRanges();
    }
    lastFirst_ = printer_->pageOrder() == QPrinter::LastPageFirst;
    if (!printer_->supportsMultipleCopies()) {
        copies_ = std::max(1, printer_->copyCount());
        collate_ = printer_->collateCopies();
    }
    deferred_ = copies_ > 1 || lastFirst_;
}

QtPrinterSurface::~QtPrinterSurface() {
    // A PDF file not committed by now is discarded, leaving any earlier one as it was.
    if (painter_.isActive()) {
        painter_.end();
    }
}

void QtPrinterSurface::EndJob() {
    if (deferred_) {
        drawCopies();
    }
    if (!chosen_.isEmpty() && drawnSheet_ == 0 && lastSheet_ > 0) {
        const auto sheets = [](int n) {
            return n == 1 ? QStringLiteral("1 sheet") : QStringLiteral("%1 sheets").arg(n);
        };
        throw PrinterException(
            QStringLiteral("Nothing was printed: the pages chosen, %1, are not among the %2 of this print.")
                .arg(chosen_.toString(), sheets(lastSheet_)));
    }
    if (!painter_.isActive()) {
        return;
    }
    // With a spooler the job is only handed over here, so this is where it can still fail.
    const bool ended = painter_.end();
    if (pdfFile_ && (!ended || !pdfFile_->commit())) {
        pdfWriteFailed();
    }
    if (!ended || printer_->printerState() == QPrinter::Error) {
        throw PrinterException(
            QStringLiteral("The printer \"%1\" could not finish the print job.").arg(printerName()));
    }
    if (const std::optional<QString> reason = refusedJob_(*printer_)) {
        throw PrinterException(
            QStringLiteral("Nothing was printed: the printer \"%1\" did not take the print job. %2")
                .arg(printerName(), *reason));
    }
}

QSizeF QtPrinterSurface::SheetSize() const {
    return printer_->pageLayout().fullRect(QPageLayout::Point).size();
}

std::int64_t QtPrinterSurface::LinesOf(const QString& text, const QFont& font, std::int64_t width,
                                       std::int64_t cap) const {
    const qreal scale = printer_->resolution() / 72.0;
    return layOutLines(text, font, printer_.get(), qreal(width) * scale,
                       qsizetype(std::max<std::int64_t>(cap, 1)),
                       [](const QTextLayout&, qsizetype, qsizetype) {});
}

double QtPrinterSurface::CharacterWidth(const QFont& font) const {
    // The writer of a PDF file takes the printer's resolution, so both draw the face alike.
    return QFontMetricsF(font, printer_.get()).horizontalAdvance(QLatin1Char('0')) * 72.0 /
           printer_->resolution();
}

QString QtPrinterSurface::CharactersReachingPast(const QFont& font, double points) const {
    const QFontMetricsF metrics(font, printer_.get());
    const qreal limit = points * printer_->resolution() / 72.0;
    QString reaching;
    for (char16_t c = u'!'; c <= u'~'; ++c) {
        if (-metrics.rightBearing(QChar(c)) > limit) {
            reaching += QChar(c);
        }
    }
    return reaching;
}

QString QtPrinterSurface::printerName() const {
    return printer_->outputFileName().isEmpty() ? printer_->printerName()
                                                : QDir::toNativeSeparators(printer_->outputFileName());
}

void QtPrinterSurface::pdfFailed(const QString& reason) const {
    throw PrinterException(
        QStringLiteral("Nothing was printed to \"%1\": %2. A file already there is kept unchanged.")
            .arg(printerName(), reason));
}

void QtPrinterSurface::pdfWriteFailed() {
    // A buffered write cut short leaves Qt without the system's reason; writing out the rest of
    // the buffer fails again, and with one.
    pdfFile_->flush();
    pdfFailed(WriteFailureReason(*pdfFile_));
}

void QtPrinterSurface::begin() {
    const QString path = printer_->outputFileName();
    if (printer_->outputFormat() == QPrinter::PdfFormat && !path.isEmpty()) {
        // Qt's own PDF output writes the file in place and drops write errors: a full disk would
        // leave a broken file with no word said. The same drawing goes through a file that
        // appears only once whole.
        const QFileInfo target(path);
        if (target.exists() && !target.isFile()) {
            pdfFailed(QStringLiteral("it is not a regular file"));
        }
        pdfFile_ = std::make_unique<QSaveFile>(path);
        if (!pdfFile_->open(QIODevice::WriteOnly)) {
            pdfFailed(pdfFile_->errorString());
        }
        pdf_ = std::make_unique<QPdfWriter>(pdfFile_.get());
        pdf_->setPdfVersion(printer_->pdfVersion());
        pdf_->setTitle(printer_->docName());
        pdf_->setCreator(printer_->creator());
        pdf_->setResolution(printer_->resolution());
        // Points then count from the sheet's corner, not from the printable area's.
        QPageLayout layout = printer_->pageLayout();
        layout.setMinimumMargins(QMarginsF());
        layout.setMargins(QMarginsF());
        pdf_->setPageLayout(layout);
        device_ = pdf_.get();
    } else {
        printer_->setFullPage(true);
        device_ = printer_.get();
    }
    if (!painter_.begin(device_)) {
        throw PrinterException(
            QStringLiteral("The printer \"%1\" could not start the print job.").arg(printerName()));
    }
}

void QtPrinterSurface::turnSheet() {
    if (!painter_.isActive()) {
        begin();
        return;
    }
    const bool turned = pdf_ ? pdf_->newPage() : printer_->newPage();
    // A write that failed dooms the file: stop before drawing the rest into it.
    if (pdfFile_ && pdfFile_->error() != QFileDevice::NoError) {
        pdfWriteFailed();
    }
    if (!turned) {
        throw PrinterException(
            QStringLiteral("The printer \"%1\" could not start a new sheet.").arg(printerName()));
    }
}

void QtPrinterSurface::NextPage() {
    ++sheet_;
}

void QtPrinterSurface::DrawBlock(const QString& text, const QFont& font, std::int64_t left, std::int64_t top,
                                 std::int64_t width, std::int64_t height) {
    lastSheet_ = sheet_;
    if (!chosen_.isEmpty() && !chosen_.contains(sheet_)) {
        return;
    }
    const bool newSheet = drawnSheet_ != sheet_;
    drawnSheet_ = sheet_;
    Block block{text, font, left, top, width, height};
    if (deferred_) {
        if (newSheet) {
            sheets_.emplace_back();
        }
        sheets_.back().push_back(std::move(block));
        return;
    }
    if (newSheet) {
        turnSheet();
    }
    draw(block);
}

void QtPrinterSurface::drawCopies() {
    if (lastFirst_) {
        std::reverse(sheets_.begin(), sheets_.end());
    }
    const int documents = collate_ ? copies_ : 1;
    const int eachSheet = collate_ ? 1 : copies_;
    for (int d = 0; d < documents; ++d) {
        for (const std::vector<Block>& sheet : sheets_) {
            for (int c = 0; c < eachSheet; ++c) {
                turnSheet();
                for (const Block& block : sheet) {
                    draw(block);
                }
            }
        }
    }
    sheets_.clear();
}

void QtPrinterSurface::draw(const Block& block) {
    const qreal scale = printer_->resolution() / 72.0;
    const QFont& font = block.font;
    const qreal size = font.pointSizeF() > 0 ? font.pointSizeF() : QFontInfo(font).pointSizeF();
    if (!(size > 0) || block.height < size) {
        return;
    }
    // Lines are set solid, one every size points: a block takes the height the program reckons
    // with, not the face's own, larger line spacing. A line's descent ends at its foot, so the
    // last line ends within the height; the face's ascent reaches above its letters, which stay
    // within the line.
    const qsizetype lines = qsizetype(std::floor(double(block.height) / size));
    const qreal pitch = size * scale;
    const QFontMetricsF metrics(font, device_);
    const qreal baseline = pitch - std::min(metrics.descent(), pitch);
    const qreal lineWidth = qreal(block.width) * scale;

    painter_.save();
    painter_.setPen(Qt::black);
    painter_.translate(qreal(block.left) * scale, qreal(block.top) * scale);
    layOutLines(block.text, font, device_, lineWidth, lines,
                [&](const QTextLayout& layout, qsizetype first, qsizetype taken) {
                    for (int i = 0; i < taken; ++i) {
                        QTextLine line = layout.lineAt(i);
                        line.setPosition(QPointF(0, qreal(first + i) * pitch + baseline - line.ascent()));
                        line.draw(&painter_, QPointF());
                    }
                });
    painter_.restore();
}

} // namespace platform
