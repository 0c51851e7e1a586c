#include "gradesheets/printplacement.h"

#include "platform/textops.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace gradesheets {

PrintFrame FrameForSheet(double sheetWidth, double sheetHeight) {
    constexpr double kEdges = 2 * BlockPlacement::kLeft;
    PrintFrame frame;
    // A4, 595 points wide, keeps the usual width with a narrower right edge; a narrower sheet gets
    // edges of 36.
    constexpr double kA4Width = 595;
    if (!(sheetWidth >= kA4Width)) {
        frame.width = std::max<std::int64_t>(1, platform::CutToInt64(std::floor(sheetWidth - kEdges)));
    }
    frame.band = std::clamp<std::int64_t>(platform::CutToInt64(std::floor(sheetHeight - kEdges)),
                                          BlockPlacement::kLineHeight, PrintFrame::kUsualBand);
    return frame;
}

namespace {

// The warning leaves this much of a full band's 720 points unused: 684 is nine and a half inches.
constexpr double kWarningSlack = 36;

} // namespace

double PeopleToASheet(double peoplePerSheet) {
    return peoplePerSheet > 1 && std::isfinite(peoplePerSheet) ? peoplePerSheet : 1.0;
}

bool PagesFitFrame(double peoplePerSheet, std::int64_t pageLines, const PrintFrame& frame) {
    return PeopleToASheet(peoplePerSheet) * (double(pageLines) * double(BlockPlacement::kLineHeight)) <=
           double(frame.band) - kWarningSlack;
}

std::int64_t LinesPerPerson(double peoplePerSheet, const PrintFrame& frame) {
    return std::max<std::int64_t>(
        0, platform::CutToInt64((double(frame.band) - kWarningSlack) / PeopleToASheet(peoplePerSheet) /
                                double(BlockPlacement::kLineHeight)));
}

std::int64_t CharactersPerLine(std::int64_t width, double characterWidth) {
    if (!(characterWidth > 0)) {
        return std::max<std::int64_t>(width, 1);
    }
    // A line exactly as wide as its characters holds them all, whatever the division rounds to.
    constexpr double kRoundingSlack = 1e-9;
    return std::max<std::int64_t>(
        1, platform::CutToInt64(std::floor(double(width) / characterWidth + kRoundingSlack)));
}

std::int64_t WrappedLines(QStringView row, std::int64_t charactersPerLine) {
    const qsizetype perLine = qsizetype(std::clamp<std::int64_t>(charactersPerLine, 1, row.size() + 1));
    std::int64_t lines = 1;
    // Each line is found from its start, looking back from where it would be full for the last
    // blank, so a row of megabytes costs about a look at each line's end.
    for (qsizetype start = 0; row.size() - start > perLine; ++lines) {
        // A blank right after a full line ends it too; blanks at the row's start make a line.
        const qsizetype blank = row.sliced(start, perLine + 1).lastIndexOf(u' ');
        if (blank < 0) {
            start += perLine; // a word longer than a line is broken anywhere
            continue;
        }
        start += blank;
        while (start < row.size() && row[start] == u' ') {
            ++start; // blanks at a line's end take no room
        }
        if (start == row.size()) {
            break;
        }
    }
    return lines;
}

PageHeight TallestPage(qsizetype rowCount, const std::function<QString(qsizetype)>& rowText,
                       std::int64_t charactersPerLine) {
    PageHeight tallest;
    PageHeight page;
    for (qsizetype i = 0; i < rowCount; ++i) {
        const QString row = rowText(i);
        if (row == platform::kFormFeed) {
            if (page.lines > tallest.lines || (page.lines == tallest.lines && page.wraps)) {
                tallest = page;
            }
            page = {};
            continue;
        }
        const std::int64_t lines = WrappedLines(row, charactersPerLine);
        page.lines += lines;
        page.wraps = page.wraps || lines > 1;
    }
    return tallest;
}

namespace {

QString lines(std::int64_t n) {
    return n == 1 ? QStringLiteral("1 line") : QStringLiteral("%1 lines").arg(n);
}

} // namespace

QString PagesDoNotFitQuestion(double peoplePerSheet, const PageHeight& tallest, const PrintFrame& frame) {
    // A count that is no number above 1 prints one person a sheet, and is named that way.
    const bool shared = PeopleToASheet(peoplePerSheet) > 1;
    QString message =
        (shared
             ? QStringLiteral("With \"People printed per page:\" at %1").arg(QString::number(peoplePerSheet))
             : QStringLiteral("With one person printed per page")) +
        QStringLiteral(", each person has room for %1 on this paper, but each page has %2")
            .arg(lines(LinesPerPerson(peoplePerSheet, frame)), lines(tallest.lines));
    if (tallest.wraps) {
        message += QStringLiteral(", as rows wider than the paper wrap onto more lines");
    }
    message += shared ? QStringLiteral(". Lines would be cut off or printed over the next person's page. ")
                      : QStringLiteral(". Lines would be cut off. ");
    QStringList remedies;
    if (shared) {
        remedies << QStringLiteral("fewer people per page");
    }
    if (tallest.wraps) {
        remedies << QStringLiteral("shorter \"Column name lengths:\"");
    }
    remedies << QStringLiteral("larger paper");
    QString remedy = remedies.back();
    if (remedies.size() > 1) {
        remedy =
            remedies.mid(0, remedies.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" or ") + remedy;
    }
    remedy[0] = remedy[0].toUpper();
    return message + remedy + QStringLiteral(" would help.\n\nPrint anyway?");
}

double BlockTop(std::int64_t counter, double peoplePerSheet, std::int64_t band) {
    // For the usual band the factor is exactly 1, which leaves the Double steps as they are.
    return double(counter) / peoplePerSheet * 72 * 10 * (double(band) / double(PrintFrame::kUsualBand)) +
           double(BlockPlacement::kFirstTop);
}

BlockPlacement::Place BlockPlacement::place(double peoplePerSheet) {
    const double top = BlockTop(counter_, peoplePerSheet, band_);
    const std::int64_t drawnTop = platform::CutToInt64(top);
    // Written so that NaN fails it too. An infinite count would put every block at the first top.
    const bool onSheet = top >= double(kFirstTop) && (std::isfinite(peoplePerSheet) || counter_ == 0);
    // A whole count's sheet is full after that many blocks, so its tops stay however close to the
    // foot they come. Any other block needs room above the foot for its share of the band, and
    // for one line at least.
    const bool wholeCount =
        peoplePerSheet >= 1 && std::isfinite(peoplePerSheet) && std::floor(peoplePerSheet) == peoplePerSheet;
    const double share = std::max(double(kLineHeight), double(band_) / peoplePerSheet);
    if (onSheet && (wholeCount || top <= double(kFirstTop + band_) - share)) {
        return {.top = drawnTop, .nextPageFirst = false};
    }
    const bool nextPage = sheetHasBlocks_;
    counter_ = 0;
    sheetHasBlocks_ = false;
    return {.top = kFirstTop, .nextPageFirst = nextPage};
}

bool BlockPlacement::drawn(double peoplePerSheet) {
    ++counter_;
    sheetHasBlocks_ = true;
    if (double(counter_) == peoplePerSheet) {
        counter_ = 0;
        sheetHasBlocks_ = false;
        return true;
    }
    return false;
}

} // namespace gradesheets
