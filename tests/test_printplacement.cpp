/*
 * Data-driven Qt tests pin down the print layout arithmetic. They cover where each person's block
 * of rows starts on a sheet, when a block starts a fresh sheet, how the frame shrinks to small
 * paper, how many wrapped lines fit per person and page, and the wording of the question asked
 * when pages do not fit. The helper place() drives one BlockPlacement through a run of blocks and
 * renders the tops and sheet breaks as one string. Each data row can then compare a whole run of
 * sheets at once. In the expected tops the frame's first top is 36 and a full band is 720 points.
 */
#include "gradesheets/printplacement.h"
#include "platform/textops.h"

#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QTest>

#include <limits>

using gradesheets::BlockPlacement;
using gradesheets::BlockTop;
using gradesheets::CharactersPerLine;
using gradesheets::FrameForSheet;
using gradesheets::LinesPerPerson;
using gradesheets::PagesFitFrame;
using gradesheets::PlainRowLines;
using gradesheets::PrintFrame;
using gradesheets::TallestPage;

class TestPrintPlacement : public QObject {
    Q_OBJECT
private slots:
    void sheetSharesItsBandAmongThePeople_data();
    void sheetSharesItsBandAmongThePeople();
    void topsFollowTheDoubleArithmetic_data();
    void topsFollowTheDoubleArithmetic();
    void blockThatWouldLeaveTheSheetStartsAFreshOne_data();
    void blockThatWouldLeaveTheSheetStartsAFreshOne();
    void wholeCountKeepsItsLastTopNearTheFoot_data();
    void wholeCountKeepsItsLastTopNearTheFoot();
    void frameShrinksToASheetTooSmallForIt_data();
    void frameShrinksToASheetTooSmallForIt();
    void shrunkBandIsSharedTheSameWay_data();
    void shrunkBandIsSharedTheSameWay();
    void pagesFitTheFrameAsTheWarningReckons_data();
    void pagesFitTheFrameAsTheWarningReckons();
    void rowsWrapAtBlanksOrWhereAWordIsTooLong_data();
    void rowsWrapAtBlanksOrWhereAWordIsTooLong();
    void tallestPageCountsItsWrappedLines();
    void lineHoldsTheCharactersThatFitItsWidth();
    void questionSaysAPageIsAtLeastWhatWasCounted();
};

namespace {

// Places blocks one after another; "|" marks each new sheet asked for.
QString place(double peoplePerSheet, int blocks, PrintFrame frame = {}) {
    // Each call builds a fresh BlockPlacement, so every returned string starts at the top of a
    // sheet.
    BlockPlacement placement(frame);
    QStringList out;
    for (int i = 0; i < blocks; ++i) {
        // For each block, place comes first and drawn second. A bar is written before the top when
        // place reports nextPageFirst, and after it when drawn reports true.
        const BlockPlacement::Place p = placement.place(peoplePerSheet);
        if (p.nextPageFirst) {
            out << QStringLiteral("|");
        }
        out << QString::number(p.top);
        if (placement.drawn(peoplePerSheet)) {
            out << QStringLiteral("|");
        }
    }
    // Tops and bars are joined by single spaces, which the tests split on again to count blocks.
    return out.join(QLatin1Char(' '));
}

} // namespace

void TestPrintPlacement::sheetSharesItsBandAmongThePeople_data() {
    QTest::addColumn<double>("peoplePerSheet");
    QTest::addColumn<QString>("sheet");
    QTest::newRow("1") << 1.0 << "36 |";
    // Tops step by the band shared among the people: 720 / 2 = 360, so the second top is 36 + 360
    // = 396.
    QTest::newRow("2") << 2.0 << "36 396 |";
    QTest::newRow("3") << 3.0 << "36 276 516 |";
    QTest::newRow("4") << 4.0 << "36 216 396 576 |";
    // The fourth top is 467 rather than the exact 36 + 3 × 144 = 468;
    // topsFollowTheDoubleArithmetic pins that rounding down.
    QTest::newRow("5") << 5.0 << "36 180 324 467 612 |";
    QTest::newRow("6") << 6.0 << "36 156 276 396 516 636 |";
    QTest::newRow("10") << 10.0 << "36 108 180 251 324 396 467 540 612 684 |";
}

void TestPrintPlacement::sheetSharesItsBandAmongThePeople() {
    QFETCH(double, peoplePerSheet);
    QFETCH(QString, sheet);
    // The count of people is also the number of blocks that make one full sheet. Placing twice as
    // many must repeat that sheet exactly, bar included.
    const int people = int(peoplePerSheet);
    QCOMPARE(place(peoplePerSheet, people), sheet);
    // The next sheet starts over.
    QCOMPARE(place(peoplePerSheet, 2 * people), sheet + QLatin1Char(' ') + sheet);
}

void TestPrintPlacement::topsFollowTheDoubleArithmetic_data() {
    QTest::addColumn<qint64>("counter");
    QTest::addColumn<double>("peoplePerSheet");
    QTest::addColumn<qint64>("top");
    // Exactly 36 + 3 × 720 / 5 = 468, but the double result converts to 467, so a whole top can
    // sit one point below the exact share.
    QTest::newRow("P 5, counter 3: 467, not 468") << qint64(3) << 5.0 << qint64(467);
    QTest::newRow("P 10, counter 3") << qint64(3) << 10.0 << qint64(251);
    QTest::newRow("P 10, counter 6") << qint64(6) << 10.0 << qint64(467);
    QTest::newRow("P 2.5, counter 3: 899, not 900") << qint64(3) << 2.5 << qint64(899);
    // A negative count gives a negative step: 36 + 2 × 720 / −2 = −684. BlockTop returns it
    // unclamped.
    QTest::newRow("P -2, counter 2") << qint64(2) << -2.0 << qint64(-684);
}

void TestPrintPlacement::topsFollowTheDoubleArithmetic() {
    QFETCH(qint64, counter);
    QFETCH(double, peoplePerSheet);
    QFETCH(qint64, top);
    // BlockTop is checked on its own here, on the usual band, outside any BlockPlacement.
    QCOMPARE(platform::CutToInt64(BlockTop(counter, peoplePerSheet, PrintFrame::kUsualBand)), top);
}

void TestPrintPlacement::blockThatWouldLeaveTheSheetStartsAFreshOne_data() {
    QTest::addColumn<double>("peoplePerSheet");
    QTest::addColumn<QString>("sheets");
    // A block at 612 would leave no room for its share of 288 points above the foot at 756.
    QTest::newRow("2.5") << 2.5 << "36 324 | 36 324 | 36 324 | 36";
    // 720 / 1.5 = 480, so a second top at 516 would end at 996, past the foot. Each block
    // therefore gets a sheet of its own.
    QTest::newRow("1.5: a share of 480 points") << 1.5 << "36 | 36 | 36";
    // Fractions under one, zero, negative, tiny, infinite and NaN counts all give one block a
    // sheet, each at 36.
    QTest::newRow("0.5") << 0.5 << "36 | 36 | 36";
    QTest::newRow("0") << 0.0 << "36 | 36 | 36";
    QTest::newRow("-2") << -2.0 << "36 | 36 | 36";
    QTest::newRow("-0.5") << -0.5 << "36 | 36 | 36";
    // The second top is past the largest 64-bit integer.
    QTest::newRow("1e-300") << 1e-300 << "36 | 36 | 36";
    // The third block's share ends at 753.4; the fourth top, 753, leaves no room for one.
    QTest::newRow("3.01: three a sheet") << 3.01 << "36 275 514 | 36 275 514 | 36";
    QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << "36 | 36 | 36";
    QTest::newRow("minus infinite") << -std::numeric_limits<double>::infinity() << "36 | 36 | 36";
    QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << "36 | 36 | 36";
}

void TestPrintPlacement::blockThatWouldLeaveTheSheetStartsAFreshOne() {
    QFETCH(double, peoplePerSheet);
    QFETCH(QString, sheets);
    // Blocks to place are the tokens that are not bars: "36 324 | 36" splits into four tokens, one
    // of them a bar, giving three blocks.
    const int blocks = int(sheets.split(QLatin1Char(' ')).size() - sheets.count(QLatin1Char('|')));
    QCOMPARE(place(peoplePerSheet, blocks), sheets);
}

void TestPrintPlacement::wholeCountKeepsItsLastTopNearTheFoot_data() {
    QTest::addColumn<int>("peoplePerSheet");
    QTest::addColumn<QString>("lastTop");
    // 720 / 60 = 12, so the 60th top is 36 + 59 × 12 = 744, and its share ends exactly at the
    // foot, 756.
    QTest::newRow("60") << 60 << "744";
    QTest::newRow("61") << 61 << "744";
    // 36 + 99 × 7.2 = 748.8, kept as 748.
    QTest::newRow("100") << 100 << "748";
}

void TestPrintPlacement::wholeCountKeepsItsLastTopNearTheFoot() {
    QFETCH(int, peoplePerSheet);
    QFETCH(QString, lastTop);
    // A whole count fits all its people on one sheet. There is one bar, at the end, and no fresh
    // sheet is started early, even though the last tops lie only a share above the foot.
    const QStringList sheet = place(peoplePerSheet, peoplePerSheet).split(QLatin1Char(' '));
    QCOMPARE(sheet.size(), peoplePerSheet + 1);
    QCOMPARE(sheet.count(QStringLiteral("|")), 1);
    QCOMPARE(sheet.at(peoplePerSheet - 1), lastTop);
}

void TestPrintPlacement::frameShrinksToASheetTooSmallForIt_data() {
    QTest::addColumn<QSizeF>("sheet"); // points, as the sheet lies
    QTest::addColumn<qint64>("width");
    QTest::addColumn<qint64>("band");
    // Letter keeps the usual frame: 540 wide with a 720 band, each 72 points less than the sheet.
    QTest::newRow("Letter") << QSizeF(612, 792) << qint64(540) << qint64(720);
    // The usual width fits A4 with a narrower right edge; it is kept.
    QTest::newRow("A4") << QSizeF(595.28, 841.89) << qint64(540) << qint64(720);
    QTest::newRow("Letter landscape") << QSizeF(792, 612) << qint64(540) << qint64(540);
    // The expected band is the sheet's height less 72, kept whole: 595.28 − 72 = 523.28 gives 523.
    QTest::newRow("A4 landscape") << QSizeF(841.89, 595.28) << qint64(540) << qint64(523);
    // A5 narrows the width as well: 419.53 − 72 = 347.53 gives 347.
    QTest::newRow("A5") << QSizeF(419.53, 595.28) << qint64(347) << qint64(523);
    // Where 72 points less would leave nothing, the frame still has a width of 1 and a band of 12.
    QTest::newRow("one inch square: one line") << QSizeF(72, 72) << qint64(1) << qint64(12);
}

void TestPrintPlacement::frameShrinksToASheetTooSmallForIt() {
    QFETCH(QSizeF, sheet);
    QFETCH(qint64, width);
    QFETCH(qint64, band);
    // The sheet is passed as it lies, width first, so a landscape row simply swaps the two sizes.
    const PrintFrame frame = FrameForSheet(sheet.width(), sheet.height());
    QCOMPARE(frame.width, width);
    QCOMPARE(frame.band, band);
}

void TestPrintPlacement::shrunkBandIsSharedTheSameWay_data() {
    QTest::addColumn<double>("peoplePerSheet");
    QTest::addColumn<qint64>("band");
    QTest::addColumn<QString>("sheets");
    // 523 / 4 = 130.75, giving tops 36, 166.75, 297.5 and 428.25, each kept whole.
    QTest::newRow("A4 landscape, 4 a sheet") << 4.0 << qint64(523) << "36 166 297 428 | 36 166 297 428 |";
    // The same Double steps as on a full band: 3 / 5 * 72 * 10 * 0.75 is just under 324.
    QTest::newRow("Letter landscape, 5 a sheet") << 5.0 << qint64(540) << "36 144 252 359 468 | 36";
    // A block at 468 would leave no room for its share of 216 points above the foot at 576.
    QTest::newRow("Letter landscape, 2.5") << 2.5 << qint64(540) << "36 252 | 36 252 | 36";
}

void TestPrintPlacement::shrunkBandIsSharedTheSameWay() {
    QFETCH(double, peoplePerSheet);
    QFETCH(qint64, band);
    QFETCH(QString, sheets);
    const int blocks = int(sheets.split(QLatin1Char(' ')).size() - sheets.count(QLatin1Char('|')));
    // The frame is built from the usual width and the row's band, so the shares come from the
    // shrunk band: 540 / 5 = 108 on Letter landscape.
    QCOMPARE(place(peoplePerSheet, blocks, {.width = 540, .band = band}), sheets);
}

void TestPrintPlacement::pagesFitTheFrameAsTheWarningReckons_data() {
    QTest::addColumn<qint64>("band");
    QTest::addColumn<double>("peoplePerSheet");
    QTest::addColumn<qint64>("linesPerPerson");
    QTest::addColumn<qint64>("fullestPage"); // the most lines a page may have and still fit
    // A full band keeps the warning's 684 points.
    QTest::newRow("full band, 1") << qint64(720) << 1.0 << qint64(57) << qint64(57);
    QTest::newRow("full band, 3") << qint64(720) << 3.0 << qint64(19) << qint64(19);
    QTest::newRow("full band, 1.5") << qint64(720) << 1.5 << qint64(38) << qint64(38);
    // Fewer than one a sheet still puts a whole page on a sheet.
    QTest::newRow("full band, 0.5") << qint64(720) << 0.5 << qint64(57) << qint64(57);
    QTest::newRow("full band, 0") << qint64(720) << 0.0 << qint64(57) << qint64(57);
    QTest::newRow("full band, -2") << qint64(720) << -2.0 << qint64(57) << qint64(57);
    QTest::newRow("full band, not a number")
        << qint64(720) << std::numeric_limits<double>::quiet_NaN() << qint64(57) << qint64(57);
    // Every block then goes onto a sheet of its own.
    QTest::newRow("full band, infinite")
        << qint64(720) << std::numeric_limits<double>::infinity() << qint64(57) << qint64(57);
    // (523 − 36) / 12 = 40.6, kept as 40. For Letter landscape, (540 − 36) / 3 / 12 = 14.
    QTest::newRow("A4 landscape, 1") << qint64(523) << 1.0 << qint64(40) << qint64(40);
    QTest::newRow("Letter landscape, 3") << qint64(540) << 3.0 << qint64(14) << qint64(14);
    // A 12-point band leaves no room once 36 points are taken, so not even one line fits.
    QTest::newRow("one inch: no room") << qint64(12) << 1.0 << qint64(0) << qint64(0);
}

void TestPrintPlacement::pagesFitTheFrameAsTheWarningReckons() {
    QFETCH(qint64, band);
    QFETCH(double, peoplePerSheet);
    QFETCH(qint64, linesPerPerson);
    QFETCH(qint64, fullestPage);
    const PrintFrame frame{.width = 540, .band = band};
    QCOMPARE(LinesPerPerson(peoplePerSheet, frame), linesPerPerson);
    // The fit check must pass at the expected count and fail one line over it. With no room at
    // all, only the failing half is checked.
    QVERIFY(fullestPage == 0 || PagesFitFrame(peoplePerSheet, fullestPage, frame));
    QVERIFY(!PagesFitFrame(peoplePerSheet, fullestPage + 1, frame));
}

void TestPrintPlacement::rowsWrapAtBlanksOrWhereAWordIsTooLong_data() {
    QTest::addColumn<QString>("row");
    QTest::addColumn<qint64>("perLine");
    QTest::addColumn<qint64>("lines");         // -1 where the row is left to the printer
    QTest::addColumn<QString>("reachingPast"); // characters that cannot end a full line
    // An empty row still takes one line.
    QTest::newRow("empty") << "" << qint64(10) << qint64(1) << QString();
    QTest::newRow("exactly a line") << "abcde fghi" << qint64(10) << qint64(1) << QString();
    // Eleven characters on ten a line: the break falls at the blank and fghij moves down.
    QTest::newRow("one over: the last word moves") << "abcde fghij" << qint64(10) << qint64(2) << QString();
    QTest::newRow("blanks at a line's end take no room")
        << "abcdefghij     " << qint64(10) << qint64(1) << QString();
    QTest::newRow("blanks before a moved word stay behind")
        << "abcdefgh   ij" << qint64(10) << qint64(2) << QString();
    // The five blanks and abcdefgh make 13 characters, two lines, but the blanks alone do not fill
    // the first.
    QTest::newRow("leading blanks make no line of their own")
        << "     abcdefgh" << qint64(10) << qint64(2) << QString();
    // 23 characters broken every 10 take three lines.
    QTest::newRow("a long word is broken anywhere")
        << "abcdefghijklmnopqrstuvw" << qint64(10) << qint64(3) << QString();
    QTest::newRow("a long word starts a line of its own")
        << "ab abcdefghijklmnopqrst" << qint64(10) << qint64(3) << QString();
    // The first 10 fill one line; "klm xyz", seven characters, fits the second.
    QTest::newRow("after a broken word, the next fits its end")
        << "abcdefghijklm xyz" << qint64(10) << qint64(2) << QString();
    // Punctuation lets a line end too, before a word then broken anywhere.
    QTest::newRow("after a hyphen") << "x-" + QString(100, u'b') << qint64(75) << qint64(3) << QString();
    QTest::newRow("after a slash") << "Quiz/" + QString(80, u'c') << qint64(75) << qint64(3) << QString();
    QTest::newRow("after a question mark")
        << "what?" + QString(100, u'x') << qint64(75) << qint64(3) << QString();
    // A glyph reaching past the end of a full line: the line's first piece keeps it where blanks
    // follow; put after other text, or at the row's end, it goes onto the next line.
    QTest::newRow("reaching past, blanks after it") << "abcdefghi_ x" << qint64(10) << qint64(2) << "_";
    QTest::newRow("reaching past at the row's end") << "abcdefghi_" << qint64(10) << qint64(2) << "_";
    QTest::newRow("reaching past after other text") << "ab cdefgh_ " << qint64(10) << qint64(2) << "_";
    // 20 characters would fill two lines of ten, but "_" cannot end the first, so a third is
    // needed.
    QTest::newRow("reaching past where a word is broken")
        << "abcdefghi_abcdefghij" << qint64(10) << qint64(3) << "_";
    QTest::newRow("reaching past, blanks after it, more to come")
        << "abcdefghi_ abcdefghi" << qint64(10) << qint64(2) << "_";
    QTest::newRow("reaching past with room to spare") << "abcdefgh_" << qint64(10) << qint64(1) << "_";
    // With no room on a line, each character takes a line of its own: three for abc.
    QTest::newRow("no room: a character a line") << "abc" << qint64(0) << qint64(3) << QString();
    // Other characters may be drawn wider, or break lines of their own.
    QTest::newRow("a letter with a mark")
        << QStringLiteral("Ki\u1EC3m tra") << qint64(75) << qint64(-1) << QString();
    QTest::newRow("a tab") << "a\tb" << qint64(75) << qint64(-1) << QString();
    QTest::newRow("a line separator")
        << QStringLiteral("Ann\u2028Smith") << qint64(75) << qint64(-1) << QString();
    // A row of 4097 characters is longer than the count looks at, so no count is returned.
    QTest::newRow("longer than looked at") << QString(4097, u'a') << qint64(75) << qint64(-1) << QString();
}

void TestPrintPlacement::rowsWrapAtBlanksOrWhereAWordIsTooLong() {
    QFETCH(QString, row);
    QFETCH(qint64, perLine);
    QFETCH(qint64, lines);
    QFETCH(QString, reachingPast);
    // value_or(-1) maps the empty optional, a row left to the printer, onto the -1 in the data.
    QCOMPARE(PlainRowLines(row, perLine, reachingPast).value_or(-1), lines);
}

void TestPrintPlacement::tallestPageCountsItsWrappedLines() {
    const QString ff(platform::kFormFeed);
    const QStringList rows{
        "Ann", "short", ff,  "Bob", "a row that wraps once", "", ff, "Cy is a name that wraps", "x", ff,
        "Di",  "y",     "z", ff};
    const auto row = [&](qsizetype i) { return rows.at(i); };
    // Each row's count comes from PlainRowLines at the given width, with a row left to the printer
    // counted as one line. It is then capped at the cap that TallestPage passes.
    const auto linesOf = [](qsizetype perLine) {
        return [perLine](const QString& text, std::int64_t cap) {
            return std::min(PlainRowLines(text, perLine).value_or(1), cap);
        };
    };
    // Bob's page and Cy's take 4 lines; Bob's wraps a grade row, Cy's only its name.
    const gradesheets::PageHeight wrapped = TallestPage(rows.size(), row, linesOf(12), 61);
    // Bob's page is 1 + 2 + 1: the 21-character row takes two lines of 12, and the empty row takes
    // one.
    QCOMPARE(wrapped.lines, qint64(4));
    QVERIFY(wrapped.wraps && wrapped.gradeRowsWrap && !wrapped.beyondCap);
    // Without Bob's page, only a name wraps, so gradeRowsWrap must stay false.
    const QStringList nameOnly{"Cy is a name that wraps", "x", ff, "Di", "y", ff};
    const gradesheets::PageHeight name = TallestPage(
        nameOnly.size(), [&](qsizetype i) { return nameOnly.at(i); }, linesOf(12), 61);
    QCOMPARE(name.lines, qint64(3));
    QVERIFY(name.wraps && !name.gradeRowsWrap);
    // At 40 characters nothing wraps, and the tallest pages have three rows.
    const gradesheets::PageHeight wide = TallestPage(rows.size(), row, linesOf(40), 61);
    QCOMPARE(wide.lines, qint64(3));
    QVERIFY(!wide.wraps);
    // A row that alone fills the cap is counted no further.
    const gradesheets::PageHeight capped = TallestPage(rows.size(), row, linesOf(1), 5);
    QCOMPARE(capped.lines, qint64(3 + 5 + 1)); // Bob, a row, the empty row
    QVERIFY(capped.beyondCap);
    // No rows at all give a height of 0.
    QCOMPARE(TallestPage(0, row, linesOf(40), 61).lines, qint64(0));
}

void TestPrintPlacement::lineHoldsTheCharactersThatFitItsWidth() {
    // Courier at 12 points is 7.2 wide: the usual frame holds 75, A5's 348 points 48.
    QCOMPARE(CharactersPerLine(540, 7.2), qint64(75));
    QCOMPARE(CharactersPerLine(348, 7.2), qint64(48));
    // Five points hold less than one 7.2-point character, yet the count is kept at 1.
    QCOMPARE(CharactersPerLine(5, 7.2), qint64(1));
    // A character width of 0 gives back the width itself, 540.
    QCOMPARE(CharactersPerLine(540, 0), qint64(540));
}

void TestPrintPlacement::questionSaysAPageIsAtLeastWhatWasCounted() {
    // A name row of megabytes is counted only as far as a sheet could show.
    const QString question = gradesheets::PagesDoNotFitQuestion(
        2, {.lines = 64, .wraps = true, .gradeRowsWrap = false, .beyondCap = true}, PrintFrame{});
    // 28 is 57 / 2 kept whole. beyondCap makes the count read "at least 64", and wraps adds the
    // sentence about wide rows.
    QCOMPARE(question,
             QStringLiteral("With \"People printed per page:\" at 2, each person has room for 28 lines on "
                            "this paper, but each page has at least 64 lines, as rows wider than the "
                            "paper wrap onto more lines. Lines would be cut off or printed over the next "
                            "person's page. Fewer people per page or larger paper would help.\n\nPrint "
                            "anyway?"));
}

QTEST_MAIN(TestPrintPlacement)
#include "test_printplacement.moc"
