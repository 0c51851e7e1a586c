/*
 * Checks how grade pages are built as text from a cell table addressed a(column, row), with row 1
 * holding the headings. aleft and aright fit a text into a width counted in characters. PageRows
 * turns a PageLayout into one block for each row from 2 to person: a line with the name,
 * half(nxmax) - 1 lines each pairing column c with column c + half - 1, then a form feed. Each
 * side of a pair line shows a heading, a grade and, when maxima is set, "/maximum" read from the
 * row numbered person. headingWidth, half and pagesTooHigh derive the numbers that the layout and
 * the page warning use, and pageRows returns the same lines as a list.
 */
#include "gradesheets/pagebuilder.h"
#include "platform/textops.h"

#include <QRegularExpression>
#include <QTest>

#include <limits>

using gradesheets::PageLayout;
using gradesheets::PageRows;

namespace {

QString blanks(qsizetype n) {
    return QString(n, u' ');
}

QString joined(std::initializer_list<QString> segments) {
    QString line;
    for (const QString& s : segments) {
        line += s;
    }
    return line;
}

// rows[r][c] becomes a(c + 1, r + 1).
platform::CellTable table(const QList<QStringList>& rows) {
    platform::CellTable a;
    for (qsizetype r = 0; r < rows.size(); ++r) {
        for (qsizetype c = 0; c < rows[r].size(); ++c) {
            a.set(c + 1, r + 1, rows[r][c]);
        }
    }
    return a;
}

// Headings Name, Quiz, Lab, Exam; Ann's grades; the last row holds the maxima.
PageLayout quizLabExam(bool maxima) {
    // Widths of 6 fit Quiz, Lab and Exam, and person 3 gives Ann and Max a block each.
    return {.cells = table(
                {{"Name", "Quiz", "Lab", "Exam"}, {"Ann", "9", "10", "85"}, {"Max", "10", "10", "100"}}),
            .person = 3,
            .nxmax = 4,
            .leftWidth = 6,
            .rightWidth = 6,
            .maxima = maxima};
}

} // namespace

class TestPageBuilder : public QObject {
    Q_OBJECT
private slots:
    void fitsTextIntoWidths_data();
    void fitsTextIntoWidths();
    void quizLabExamPages_data();
    void quizLabExamPages();
    void pairsColumns_data();
    void pairsColumns();
    void cutsLongGradesAndMaxima();
    void headingWidthsFromFieldTexts_data();
    void headingWidthsFromFieldTexts();
    void columnPastTheTableReadsEmpty();
    void noPagesBelowTwoRows_data();
    void noPagesBelowTwoRows();
    void rowsKeepTheTableAsItWasBuilt();
    void warnsWhenASheetMayNotFit_data();
    void warnsWhenASheetMayNotFit();
};

void TestPageBuilder::fitsTextIntoWidths_data() {
    QTest::addColumn<bool>("left");
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("width");
    QTest::addColumn<QString>("expected");

    const qint64 huge = std::numeric_limits<qint64>::max();
    const QString clef = QString::fromUcs4(U"Zo\u00eb\U0001D11Ex"); // 5 characters, 6 UTF-16 units
    QTest::newRow("left pads") << true << "Quiz" << qint64(6) << "Quiz  ";
    QTest::newRow("left cuts the end") << true << "Quiz" << qint64(2) << "Qu";
    QTest::newRow("left width 0") << true << "Quiz" << qint64(0) << "";
    QTest::newRow("left negative width") << true << "Quiz" << qint64(-3) << "";
    // aleft pads with at most 50 blanks past the text, so width 100 and the largest qint64 give
    // the same line.
    QTest::newRow("left pads at most 50") << true << "Quiz" << qint64(100) << "Quiz" + blanks(50);
    QTest::newRow("left huge width") << true << "Quiz" << huge << "Quiz" + blanks(50);
    QTest::newRow("left empty text") << true << "" << qint64(10) << blanks(10);
    // Widths count characters, so the surrogate pair counts once: width 4 keeps Zoë plus the clef,
    // which is five UTF-16 units.
    QTest::newRow("left counts characters")
        << true << clef << qint64(4) << QString::fromUcs4(U"Zo\u00eb\U0001D11E");
    QTest::newRow("left pads by characters") << true << clef << qint64(7) << clef + blanks(2);
    // aright pads on the left with at most 6 blanks and, when cutting, keeps the end: 1234567 at
    // width 5 leaves 34567.
    QTest::newRow("right pads") << false << "85" << qint64(5) << "   85";
    QTest::newRow("right keeps the end") << false << "1234567" << qint64(5) << "34567";
    QTest::newRow("right width 0") << false << "85" << qint64(0) << "";
    QTest::newRow("right negative width") << false << "85" << qint64(-1) << "";
    QTest::newRow("right pads at most 6") << false << "85" << qint64(40) << blanks(6) + "85";
    QTest::newRow("right huge width") << false << "85" << huge << blanks(6) + "85";
    QTest::newRow("right empty text") << false << "" << qint64(5) << blanks(5);
    QTest::newRow("right counts characters")
        << false << clef << qint64(2) << QString::fromUcs4(U"\U0001D11Ex");
    QTest::newRow("right pads by characters") << false << clef << qint64(8) << blanks(3) + clef;
}

void TestPageBuilder::fitsTextIntoWidths() {
    QFETCH(bool, left);
    QFETCH(QString, text);
    QFETCH(qint64, width);
    QFETCH(QString, expected);
    QCOMPARE(left ? gradesheets::aleft(text, width) : gradesheets::aright(text, width), expected);
}

void TestPageBuilder::quizLabExamPages_data() {
    QTest::addColumn<bool>("maxima");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("length");

    const QString ff(platform::kFormFeed);
    // Adds one data row per expected line, named by tick state and index, carrying the line's text
    // and length.
    const auto rows = [&](bool maxima, const QStringList& lines, const QList<int>& lengths) {
        for (int r = 0; r < lines.size(); ++r) {
            QTest::addRow("%s row %d", maxima ? "ticked" : "unticked", r)
                << maxima << r << lines[r] << lengths[r];
        }
    };
    // Unticked lines are heading aleft 6, grade aright 5, nine blanks, then the partner column.
    // Quiz (column 2) pairs with Exam (column 4), and Lab with column 5, which lies past nxmax and
    // comes out as blanks: 6 + 5 + 9 + 6 + 5 = 31.
    rows(false,
         {"     Ann", joined({"Quiz  ", "    9", blanks(9), "Exam  ", "   85"}),
          joined({"Lab   ", "   10", blanks(9), blanks(6), blanks(5)}), ff, "     Max",
          joined({"Quiz  ", "   10", blanks(9), "Exam  ", "  100"}),
          joined({"Lab   ", "   10", blanks(9), blanks(6), blanks(5)}), ff},
         {8, 31, 31, 1, 8, 31, 31, 1});
    // Ticked lines put a slash and the maximum padded to 5 after each grade, then four blanks. The
    // Lab line gets no second maximum because column 5 has none, so it is 32 characters long
    // against 38.
    rows(true,
         {"     Ann", joined({"Quiz  ", "    9", "/10   ", blanks(4), "Exam  ", "   85", "/100  "}),
          joined({"Lab   ", "   10", "/10   ", blanks(4), blanks(6), blanks(5)}), ff, "     Max",
          joined({"Quiz  ", "   10", "/10   ", blanks(4), "Exam  ", "  100", "/100  "}),
          joined({"Lab   ", "   10", "/10   ", blanks(4), blanks(6), blanks(5)}), ff},
         {8, 38, 32, 1, 8, 38, 32, 1});
}

void TestPageBuilder::quizLabExamPages() {
    QFETCH(bool, maxima);
    QFETCH(int, row);
    QFETCH(QString, expected);
    QFETCH(int, length);

    // Two people times four lines each (name, two pair lines, form feed) gives 8.
    const PageRows rows(quizLabExam(maxima));
    QCOMPARE(rows.rowCount(), 8);
    QCOMPARE(rows.rowText(row), expected);
    QCOMPARE(rows.rowText(row).size(), length);
    QCOMPARE(gradesheets::pageRows(quizLabExam(maxima)).at(row), expected);
}

void TestPageBuilder::pairsColumns_data() {
    QTest::addColumn<qint64>("nxmax");
    QTest::addColumn<QString>("pairs");

    QTest::newRow("1") << qint64(1) << "";
    QTest::newRow("2") << qint64(2) << "(2, 3)";
    QTest::newRow("3") << qint64(3) << "(2, 3)";
    QTest::newRow("4") << qint64(4) << "(2, 4), (3, 5)";
    QTest::newRow("5") << qint64(5) << "(2, 4), (3, 5)";
    QTest::newRow("6") << qint64(6) << "(2, 5), (3, 6), (4, 7)";
}

void TestPageBuilder::pairsColumns() {
    QFETCH(qint64, nxmax);
    QFETCH(QString, pairs);

    // Every heading names its column, also past nxmax, so each pair line tells what it read.
    QStringList headings{"Name"};
    QStringList grades{"Ann"};
    for (int c = 2; c <= 9; ++c) {
        headings << QStringLiteral("C%1").arg(c);
        grades << QString::number(c * 10);
    }
    // leftWidth 4 turns C2 into C2 plus two blanks, and the grade 20 right-aligned in 5 adds three
    // more, hence the five blanks in the pattern.
    const PageRows rows(
        {.cells = table({headings, grades}), .person = 2, .nxmax = nxmax, .leftWidth = 4, .rightWidth = 4});

    // The expected pairs make half 1, 2, 2, 3, 3, 4 for nxmax 1 to 6; a block holds the name, half
    // - 1 pair lines and the form feed.
    const qint64 half = gradesheets::half(nxmax);
    QCOMPARE(rows.rowCount(), half + 1);
    QCOMPARE(rows.rowText(0), QStringLiteral("     Ann"));
    QCOMPARE(rows.rowText(half), QString(platform::kFormFeed));
    static const QRegularExpression pair(QStringLiteral("^C(\\d) {5}(\\d\\d) {9}C(\\d) {5}(\\d\\d)$"));
    QStringList found;
    for (qint64 line = 1; line < half; ++line) {
        const QRegularExpressionMatch m = pair.match(rows.rowText(line));
        QVERIFY2(m.hasMatch(), qPrintable(rows.rowText(line)));
        // Each grade must be ten times its heading's number, so a line that paired a heading with
        // another column's grade fails.
        QCOMPARE(m.captured(2).toInt(), m.captured(1).toInt() * 10);
        QCOMPARE(m.captured(4).toInt(), m.captured(3).toInt() * 10);
        found << QStringLiteral("(%1, %2)").arg(m.captured(1), m.captured(3));
    }
    QCOMPARE(found.join(QStringLiteral(", ")), pairs);
}

void TestPageBuilder::cutsLongGradesAndMaxima() {
    const PageRows rows(
        {.cells = table({{"Name", "Essay", "Oral"}, {"Ann", "1234567", "x"}, {"Max", "9876543", ""}}),
         .person = 3,
         .nxmax = 3,
         .leftWidth = 5,
         .rightWidth = 4,
         .maxima = true});
    // Grades keep their last five characters, maxima their first five; an empty maximum on the
    // right adds nothing.
    QCOMPARE(rows.rowText(1), joined({"Essay", "34567", "/98765", blanks(4), "Oral", "    x"}));
    // Row 4 is Max's pair line, after Ann's three rows and Max's name line, so his grade 9876543
    // is cut to 76543.
    QCOMPARE(rows.rowText(4), joined({"Essay", "76543", "/98765", blanks(4), "Oral", blanks(5)}));
}

void TestPageBuilder::headingWidthsFromFieldTexts_data() {
    QTest::addColumn<QString>("leftField");
    QTest::addColumn<QString>("rightField");
    QTest::addColumn<QString>("expected");

    // Ann's 9 right-aligned in 5 plus the nine-blank separator, common to every expected line.
    const QString grades = "    9" + blanks(9);
    QTest::newRow("0") << "0"
                       << "6" << grades + "Exam  " + "   85";
    // 12.9 drops its fraction, so Quiz is padded to 12. A width of 0 from 0, -0.5, a negative
    // number or an empty field drops the heading entirely.
    QTest::newRow("fraction cut") << "12.9"
                                  << "6"
                                  << "Quiz" + blanks(8) + grades + "Exam  " + "   85";
    QTest::newRow("minus a half is 0") << "-0.5"
                                       << "6" << grades + "Exam  " + "   85";
    QTest::newRow("negative") << "-7"
                              << "6" << grades + "Exam  " + "   85";
    // 70 and 1e30 both reach aleft's 50-blank cap, so a width past 64 bits looks the same as any
    // width of 54 or more.
    QTest::newRow("past heading plus 50") << "70"
                                          << "6"
                                          << "Quiz" + blanks(50) + grades + "Exam  " + "   85";
    QTest::newRow("past 64 bits") << "1e30"
                                  << "6"
                                  << "Quiz" + blanks(50) + grades + "Exam  " + "   85";
    QTest::newRow("past 64 bits negative") << "-1e30"
                                           << "6" << grades + "Exam  " + "   85";
    // The right field sets only the right heading's width: Exam is cut to Exa at 3 and Quiz to Qu
    // at 2.
    QTest::newRow("right apart from left") << "2"
                                           << "3"
                                           << "Qu" + grades + "Exa" + "   85";
    QTest::newRow("empty field") << ""
                                 << "6" << grades + "Exam  " + "   85";
}

void TestPageBuilder::headingWidthsFromFieldTexts() {
    QFETCH(QString, leftField);
    QFETCH(QString, rightField);
    QFETCH(QString, expected);

    PageLayout layout = quizLabExam(false);
    layout.leftWidth = gradesheets::headingWidth(leftField);
    layout.rightWidth = gradesheets::headingWidth(rightField);
    QCOMPARE(PageRows(layout).rowText(1), expected);
}

void TestPageBuilder::columnPastTheTableReadsEmpty() {
    // nxmax even and at the column bound: the last pair line's partner column lies past the table.
    platform::CellTable a(4, 3);
    for (int c = 1; c <= 4; ++c) {
        a.set(c, 1, QStringLiteral("H%1").arg(c));
        a.set(c, 2, QString::number(c));
        a.set(c, 3, QString::number(c * 10));
    }
    const PageRows rows(
        {.cells = a, .person = 3, .nxmax = 4, .leftWidth = 3, .rightWidth = 3, .maxima = true});
    QCOMPARE(rows.rowText(2), joined({"H3 ", "    3", "/30   ", blanks(4), blanks(3), blanks(5)}));
}

void TestPageBuilder::noPagesBelowTwoRows_data() {
    QTest::addColumn<qint64>("person");
    QTest::addColumn<qint64>("nxmax");

    QTest::newRow("no file") << qint64(0) << qint64(0);
    // Person 1 has only the heading row, so nobody gets a block even with six columns.
    QTest::newRow("only headings") << qint64(1) << qint64(6);
    QTest::newRow("negative") << qint64(-5) << qint64(6);
}

void TestPageBuilder::noPagesBelowTwoRows() {
    QFETCH(qint64, person);
    QFETCH(qint64, nxmax);

    PageLayout layout = quizLabExam(true);
    layout.person = person;
    layout.nxmax = nxmax;
    const PageRows rows(layout);
    QCOMPARE(rows.rowCount(), 0);
    // Reading an index that does not exist gives an empty string rather than failing.
    QCOMPARE(rows.rowText(0), QString());
    QVERIFY(gradesheets::pageRows(layout).isEmpty());
}

void TestPageBuilder::rowsKeepTheTableAsItWasBuilt() {
    PageLayout layout = quizLabExam(false);
    // The copy stands for the window's own table, which may change after the pages are built.
    platform::CellTable window = layout.cells;
    const PageRows rows(std::move(layout));
    const QString before = rows.rowText(1);

    // Clearing the copy and writing a new heading must not reach rows, because PageRows reads the
    // table it was built with.
    window.clear();
    window.set(2, 1, QStringLiteral("Changed"));
    QCOMPARE(rows.rowText(1), before);
    QCOMPARE(rows.rowText(4), QStringLiteral("     Max"));
}

void TestPageBuilder::warnsWhenASheetMayNotFit_data() {
    QTest::addColumn<qint64>("nxmax");
    QTest::addColumn<QString>("peoplePerPage");
    QTest::addColumn<bool>("warns");

    // The rows put the edge at half times people equal to 57. 19 × 3 and 57 × 1 stay quiet, while
    // 20 × 3, 58 × 1 and 57 × 1.1 warn. No file, 0 people or a negative count never warns, however
    // many columns there are.
    QTest::newRow("3 people, half 19: exactly 684") << qint64(36) << "3" << false;
    QTest::newRow("3 people, half 20") << qint64(38) << "3" << true;
    QTest::newRow("1 person, half 57") << qint64(112) << "1" << false;
    QTest::newRow("1 person, half 58") << qint64(114) << "1" << true;
    QTest::newRow("fraction of people counts") << qint64(112) << "1.1" << true;
    QTest::newRow("no file") << qint64(0) << "1" << false;
    QTest::newRow("0 people") << qint64(10000) << "0" << false;
    QTest::newRow("negative people") << qint64(10000) << "-2" << false;
}

void TestPageBuilder::warnsWhenASheetMayNotFit() {
    QFETCH(qint64, nxmax);
    QFETCH(QString, peoplePerPage);
    QFETCH(bool, warns);
    // People per page arrives as text and is parsed by TextToDouble, so a fraction such as 1.1
    // counts.
    QCOMPARE(gradesheets::pagesTooHigh(gradesheets::half(nxmax), platform::TextToDouble(peoplePerPage)),
             warns);
}

QTEST_APPLESS_MAIN(TestPageBuilder)
#include "test_pagebuilder.moc"
