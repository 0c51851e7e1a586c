#pragma once

#include <QString>
#include <QStringView>

#include <cstdint>
#include <functional>
#include <optional>

namespace gradesheets {

// The part of a sheet the blocks are placed in, in points: the width the text wraps to, and the
// band below the first top. A portrait Letter or A4 sheet gets 540 by 720. A sheet narrower than
// A4 gets its width less 72, one shorter than 792 points its height less 72, but never less than
// one point wide or one line high.
struct PrintFrame {
    static constexpr std::int64_t kUsualWidth = 540;
    static constexpr std::int64_t kUsualBand = 720;

    std::int64_t width = kUsualWidth; // the text's wrap width
    std::int64_t band = kUsualBand;   // shared among the people of a sheet; also a block's height limit
};

// The frame for a sheet of that size in points, as it lies (a landscape sheet is wider than
// high).
PrintFrame FrameForSheet(double sheetWidth, double sheetHeight);

// The people the fit of pages reckons with on one sheet: the count where it is a number above 1;
// otherwise 1, as every block then goes onto a sheet of its own.
double PeopleToASheet(double peoplePerSheet);

// Whether pages of pageLines lines each, peoplePerSheet a sheet, fit the frame as the "high?"
// warning reckons a full band: PeopleToASheet(P) x pageLines x 12 <= band - 36 points.
bool PagesFitFrame(double peoplePerSheet, std::int64_t pageLines, const PrintFrame& frame);

// The lines each person has room for by that reckoning, cut toward zero.
std::int64_t LinesPerPerson(double peoplePerSheet, const PrintFrame& frame);

// The characters of a fixed-pitch face, each characterWidth points wide, that fit on a line
// width points wide; at least 1.
std::int64_t CharactersPerLine(std::int64_t width, double characterWidth);

// The lines a row of printable ASCII takes when a text layout wraps it to lines of
// charactersPerLine characters of a fixed-pitch face: where the line breaking rules allow a break
// or after a blank, anywhere in a word longer than a line, and blanks at the end of a line take no
// room. A line holding charactersPerLine characters cannot end with one of notLastOnAFullLine,
// whose glyph reaches past the line's end, unless blanks follow it there. Nothing for any other
// row, whose characters may come from wider faces, nor for one too long to look at here.
std::optional<std::int64_t> PlainRowLines(QStringView row, std::int64_t charactersPerLine,
                                          QStringView notLastOnAFullLine = {});

// The tallest of the pages in a list of rows, where each page ends with its form-feed row and
// begins with its name row; linesOf gives a row's lines, counting no further than cap.
struct PageHeight {
    std::int64_t lines = 0;     // its rows' lines
    bool wraps = false;         // some row of it takes more than one line
    bool gradeRowsWrap = false; // some row after its name row does
    bool beyondCap = false;     // some row took cap lines or more: lines is the least it has
};
PageHeight TallestPage(qsizetype rowCount, const std::function<QString(qsizetype)>& rowText,
                       const std::function<std::int64_t(const QString&, std::int64_t)>& linesOf,
                       std::int64_t cap);

// What the question before printing pages that need more room than the frame gives says of them.
QString PagesDoNotFitQuestion(double peoplePerSheet, const PageHeight& tallest, const PrintFrame& frame);

// Where each person's block goes on the printed sheets, in points from the sheet's top-left
// corner: the frame's band below the first top is shared among the people of a sheet.
class BlockPlacement final {
public:
    static constexpr std::int64_t kLeft = 36;
    static constexpr std::int64_t kFirstTop = 36;
    // One line of the 12-point print font.
    static constexpr std::int64_t kLineHeight = 12;

    struct Place {
        std::int64_t top = kFirstTop;
        // The block must go onto a fresh sheet: the one in hand already carries blocks.
        bool nextPageFirst = false;
    };

    explicit BlockPlacement(PrintFrame frame) : band_(frame.band) {}

    // The top of the next block for peoplePerSheet people a sheet. A block that would start
    // above the first top or too low for its share of the band (a count that is not a whole
    // number, zero, negative or not finite) goes to the top of a fresh sheet instead. A whole
    // count keeps its tops however close they are: its sheet is full after exactly that many
    // blocks.
    Place place(double peoplePerSheet);

    // Records the block as drawn; true when that filled the sheet and the next block starts a
    // new one.
    bool drawn(double peoplePerSheet);

private:
    std::int64_t band_;
    std::int64_t counter_ = 0;
    bool sheetHasBlocks_ = false;
};

// The top of the block with the given counter value: counter / P * 72 * 10 + 36, in that order,
// as a Double. The rounding of these steps decides the last point (P = 5, counter 3: 467.99...).
// A band other than 720 scales the product before the 36 is added.
double BlockTop(std::int64_t counter, double peoplePerSheet, std::int64_t band);

} // namespace gradesheets
