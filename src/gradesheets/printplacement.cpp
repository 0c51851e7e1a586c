#include "gradesheets/printplacement.h"

#include "platform/textops.h"

#include <QStringList>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <cmath>
#include <vector>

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

std::optional<std::int64_t> PlainRowLines(QStringView row, std::int64_t charactersPerLine,
                                          QStringView notLastOnAFullLine) {
    // Longer rows are names pasted whole: the printer's own layout counts their lines, up to a cap.
    constexpr qsizetype kLongestLookedAt = 4096;
    if (row.size() > kLongestLookedAt ||
        !std::all_of(row.begin(), row.end(), [](QChar c) { return c >= u' ' && c <= u'~'; })) {
        return std::nullopt;
    }
    const qsizetype perLine = qsizetype(std::clamp<std::int64_t>(charactersPerLine, 1, row.size() + 1));
    const auto endOfText = [row](qsizetype end) { // blanks at a line's end take no room
        while (end > 0 && row[end - 1] == u' ') {
            --end;
        }
        return end;
    };
    // The places a line may start: where the line breaking rules allow, and, as the text layout
    // also breaks there, after any blank.
    std::vector<qsizetype> breaks;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Line, row.data(), row.size());
    for (qsizetype at = finder.toNextBoundary(); at > 0 && at < row.size(); at = finder.toNextBoundary()) {
        breaks.push_back(at);
    }
    for (qsizetype at = 1; at < row.size(); ++at) {
        if (row[at - 1] == u' ' && row[at] != u' ') {
            breaks.push_back(at);
        }
    }
    std::sort(breaks.begin(), breaks.end());
    breaks.erase(std::unique(breaks.begin(), breaks.end()), breaks.end());
    breaks.push_back(row.size());
    const auto reachesPast = [&](qsizetype textEnd) { return notLastOnAFullLine.contains(row[textEnd - 1]); };
    // The pieces between breaks go onto the line one by one, as long as they fit.
    std::int64_t lines = 1;
    qsizetype lineStart = 0;
    bool lineHasText = false;
    qsizetype pieceStart = 0;
    for (const qsizetype pieceEnd : breaks) {
        const qsizetype textEnd = endOfText(pieceEnd);
        const qsizetype begin = std::exchange(pieceStart, pieceEnd);
        if (textEnd <= begin) {
            continue; // blanks at the row's start, which stay with what follows them
        }
        if (lineHasText) {
            // Put after text, a piece fits only with its glyphs, all of them, within the line.
            const qsizetype need = textEnd - lineStart;
            if (need < perLine || (need == perLine && !reachesPast(textEnd))) {
                continue;
            }
            ++lines;
            lineStart = begin;
        }
        // A line's first piece is taken whole if it is no wider than the line, its last glyph
        // reaching past only where blanks follow it. A longer one is broken wherever the line is
        // full.
        for (;;) {
            const qsizetype need = textEnd - lineStart;
            if (need < perLine || (need == perLine && (textEnd < pieceEnd || !reachesPast(textEnd)))) {
                break;
            }
            lineStart += reachesPast(lineStart + perLine) && perLine > 1 ? perLine - 1 : perLine;
            ++lines;
        }
        lineHasText = true;
    }
    return lines;
}

PageHeight TallestPage(qsizetype rowCount, const std::function<QString(qsizetype)>& rowText,
                       const std::function<std::int64_t(const QString&, std::int64_t)>& linesOf,
                       std::int64_t cap) {
    PageHeight tallest;
    PageHeight page;
    bool nameRow = true;
    for (qsizetype i = 0; i < rowCount; ++i) {
        const QString row = rowText(i);
        if (row == platform::kFormFeed) {
            if (page.lines > tallest.lines) {
                tallest = page;
            } else if (page.lines == tallest.lines) { // what any of the tallest pages does
                tallest.wraps = tallest.wraps || page.wraps;
                tallest.gradeRowsWrap = tallest.gradeRowsWrap || page.gradeRowsWrap;
                tallest.beyondCap = tallest.beyondCap || page.beyondCap;
            }
            page = {};
            nameRow = true;
            continue;
        }
        const std::int64_t lines = linesOf(row, cap);
        page.lines += lines;
        page.wraps = page.wraps || lines > 1;
        page.gradeRowsWrap = page.gradeRowsWrap || (lines > 1 && !nameRow);
        page.beyondCap = page.beyondCap || lines >= cap;
        nameRow = false;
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
        QStringLiteral(", each person has room for %1 on this paper, but each page has %2%3")
            .arg(lines(LinesPerPerson(peoplePerSheet, frame)),
                 tallest.beyondCap ? QStringLiteral("at least ") : QString(), lines(tallest.lines));
    if (tallest.wraps) {
        message += QStringLiteral(", as rows wider than the paper wrap onto more lines");
    }
    message += shared ? QStringLiteral(". Lines would be cut off or printed over the next person's page. ")
                      : QStringLiteral(". Lines would be cut off. ");
    QStringList remedies;
    if (shared) {
        remedies << QStringLiteral("fewer people per page");
    }
    // Only the grade rows grow with the column names.
    if (tallest.gradeRowsWrap) {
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
