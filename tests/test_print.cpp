/*
 * Tests printing of the grade pages from the main window: rows go into ListBox2, EditField4 gives
 * the people per sheet, and a click on the print button runs the page setup dialog, the printer
 * dialog and then the drawing of one block per person. Most tests use TestApp's RecordingPrinting,
 * which answers the dialogs from queued answers and records the settings offered, the jobs, the
 * sheets asked for and the blocks drawn. Others print through Qt into a PDF file, using PdfPrint,
 * and read the sheets back with poppler's pdfinfo and pdftotext. The tests check where blocks
 * fall, the line a later block starts with, settings kept in PrinterSettings, reported failures,
 * the question about pages too high for the paper, how rows are counted as they wrap, and printer
 * dialog choices.
 */
#include "gradesheets/printplacement.h"
#include "gradesheets/window1.h"
#include "platform/printsystem.h"
#include "platform/qtprintersurface.h"
#include "platform/qtprinting.h"
#include "platform/textops.h"
#include "support/filesizelimit.h"
#include "support/testapp.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPageLayout>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>

using gradesheets::Window1;
using testing::RecordingPrinting;

namespace {

// A row holding only this form feed ends one person's page; personsIn splits the rows at it.
const QString kFormFeed(platform::kFormFeed);

// The output rows of one page per name: name row, two grade rows, form-feed row.
QStringList pagesFor(const QStringList& names) {
    // Each name is indented by five blanks, and the trailing blanks of the Lab row are kept so
    // that trimming can be checked.
    QStringList rows;
    for (const QString& name : names) {
        rows << QStringLiteral("     ") + name
             << QStringLiteral("Quiz          9         Exam             85")
             << QStringLiteral("Lab          10                            ") << kFormFeed;
    }
    return rows;
}

// Gives "Person 1" to "Person n"; an n of 0 or less gives no names.
QStringList people(int n) {
    QStringList names;
    for (int i = 1; i <= n; ++i) {
        names << QStringLiteral("Person %1").arg(i);
    }
    return names;
}

// The people per sheet is set before the rows, on the application's implicit main window, so every
// test that uses it prints from that window.
Window1& windowWithPages(testing::TestApp& t, const QStringList& names, const QString& peoplePerSheet = "1") {
    Window1& w = t.app().ImplicitWindow1();
    w.EditField4()->setText(peoplePerSheet);
    w.ListBox2()->setRows(pagesFor(names));
    return w;
}

// Confirms both dialogs of the next print, the page setup with the given settings.
void confirmNextPrint(RecordingPrinting& printing, const QString& settings = QStringLiteral("layout")) {
    // Answers are queued and taken in order by later prints, so each call prepares exactly one
    // print in which both dialogs are confirmed.
    printing.pageSetupAnswers.push_back(settings);
    printing.printerAnswers.push_back(true);
}

// Qt's printing with both dialogs confirmed, the printer dialog choosing a PDF file at path.
platform::QtPrinting printingToPdf(const QString& path) {
    // The page setup accepts the printer as it is, and the printer dialog turns the output into a
    // PDF file at path.
    return platform::QtPrinting([](QPrinter&, QWidget*) { return true; },
                                [path](QPrinter& printer, QWidget*) {
                                    printer.setOutputFormat(QPrinter::PdfFormat);
                                    printer.setOutputFileName(path);
                                    return true;
                                });
}

// By default the layout is Letter portrait with no margins, nothing more is chosen, and the job
// check is the platform's RefusedJobReason.
struct PdfOptions {
    QPageLayout layout{QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF()};
    // What else the user chooses in the printer dialog.
    std::function<void(QPrinter&)> choose = [](QPrinter&) {};
    platform::RefusedJobCheck refusedJob = platform::RefusedJobReason;
};

// Prints rows through Qt's printing into a PDF file, both dialogs confirmed, and reads the file
// back with poppler's tools.
class PdfPrint final {
public:
    // fill puts the pages into the main window.
    PdfPrint(const std::function<void(testing::TestApp&, Window1&)>& fill, const QString& peoplePerSheet,
             const PdfOptions& options = {}) {
        // The print below runs even when the tools are missing; only the tests that read the PDF
        // back skip.
        toolsFound = !QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty() &&
                     !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty();
        platform::QtPrinting printing(
            [&](QPrinter& printer, QWidget*) {
                // A PDF file takes any layout; the machine's default printer may refuse margins of 0.
                printer.setOutputFormat(QPrinter::PdfFormat);
                // The page setup returns whether the printer accepted the layout, so a refused
                // layout cancels the print.
                return printer.setPageLayout(options.layout);
            },
            [&](QPrinter& printer, QWidget*) {
                printer.setOutputFormat(QPrinter::PdfFormat);
                printer.setOutputFileName(pdf_);
                options.choose(printer);
                return true;
            },
            options.refusedJob);
        // The app and its main window live only inside this constructor, so everything a test
        // checks is copied into members before they are destroyed.
        testing::TestApp t(printing);
        Window1& w = t.app().ImplicitWindow1();
        w.EditField4()->setText(peoplePerSheet);
        fill(t, w);
        // The warning label's visibility is read before printing, once fill has put the pages in.
        highShown = !w.Label1()->isHidden();
        // Copies the rows as the list holds them when the print starts.
        for (qsizetype i = 0; i < w.ListBox2()->RowCount(); ++i) {
            rows << w.ListBox2()->CellTextAt(i);
        }
        // The click runs the whole print, so the dialogs' errors and questions are complete when
        // they are copied next.
        w.PushButtonPrint()->click();
        errors = t.dialogs.errors;
        questions = t.dialogs.questions;
        w.close();
    }

    // The tool's output for the PDF file.
    QString run(const char* tool, QStringList arguments) const {
        // pdftotext takes its output file after the input, and "-" sends that output to standard
        // output for this process to read.
        arguments << pdf_;
        if (qstrcmp(tool, "pdftotext") == 0) {
            arguments << QStringLiteral("-"); // to standard output
        }
        QProcess process;
        process.start(QStandardPaths::findExecutable(QString::fromLatin1(tool)), arguments);
        // The output is read only after the tool has ended, or after QProcess's default wait has
        // run out.
        process.waitForFinished();
        return QString::fromUtf8(process.readAllStandardOutput());
    }

    // The bounds of a line's words in points, with left and right taken from xMin and xMax and
    // bottom from yMax.
    struct Line {
        QString text; // its words, one blank apart
        double left = 0;
        double right = 0;
        double bottom = 0; // of the face's descent, a fixed distance below the baseline
    };
    struct Sheet {
        QSizeF size;
        std::vector<Line> lines; // from the top down
    };

    // What each sheet shows, in points from its top-left corner, read back word by word.
    std::vector<Sheet> sheets() const {
        // Page tags give each sheet's width and height in the first two captures; word tags give
        // xMin, yMin, xMax, yMax and the word's text in captures three to seven.
        static const QRegularExpression tag(
            QStringLiteral("<page width=\"([0-9.]+)\" height=\"([0-9.]+)\">|<word xMin=\"([-0-9.]+)\" "
                           "yMin=\"([-0-9.]+)\" xMax=\"([-0-9.]+)\" yMax=\"([-0-9.]+)\">([^<]*)</word>"));
        struct Word {
            double middle; // halfway down its box
            Line box;
        };
        std::vector<Sheet> out;
        std::vector<std::vector<Word>> words;
        for (const QRegularExpressionMatch& m : tag.globalMatch(run("pdftotext", {"-bbox"}))) {
            if (m.hasCaptured(1)) {
                out.push_back({QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()), {}});
                words.emplace_back();
            } else if (!out.empty()) {
                // The middle is halfway between yMin and yMax; grouping by it copes with boxes of
                // different heights better than the bottoms would.
                const double bottom = m.captured(6).toDouble();
                words.back().push_back(
                    {(m.captured(4).toDouble() + bottom) / 2,
                     {m.captured(7), m.captured(3).toDouble(), m.captured(5).toDouble(), bottom}});
            }
        }
        // Words whose middles are less than a third of a 12-point line apart stand on one line,
        // even where a fallback face gives some a box of another height.
        for (std::size_t s = 0; s < out.size(); ++s) {
            // Stable, so marks drawn where their letter is keep their order.
            std::stable_sort(words[s].begin(), words[s].end(),
                             [](const Word& a, const Word& b) { return a.middle < b.middle; });
            std::vector<Line>& lines = out[s].lines;
            for (std::size_t i = 0; i < words[s].size();) {
                std::size_t end = i;
                // A line takes every word whose middle lies less than 4 points below the first
                // one's; for example, middles of 100, 101.5 and 103.9 form one line, while 104
                // starts the next.
                while (end < words[s].size() && words[s][end].middle - words[s][i].middle < 4) {
                    ++end;
                }
                // Within a line the words are put in order from left to right before being joined
                // with single blanks.
                std::stable_sort(words[s].begin() + qsizetype(i), words[s].begin() + qsizetype(end),
                                 [](const Word& a, const Word& b) { return a.box.left < b.box.left; });
                // The leftmost word gives the line's left; right and bottom take the largest value
                // over all its words.
                Line line = words[s][i].box;
                for (std::size_t w = i + 1; w < end; ++w) {
                    const Line& box = words[s][w].box;
                    line.text += QLatin1Char(' ') + box.text;
                    line.right = std::max(line.right, box.right);
                    line.bottom = std::max(line.bottom, box.bottom);
                }
                lines.push_back(line);
                i = end;
            }
        }
        return out;
    }

    bool toolsFound = false;
    bool highShown = false; // the warning that a sheet may not hold its people
    QStringList rows;       // as printed
    std::vector<testing::ScriptedDialogs::Error> errors;
    std::vector<testing::ScriptedDialogs::Error> questions; // whether to print anyway

private:
    // dir_ is declared before pdf_, so it is built first and pdf_ can take a path inside it.
    QTemporaryDir dir_;
    QString pdf_ = dir_.filePath(QStringLiteral("pages.pdf"));
};

// Each person's page lines that show words, as a sheet read back shows them.
std::vector<QStringList> personsIn(const QStringList& rows) {
    // Starts with one list, opens a new list at each form feed and drops blank rows; rows are
    // simplified because sheets() joins words with single blanks.
    std::vector<QStringList> persons(1);
    for (const QString& row : rows) {
        if (row == kFormFeed) {
            persons.emplace_back();
        } else if (!row.simplified().isEmpty()) {
            persons.back() << row.simplified();
        }
    }
    // Removes the list opened by the last form feed, so the rows must end with a form feed or the
    // last person's lines are lost; pagesFor of Ann gives one list: "Ann", "Quiz 9 Exam 85", "Lab
    // 10".
    persons.pop_back();
    return persons;
}

QStringList textsOf(const PdfPrint::Sheet& sheet) {
    QStringList texts;
    for (const PdfPrint::Line& line : sheet.lines) {
        texts << line.text;
    }
    return texts;
}

// A grade book of people rows of columns fields each, the name first; the grade columns are
// headed "<heading> 1", "<heading> 2" and so on.
QString writeBook(const QTemporaryDir& dir, int columns, int people, const QString& heading = "Quiz") {
    QStringList lines{QStringLiteral("Name")};
    for (int c = 1; c < columns; ++c) {
        lines.front() += QStringLiteral("\t%1 %2").arg(heading).arg(c);
    }
    for (int p = 1; p <= people; ++p) {
        lines << QStringLiteral("Person %1").arg(p, 2, 10, QLatin1Char('0'));
        for (int c = 1; c < columns; ++c) {
            lines.back() += QStringLiteral("\t%1").arg((p * 7 + c * 3) % 101);
        }
    }
    const QString path = dir.filePath(QStringLiteral("book.txt"));
    QFile file(path);
    // The lines are joined by line feeds with none at the end; an empty path tells the caller that
    // the book could not be written.
    if (!file.open(QIODevice::WriteOnly) || file.write(lines.join(QLatin1Char('\n')).toUtf8()) < 0) {
        return {};
    }
    return path;
}

// Opens a book written by writeBook, without point maxima, both column names nameWidth long.
void openBook(testing::TestApp& t, Window1& w, const QString& book, const QString& nameWidth = "20") {
    // Unchecking CheckBox1 opens the book without point maxima, and nameWidth goes into both
    // EditField2 and EditField3.
    w.CheckBox1()->setChecked(false);
    w.EditField2()->setText(nameWidth);
    w.EditField3()->setText(nameWidth);
    // The open dialog takes the queued path when the button is clicked.
    t.dialogs.openAnswers.push_back(book);
    w.PushButtonOpen()->click();
}

} // namespace

class TestPrint : public QObject {
    Q_OBJECT
private slots:
    void cleanup();
    void blocksGoOntoSheets_data();
    void blocksGoOntoSheets();
    void eachBlockHoldsOnePersonAndLaterBlocksStartWithAnEmptyLine();
    void windowIsRepaintedOnceTheDialogsClose();
    void cancellingADialog_data();
    void cancellingADialog();
    void confirmedSettingsAreOfferedToLaterPrintsFromAnyMainWindow();
    void failedPrintIsReportedAndLeavesNothingForTheNextPrint();
    void printerThatRefusesTheFinishedJobIsReported();
    void printerThatCannotStartTheJobIsReported();
    void headingOnlyFileShowsBothDialogsAndDrawsNothing();
    void qtPageSetupIsRestoredFromItsSettings();
    void printsIntoPdf();
    void longPageKeepsTheWholeLinesThatFitAndNoBlankLastSheet();
    void sheetsShowEveryLineOfEveryPerson_data();
    void sheetsShowEveryLineOfEveryPerson();
    void rowsWiderThanThePaperWrapIntoTheLinesCounted_data();
    void rowsWiderThanThePaperWrapIntoTheLinesCounted();
    void rowsAreCountedAsTheStagingAreaGivesThemBack();
    void rowsThatTheStagingAreaBreaksAreCountedAsDrawn_data();
    void rowsThatTheStagingAreaBreaksAreCountedAsDrawn();
    void rowsOfPlainTextAreCountedAsThePrinterLaysThemOut_data();
    void rowsOfPlainTextAreCountedAsThePrinterLaysThemOut();
    void longLinePrintsItsFirstLinesAndTheOthersWhole_data();
    void longLinePrintsItsFirstLinesAndTheOthersWhole();
    void pagesTooHighForThePaperAreAskedAbout_data();
    void pagesTooHighForThePaperAreAskedAbout();
    void pdfThatCannotBeWrittenIsReportedAndLeavesNoBrokenFile_data();
    void pdfThatCannotBeWrittenIsReportedAndLeavesNoBrokenFile();
    void printerDialogChoicesTakeEffect_data();
    void printerDialogChoicesTakeEffect();
    void refusedJobIsReportedWithTheReason();
    void queueThatRejectsJobsIsReported();
};

void TestPrint::cleanup() {
    // Each test builds its own main windows, so closing them all keeps one test's windows and
    // staging area out of the next.
    testing::closeAllWindows();
}

// The tops of the blocks, in points, are 36 plus multiples of 720 divided by the people per sheet;
// for three a sheet that is 240 points apart, giving 36, 276 and 516.
void TestPrint::blocksGoOntoSheets_data() {
    QTest::addColumn<QString>("peoplePerSheet");
    QTest::addColumn<int>("persons");
    QTest::addColumn<QString>("sheets"); // tops in points, "|" for each new sheet asked for
    QTest::newRow("one a sheet") << "1" << 3 << "36 | 36 | 36 |";
    QTest::newRow("four people, two a sheet") << "2" << 4 << "36 396 | 36 396 |";
    QTest::newRow("three people, two a sheet") << "2" << 3 << "36 396 | 36";
    QTest::newRow("three a sheet") << "3" << 4 << "36 276 516 | 36";
    QTest::newRow("five a sheet") << "5" << 6 << "36 180 324 467 612 | 36";
    // A trailing "|" appears where the last sheet was filled exactly; zero, negative and
    // non-numeric counts print one person a sheet and expect none.
    QTest::newRow("ten a sheet") << "10" << 10 << "36 108 180 251 324 396 467 540 612 684 |";
    // Values no block count can equal: a block that would fall off the sheet starts a new one.
    QTest::newRow("two and a half") << "2.5" << 7 << "36 324 | 36 324 | 36 324 | 36";
    QTest::newRow("zero") << "0" << 3 << "36 | 36 | 36";
    QTest::newRow("not a number") << "many" << 2 << "36 | 36";
    QTest::newRow("negative") << "-2" << 3 << "36 | 36 | 36";
}

void TestPrint::blocksGoOntoSheets() {
    QFETCH(QString, peoplePerSheet);
    QFETCH(int, persons);
    QFETCH(QString, sheets);
    testing::TestApp t;
    Window1& w = windowWithPages(t, people(persons), peoplePerSheet);
    confirmNextPrint(t.printing);
    w.PushButtonPrint()->click();

    QVERIFY(t.dialogs.errors.empty());
    QCOMPARE(t.printing.jobs.size(), std::size_t(1));
    const RecordingPrinting::Job& job = *t.printing.jobs.front();
    QCOMPARE(job.sheets, sheets);
    QVERIFY(job.ended);
    QVERIFY(job.finished);
    // Every block is drawn in the same 540 by 720 frame, 36 points from the left, in a 12-point
    // fixed-pitch font, with the busy flag set.
    for (const RecordingPrinting::Block& b : job.blocks) {
        QCOMPARE(b.left, 36);
        QCOMPARE(b.width, 540);
        QCOMPARE(b.height, 720);
        QVERIFY(QFontInfo(b.font).fixedPitch());
        QCOMPARE(b.font.pointSizeF(), 12.0);
        QVERIFY(b.busy);
    }
    // No override cursor may be left behind once the print has finished.
    QVERIFY(!QGuiApplication::overrideCursor());
}

// Two prints from one window: the first job's first block has no empty line, but every later
// block, including the first block of the second job, starts with a line end.
void TestPrint::eachBlockHoldsOnePersonAndLaterBlocksStartWithAnEmptyLine() {
    testing::TestApp t;
    Window1& w = windowWithPages(t, {QStringLiteral("Ann"), QStringLiteral("Bob")});
    const QString ann = pagesFor({QStringLiteral("Ann")}).join(QLatin1Char('\n'));
    const QString bob = pagesFor({QStringLiteral("Bob")}).join(QLatin1Char('\n'));

    confirmNextPrint(t.printing);
    w.PushButtonPrint()->click();
    confirmNextPrint(t.printing);
    w.PushButtonPrint()->click();

    QCOMPARE(t.printing.jobs.size(), std::size_t(2));
    const auto& first = t.printing.jobs[0]->blocks;
    const auto& second = t.printing.jobs[1]->blocks;
    QCOMPARE(first.size(), std::size_t(2));
    QCOMPARE(first[0].text, ann);
    QCOMPARE(first[1].text, QLatin1Char('\n') + bob);
    QCOMPARE(second[0].text, QLatin1Char('\n') + ann);
    // The staging area keeps the line end that opens the next block, and stays hidden.
    QCOMPARE(w.EditField1()->toPlainText(), QStringLiteral("\n"));
    QVERIFY(!w.EditField1()->isVisible());
}

// Without an event loop running, any paint counted must be sent by the print command itself while
// the dialogs close.
void TestPrint::windowIsRepaintedOnceTheDialogsClose() {
    // Counts the window's paints, which without an event loop come only from the command itself.
    struct PaintCounter final : QObject {
        int paints = 0;
        bool eventFilter(QObject*, QEvent* event) override {
            // Counts paint events and returns false, so every event still reaches the window.
            paints += event->type() == QEvent::Paint;
            return false;
        }
    };
    testing::TestApp t;
    Window1& w = windowWithPages(t, people(2));
    // The window must be exposed first, or the paints asked for would not be delivered.
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    PaintCounter counter;
    w.installEventFilter(&counter);
    confirmNextPrint(t.printing);
    w.PushButtonPrint()->click();
    QVERIFY(counter.paints > 0);
    QCOMPARE(t.printing.jobs.front()->blocks.size(), std::size_t(2));
}

// With no page setup answer queued, the page setup is cancelled; with one queued but no printer
// answer, the printer dialog is cancelled after the page setup was confirmed.
void TestPrint::cancellingADialog_data() {
    QTest::addColumn<bool>("confirmPageSetup");
    QTest::addColumn<int>("printerDialogs");
    QTest::addColumn<QString>("settingsAfter");
    QTest::newRow("page setup cancelled") << false << 0 << "earlier";
    QTest::newRow("printer dialog cancelled") << true << 1 << "confirmed";
}

void TestPrint::cancellingADialog() {
    QFETCH(bool, confirmPageSetup);
    QFETCH(int, printerDialogs);
    QFETCH(QString, settingsAfter);
    testing::TestApp t;
    Window1& w = windowWithPages(t, people(2));
    t.app().PrinterSettings = QStringLiteral("earlier");
    if (confirmPageSetup) {
        t.printing.pageSetupAnswers.push_back(QStringLiteral("confirmed"));
    }
    w.PushButtonPrint()->click();

    // The page setup is offered the earlier settings in both cases, and nothing is printed or
    // reported.
    QCOMPARE(t.printing.offeredSettings, std::vector<QString>{QStringLiteral("earlier")});
    QCOMPARE(t.printing.printerDialogs, printerDialogs);
    QVERIFY(t.printing.jobs.empty());
    // The settings confirmed in the page setup are kept even when the printer dialog is then
    // cancelled.
    QCOMPARE(t.app().PrinterSettings, settingsAfter);
    QVERIFY(t.dialogs.errors.empty());
    // A cancelled print leaves the staging area empty.
    QCOMPARE(w.EditField1()->toPlainText(), QString());
}

// The first print is offered empty settings and confirms "first"; the second is offered "first",
// confirms "second" and is then cancelled in the printer dialog; the third, from a new window, is
// offered "second".
void TestPrint::confirmedSettingsAreOfferedToLaterPrintsFromAnyMainWindow() {
    testing::TestApp t;
    confirmNextPrint(t.printing, QStringLiteral("first"));
    windowWithPages(t, people(1)).PushButtonPrint()->click();
    t.printing.pageSetupAnswers.push_back(QStringLiteral("second")); // printer dialog cancelled
    windowWithPages(t, people(1)).PushButtonPrint()->click();

    t.app().ImplicitWindow1().close();
    Window1& reopened = windowWithPages(t, people(1));
    // A reopened main window starts with an empty staging area, even though the window before it
    // had printed.
    QCOMPARE(reopened.EditField1()->toPlainText(), QString());
    confirmNextPrint(t.printing, QStringLiteral("third"));
    reopened.PushButtonPrint()->click();

    const std::vector<QString> offered{QString(), QStringLiteral("first"), QStringLiteral("second")};
    QCOMPARE(t.printing.offeredSettings, offered);
    QCOMPARE(t.app().PrinterSettings, QStringLiteral("third"));
    // A new main window starts with an empty staging area: its first block has no empty line.
    QVERIFY(t.printing.jobs.back()->blocks.front().text.startsWith(QStringLiteral("     Person 1")));
}

void TestPrint::failedPrintIsReportedAndLeavesNothingForTheNextPrint() {
    testing::TestApp t;
    Window1& w = windowWithPages(t, {QStringLiteral("Ann"), QStringLiteral("Bob")});
    // failingDraw makes one of the draws fail, so the print stops partway through.
    t.printing.failingDraw = 1;
    confirmNextPrint(t.printing);
    w.PushButtonPrint()->click();

    QCOMPARE(t.dialogs.errors.size(), std::size_t(1));
    QCOMPARE(t.dialogs.errors.front().title, QStringLiteral("Printer error"));
    // The failed job is still ended, and the staging area is emptied.
    QVERIFY(t.printing.jobs.front()->ended);
    QCOMPARE(w.EditField1()->toPlainText(), QString());

    confirmNextPrint(t.printing);
    w.PushButtonPrint()->click();
    // The next print's first block starts with Ann's name and not with the empty line a failed
    // print could have left.
    QCOMPARE(t.printing.jobs.back()->blocks.front().text.section(QLatin1Char('\n'), 0, 0),
             QStringLiteral("     Ann"));
}

void TestPrint::printerThatRefusesTheFinishedJobIsReported() {
    testing::TestApp t;
    Window1& w = windowWithPages(t, people(2));
    // failingEnd makes the printer refuse the job at its end, so the job is not finished and one
    // error is shown.
    t.printing.failingEnd = true;
    confirmNextPrint(t.printing);
    w.PushButtonPrint()->click();
    QCOMPARE(t.dialogs.errors.size(), std::size_t(1));
    QCOMPARE(t.dialogs.errors.front().title, QStringLiteral("Printer error"));
    QVERIFY(!t.printing.jobs.front()->finished);
}

void TestPrint::printerThatCannotStartTheJobIsReported() {
    // No PDF file can be made under a regular file, whoever runs the test.
    const QString unwritable = QStringLiteral(TOLVANE_FIXTURES "/heading-only.txt/pages.pdf");
    // The output path lies under a regular file in the fixtures, so the PDF file cannot be created
    // and the job cannot start.
    platform::QtPrinting printing = printingToPdf(unwritable);
    testing::TestApp t(printing);
    Window1& w = windowWithPages(t, people(2));
    w.PushButtonPrint()->click();

    QCOMPARE(t.dialogs.errors.size(), std::size_t(1));
    QCOMPARE(t.dialogs.errors.front().title, QStringLiteral("Printer error"));
    // The error names the path in native separators, and the staging area is left empty.
    QVERIFY(t.dialogs.errors.front().message.contains(QDir::toNativeSeparators(unwritable)));
    QCOMPARE(w.EditField1()->toPlainText(), QString());
}

void TestPrint::headingOnlyFileShowsBothDialogsAndDrawsNothing() {
    testing::TestApp t;
    // No pages are given, while nxmax and a landscape sheet would make any page too high for the
    // paper.
    Window1& w = windowWithPages(t, {});
    // Headings enough for pages too high for a landscape sheet, were there any pages.
    w.nxmax = 100;
    t.printing.sheetSize = QSizeF(792, 612);
    confirmNextPrint(t.printing);
    w.PushButtonPrint()->click();
    // Both dialogs still appear and a job is started and ended, but no sheet is asked for and no
    // question is put.
    QCOMPARE(t.printing.offeredSettings.size(), std::size_t(1));
    QCOMPARE(t.printing.printerDialogs, 1);
    QCOMPARE(t.printing.jobs.size(), std::size_t(1));
    QCOMPARE(t.printing.jobs.front()->sheets, QString());
    QVERIFY(t.printing.jobs.front()->ended);
    QVERIFY(t.dialogs.questions.empty());
}

// The first page setup shows the printer's own layout and chooses a landscape layout with margins;
// the printer dialog returns false, so neither print goes past it.
void TestPrint::qtPageSetupIsRestoredFromItsSettings() {
    std::vector<QPageLayout> shown;
    const QPageLayout chosen(QPageSize(QPageSize::Letter), QPageLayout::Landscape, QMarginsF(20, 30, 40, 50),
                             QPageLayout::Point);
    platform::QtPrinting printing(
        [&](QPrinter& printer, QWidget*) {
            shown.push_back(printer.pageLayout());
            if (shown.size() == 1) {
                printer.setPageLayout(chosen);
            }
            return true;
        },
        [](QPrinter&, QWidget*) { return false; });
    testing::TestApp t(printing);
    Window1& w = windowWithPages(t, people(1));
    w.PushButtonPrint()->click();
    const QString settings = t.app().PrinterSettings;
    QVERIFY(!settings.isEmpty());
    // The second page setup must be shown the chosen layout, rebuilt from the settings string kept
    // in PrinterSettings.
    w.PushButtonPrint()->click();

    QCOMPARE(shown.size(), std::size_t(2));
    QVERIFY(!shown[0].isEquivalentTo(chosen));
    QVERIFY2(shown[1].isEquivalentTo(chosen), qPrintable(settings));
    QCOMPARE(t.app().PrinterSettings, settings);
    QVERIFY(t.dialogs.errors.empty());
}

void TestPrint::printsIntoPdf() {
    const PdfPrint print(
        [](testing::TestApp& t, Window1& w) {
            t.dialogs.openAnswers.push_back(QStringLiteral(TOLVANE_FIXTURES "/three-people-and-maxima.txt"));
            w.PushButtonOpen()->click();
        },
        "2");
    if (!print.toolsFound) {
        QSKIP("poppler-utils is not installed (scripts/setup installs it)");
    }
    QVERIFY(print.errors.empty());
    QVERIFY(print.run("pdfinfo", {}).contains(QRegularExpression("Pages:\\s+2\\n")));

    // Courier at 12 points is 7.2 points a character, so text columns are character columns.
    const QStringList sheets = print.run("pdftotext", {"-fixed", "7.2", "-layout"}).split(kFormFeed);
    QVERIFY(sheets.size() >= 2);
    const QStringList names{QStringLiteral("Ann"), QStringLiteral("Bob"), QStringLiteral("Cy"),
                            QStringLiteral("Max")};
    const QList<int> sheetOf{0, 0, 1, 1};
    for (int p = 0; p < names.size(); ++p) {
        const QStringList lines = sheets[sheetOf[p]].split(QLatin1Char('\n'));
        // The name's line is found on the sheet where the person belongs, and each of that
        // person's rows, up to the form feed, must follow line for line, trimmed of trailing
        // blanks.
        const qsizetype at = lines.indexOf(QRegularExpression(QStringLiteral("^\\s*") + names[p] + "$"));
        QVERIFY2(at >= 0, qPrintable(names[p] + " missing on sheet:\n" + sheets[sheetOf[p]]));
        // The rows come out as the list holds them, from one left edge, 36 points = 5 columns in.
        const qsizetype first = print.rows.indexOf(QStringLiteral("     ") + names[p]);
        for (qsizetype r = 0; print.rows.at(first + r) != kFormFeed; ++r) {
            QCOMPARE(lines.value(at + r),
                     QString(5, QLatin1Char(' ')) + platform::TrimTrailing(print.rows.at(first + r)));
        }
    }
    // Anything after the second sheet may only be whitespace, so no extra sheet shows text.
    QVERIFY(!sheets.mid(2).join(QString()).contains(QRegularExpression("\\S")));
}

void TestPrint::longPageKeepsTheWholeLinesThatFitAndNoBlankLastSheet() {
    QStringList rows{QStringLiteral("     Long")};
    // Long's page has the name and 80 rows, more than one 720-point block holds, followed by
    // Short's normal page.
    for (int i = 1; i <= 80; ++i) {
        rows << QStringLiteral("Row%1").arg(i, 2, 10, QLatin1Char('0'));
    }
    rows << kFormFeed << pagesFor({QStringLiteral("Short")});
    const PdfPrint print(
        [&](testing::TestApp& t, Window1& w) {
            // A proceed answer is queued, since the too-long page asks whether to print anyway.
            t.dialogs.proceedAnswers.push_back(true);
            w.ListBox2()->setRows(rows);
        },
        "1");
    if (!print.toolsFound) {
        QSKIP("poppler-utils is not installed (scripts/setup installs it)");
    }
    QVERIFY(print.errors.empty());
    QCOMPARE(print.questions.size(), std::size_t(1));
    // One person a sheet: the sheet asked for after the last person stays unprinted.
    QVERIFY(print.run("pdfinfo", {}).contains(QRegularExpression("Pages:\\s+2\\n")));

    const QString firstSheet = print.run("pdftotext", {"-bbox", "-f", "1", "-l", "1"});
    const QRegularExpression word(QStringLiteral("<word [^>]*yMax=\"([0-9.]+)\">([^<]*)</word>"));
    QStringList printed;
    for (const QRegularExpressionMatch& m : word.globalMatch(firstSheet)) {
        // No word on the first sheet may end below 756 points, the bottom of the block.
        QVERIFY2(m.captured(1).toDouble() <= 36 + 720, qPrintable(m.captured(2) + " ends below the block"));
        if (m.captured(2).startsWith(QStringLiteral("Row"))) {
            printed << m.captured(2);
        }
    }
    // 720 points hold about fifty lines of 12-point text; those drawn are the first ones, in order.
    QVERIFY2(printed.size() > 40 && printed.size() < 60, qPrintable(printed.join(' ')));
    // Only whole lines are drawn, and they are the first rows in order; a dropped row would break
    // the match with the leading slice.
    QCOMPARE(printed, rows.mid(1, printed.size()));
}

// A page has columns / 2 + 1 lines, so 100 columns give 51; foot is 756 where one block fills the
// sheet, and otherwise the sheet's height.
void TestPrint::sheetsShowEveryLineOfEveryPerson_data() {
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("persons");
    QTest::addColumn<QString>("peoplePerSheet");
    QTest::addColumn<int>("onASheet");
    QTest::addColumn<QPageLayout>("layout");
    QTest::addColumn<double>("foot"); // the lowest a line may reach
    const QPageLayout letter(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF());
    const QPageLayout a4(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF());
    // The fullest pages for which the warning stays hidden, so each sheet must hold its people.
    QTest::newRow("51-line pages, one a sheet") << 100 << 3 << "1" << 1 << a4 << 756.0;
    QTest::newRow("8-line pages, 7 a sheet") << 14 << 15 << "7" << 7 << letter << 792.0;
    QTest::newRow("19-line pages, 3 a sheet") << 37 << 7 << "3" << 3 << a4 << 842.0;
    QTest::newRow("28-line pages, 2 a sheet") << 55 << 5 << "2" << 2 << letter << 792.0;
    // Margins chosen in the page setup move nothing: the frame counts from the sheet's corner.
    QTest::newRow("28-line pages, 2 a sheet, inch margins")
        << 55 << 5 << "2" << 2
        << QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF(72, 72, 72, 72))
        << 792.0;
    // At 1.5 a sheet the block is 480 points high; the second would start at 516 and end past 756,
    // so one person goes on each sheet.
    QTest::newRow("38-line pages, 1.5 a sheet") << 75 << 3 << "1.5" << 1 << letter << 792.0;
    QTest::newRow("A4 landscape, 4 a sheet")
        << 6 << 10 << "4" << 4 << QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF())
        << 595.0;
    QTest::newRow("Letter landscape, 5 a sheet")
        << 6 << 10 << "5" << 5
        << QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Landscape, QMarginsF()) << 612.0;
}

void TestPrint::sheetsShowEveryLineOfEveryPerson() {
    QFETCH(int, columns);
    QFETCH(int, persons);
    QFETCH(QString, peoplePerSheet);
    QFETCH(int, onASheet);
    QFETCH(QPageLayout, layout);
    QFETCH(double, foot);
    const QTemporaryDir dir;
    const QString book = writeBook(dir, columns, persons);
    QVERIFY(!book.isEmpty());
    const PdfPrint print([&](testing::TestApp& t, Window1& w) { openBook(t, w, book); }, peoplePerSheet,
                         {.layout = layout});
    if (!print.toolsFound) {
        QSKIP("poppler-utils is not installed (scripts/setup installs it)");
    }
    QVERIFY(print.errors.empty());
    QVERIFY(!print.highShown);

    const std::vector<QStringList> people = personsIn(print.rows);
    QCOMPARE(int(people.size()), persons);
    const std::vector<PdfPrint::Sheet> sheets = print.sheets();
    // The number of sheets is persons divided by onASheet, rounded up: 15 people at 7 a sheet give
    // 3 sheets.
    QCOMPARE(int(sheets.size()), (persons + onASheet - 1) / onASheet);
    for (std::size_t s = 0; s < sheets.size(); ++s) {
        const PdfPrint::Sheet& sheet = sheets[s];
        // The PDF page must have the full size of the chosen layout, margins included, rounded to
        // whole points.
        QVERIFY(layout.fullRect(QPageLayout::Point).size().toSize() == sheet.size.toSize());
        QStringList expected;
        // Indices of the lines that begin each person after the first, where a larger step is
        // allowed.
        std::vector<std::size_t> firstLines; // of each person but the first
        for (std::size_t p = s * onASheet; p < std::min(people.size(), (s + 1) * onASheet); ++p) {
            if (!expected.isEmpty()) {
                firstLines.push_back(std::size_t(expected.size()));
            }
            expected << people[p];
        }
        // Every line there once, in order: none lost, none drawn over another.
        QCOMPARE(textsOf(sheet), expected);
        // The grade lines start at the frame's left edge.
        const auto leftmost = std::min_element(sheet.lines.begin(), sheet.lines.end(),
                                               [](const auto& a, const auto& b) { return a.left < b.left; });
        // The leftmost line on the sheet must lie within half a point of 36, whatever margins the
        // layout has.
        QVERIFY(qAbs(leftmost->left - 36) < 0.5);
        for (std::size_t i = 0; i < sheet.lines.size(); ++i) {
            const PdfPrint::Line& line = sheet.lines[i];
            QVERIFY2(line.bottom <= foot,
                     qPrintable(QStringLiteral("%1 ends at %2").arg(line.text).arg(line.bottom)));
            QVERIFY(line.left >= 36 - 0.01);
            // A line may reach no further than the frame's right edge at 576 points, or the
            // sheet's width where that is smaller.
            QVERIFY(line.right <= std::min(36.0 + 540, sheet.size.width()));
            if (i > 0) {
                // Lines of one person 12 points apart; the next person's further down.
                const double step = line.bottom - sheet.lines[i - 1].bottom;
                // Within one person each line is 12 points below the one above; a person's first
                // line is at least that far below the line above it.
                const bool newPerson = std::find(firstLines.begin(), firstLines.end(), i) != firstLines.end();
                QVERIFY2(
                    newPerson ? step >= 12 - 0.01 : qAbs(step - 12) < 0.01,
                    qPrintable(
                        QStringLiteral("%1 is %2 points below the line above").arg(line.text).arg(step)));
            }
        }
    }
}

// When each pair row wraps once, a page holds the name line and two lines for each of the columns
// / 2 pair rows, so 39 columns give 1 + 2 × 19 = 39 lines.
void TestPrint::rowsWiderThanThePaperWrapIntoTheLinesCounted_data() {
    QTest::addColumn<QPageLayout>("layout");
    QTest::addColumn<int>("columns");
    QTest::addColumn<QString>("heading");
    QTest::addColumn<QString>("nameWidth"); // both column name lengths
    QTest::addColumn<int>("lines");         // on each sheet; 0 where the pages do not fit
    const QPageLayout a5(QPageSize(QPageSize::A5), QPageLayout::Portrait, QMarginsF());
    const QPageLayout a4(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF());
    const QPageLayout letter(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF());
    // The fullest pages that fit when every pair row wraps once: the name row and two lines for
    // each pair row.
    QTest::newRow("A5, 20 names long") << a5 << 39 << "Quiz"
                                       << "20" << 39;
    QTest::newRow("Letter, 35 names long") << letter << 57 << "Quiz"
                                           << "35" << 57;
    QTest::newRow("A5, accented names") << a5 << 39 << QStringLiteral("Ki\u1EC3m tra") << "20" << 39;
    // Rows of exactly the frame's 75 characters, which letters from a wider face make wrap.
    QTest::newRow("A4, accented names filling the rows")
        << a4 << 113 << QStringLiteral("Ki\u1EC3m tra") << "28" << 0;
}

void TestPrint::rowsWiderThanThePaperWrapIntoTheLinesCounted() {
    QFETCH(QPageLayout, layout);
    QFETCH(int, columns);
    QFETCH(QString, heading);
    QFETCH(QString, nameWidth);
    QFETCH(int, lines);
    const QTemporaryDir dir;
    const QString book = writeBook(dir, columns, 2, heading);
    QVERIFY(!book.isEmpty());
    const PdfPrint print([&](testing::TestApp& t, Window1& w) { openBook(t, w, book, nameWidth); }, "1",
                         {.layout = layout});
    if (!print.toolsFound) {
        QSKIP("poppler-utils is not installed (scripts/setup installs it)");
    }
    QVERIFY(print.errors.empty());
    QVERIFY(!print.highShown);
    // Where the pages do not fit, the question must give the wrapping as the reason, and nothing
    // about the sheets is checked.
    if (lines == 0) {
        QCOMPARE(print.questions.size(), std::size_t(1));
        QVERIFY2(print.questions.front().message.contains(
                     QStringLiteral("as rows wider than the paper wrap onto more lines")),
                 qPrintable(print.questions.front().message));
        return;
    }
    // Counted as they wrap, the fullest pages that fit: nothing to ask about.
    QVERIFY(print.questions.empty());
    const std::vector<QStringList> people = personsIn(print.rows);
    const std::vector<PdfPrint::Sheet> sheets = print.sheets();
    QCOMPARE(sheets.size(), people.size());
    for (std::size_t s = 0; s < sheets.size(); ++s) {
        // Every word there once and in order, on as many lines as counted, all within the sheet.
        const QStringList texts = textsOf(sheets[s]);
        // Joining all lines with blanks compares the words without regard to where the wraps fell;
        // the line count is checked separately.
        QCOMPARE(texts.join(QLatin1Char(' ')), people[s].join(QLatin1Char(' ')));
        QCOMPARE(int(texts.size()), lines);
        // The last line ends no lower than 36 points above the sheet's foot, and no line reaches
        // past 36 points from its right edge.
        QVERIFY(sheets[s].lines.back().bottom <= sheets[s].size.height() - 36 + 0.01);
        QVERIFY(std::all_of(sheets[s].lines.begin(), sheets[s].lines.end(), [&](const PdfPrint::Line& line) {
            return line.right <= sheets[s].size.width() - 36 + 0.01;
        }));
    }
}

void TestPrint::rowsAreCountedAsTheStagingAreaGivesThemBack() {
    // Every character of the Basic Multilingual Plane, and a carriage return with a line feed.
    QTextEdit area;
    // A page size of zero keeps the document from ever being laid out, as in the staging area.
    area.document()->setPageSize(QSizeF(0, 0)); // as the staging area: never laid out
    QStringList texts{QStringLiteral("ab\r\ncd")};
    for (char32_t c = 1; c < 0x10000; ++c) {
        // Surrogates are skipped because a lone one is not a character of its own.
        if (!QChar::isSurrogate(c)) {
            texts << QStringLiteral("ab") + QChar(c) + QStringLiteral("cd");
        }
    }
    for (const QString& text : texts) {
        area.clear();
        area.insertPlainText(text);
        const QString back = area.toPlainText();
        // TextAreaRoundTrip must predict exactly what the text area gives back; on a mismatch the
        // code point at index 2 and the returned text are shown.
        if (platform::TextAreaRoundTrip(text) != back) {
            QFAIL(qPrintable(QStringLiteral("U+%1 comes back as \"%2\"")
                                 .arg(text.at(2).unicode(), 4, 16, QLatin1Char('0'))
                                 .arg(back.toHtmlEscaped())));
        }
    }
}

void TestPrint::rowsThatTheStagingAreaBreaksAreCountedAsDrawn_data() {
    // Each separator breaks the name row into eleven lines when the staging area takes it.
    QTest::addColumn<QString>("separator"); // between the eleven parts of a name
    QTest::newRow("line separator") << QString(QChar::LineSeparator);
    QTest::newRow("paragraph separator") << QString(QChar::ParagraphSeparator);
    QTest::newRow("carriage return") << "\r";
    QTest::newRow("beginning of a frame") << QString(QChar(0xFDD0));
    QTest::newRow("end of a frame") << QString(QChar(0xFDD1));
}

void TestPrint::rowsThatTheStagingAreaBreaksAreCountedAsDrawn() {
    QFETCH(QString, separator);
    QStringList parts;
    for (int i = 0; i < 11; ++i) {
        parts << QStringLiteral("N%1").arg(i);
    }
    QStringList rows{parts.join(separator)};
    for (int i = 1; i <= 56; ++i) {
        rows << QStringLiteral("Row %1").arg(i, 2, 10, QLatin1Char('0'));
    }
    rows << kFormFeed;
    // The name takes eleven lines, so the page has 67, not the 57 an A4 sheet has room for.
    const PdfPrint print(
        [&](testing::TestApp&, Window1& w) { w.ListBox2()->setRows(rows); }, "1",
        {.layout = QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF())});
    QVERIFY(print.errors.empty());
    QCOMPARE(print.questions.size(), std::size_t(1));
    QVERIFY2(print.questions.front().message.contains(QStringLiteral("but each page has 67 lines")),
             qPrintable(print.questions.front().message));
}

void TestPrint::rowsOfPlainTextAreCountedAsThePrinterLaysThemOut_data() {
    QTest::addColumn<int>("width"); // of the frame, in points
    QTest::newRow("A5") << 348;
    QTest::newRow("Letter") << 540;
}

void TestPrint::rowsOfPlainTextAreCountedAsThePrinterLaysThemOut() {
    QFETCH(int, width);
    // TOLVANE_ROWS_TO_LAY_OUT, when positive, sets how many random rows are compared; otherwise
    // 5000.
    const int kRows = qEnvironmentVariableIntValue("TOLVANE_ROWS_TO_LAY_OUT") > 0
                          ? qEnvironmentVariableIntValue("TOLVANE_ROWS_TO_LAY_OUT")
                          : 5000;
    // A high-resolution PDF printer, never given a file name, is used here only to measure and lay
    // out text.
    auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    const platform::QtPrinterSurface surface(printer, platform::RefusedJobReason);
    QFont font(QStringLiteral("Courier"));
    font.setPointSizeF(12);
    const double characterWidth = surface.CharacterWidth(font);
    // perLine is how many characters of this width fit in the frame; notLast is measured from the
    // width left over after those characters.
    const std::int64_t perLine = gradesheets::CharactersPerLine(width, characterWidth);
    const QString notLast = surface.CharactersReachingPast(font, width - double(perLine) * characterWidth);
    // Rows of words, blanks and every other printable character, some words about a line long.
    std::uint32_t seed = 12345;
    const auto random = [&seed](std::uint32_t n) {
        // A linear congruential step; dropping the low 8 bits before the modulo avoids its least
        // random bits.
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % n;
    };
    const QStringList words{"a",   "Quiz", "9/10",   "x-y", "Lab-report", "1234567",
                            "1.5", "-5",   "Mc'Don", "(b)", "_",          "a_"};
    for (int i = 0; i < kRows; ++i) {
        QString row;
        // A quarter of the rows are 0 to 299 characters long, and the rest are about one line:
        // with a perLine of 75, 70 to 89.
        const int length = random(4) == 0 ? int(random(300)) : int(perLine) - 5 + int(random(20));
        // Pieces are appended until the row reaches that length, so it may run past it by up to
        // one piece.
        while (row.size() < length) {
            switch (random(4)) {
            case 0:
                row += QString(1 + random(3), u' ');
                break;
            case 1:
                row += QChar(u'!' + random(94)); // any printable character but the blank
                break;
            case 2:
                row += words.at(random(words.size()));
                break;
            default:
                // A run of one letter can be up to two lines long, which forces breaks inside a
                // word.
                row += QString(1 + random(2 * perLine), QChar(u'a' + random(26)));
            }
        }
        // PlainRowLines must give a count, and it must equal the number of lines the printer
        // actually lays the row out in.
        const std::optional<std::int64_t> counted = gradesheets::PlainRowLines(row, perLine, notLast);
        QVERIFY(counted);
        const std::int64_t laidOut = surface.LinesOf(row, font, width, 1000);
        QVERIFY2(
            *counted == laidOut,
            qPrintable(
                QStringLiteral("%1 lines counted, %2 laid out: \"%3\"").arg(*counted).arg(laidOut).arg(row)));
    }
}

void TestPrint::longLinePrintsItsFirstLinesAndTheOthersWhole_data() {
    QTest::addColumn<QString>("body"); // repeated past a megabyte
    QTest::addColumn<QString>("ending");
    // Words of many lengths, so where the lines break depends on every word before.
    QString words;
    QString accented;
    for (int i = 0; i < 300; ++i) {
        // Word lengths are 1 + (i × 7) % 11, from 1 to 11, so i = 0 gives "a " and i = 1 gives
        // eight b's and a blank.
        const QString word = QString(1 + (i * 7) % 11, QChar(u'a' + i % 26)) + QLatin1Char(' ');
        words += word;
        for (const QChar c : word) {
            // Every letter is followed by two combining marks, so it takes three characters of
            // text but one cell when drawn.
            accented += c == u' ' ? QString(c) : QString(c) + QStringLiteral("\u0323\u0302");
        }
    }
    QTest::newRow("words") << words << QString();
    // Three characters a letter: the first part laid out fills too few lines.
    QTest::newRow("letters with two marks each") << accented << QString();
    // The word at the far end makes the paragraph right to left.
    QTest::newRow("numbers, then a right-to-left word")
        << QStringLiteral("1 ") << QStringLiteral("\u05E9\u05DC\u05D5\u05DD");
}

void TestPrint::longLinePrintsItsFirstLinesAndTheOthersWhole() {
    QFETCH(QString, body);
    QFETCH(QString, ending);
    QString text;
    // The body is repeated until the text passes 1024 × 1024 characters, so the name cannot be
    // laid out in full.
    while (text.size() < 1024 * 1024) {
        text += body;
    }
    // Each call runs a full print of Ann, the given name and Cy, one a sheet, and answers yes to
    // the question about pages too high.
    const auto printed = [](const QString& name) {
        return PdfPrint(
            [&](testing::TestApp& t, Window1& w) {
                t.dialogs.proceedAnswers.push_back(true);
                w.ListBox2()->setRows(pagesFor({QStringLiteral("Ann"), name, QStringLiteral("Cy")}));
            },
            QStringLiteral("1"));
    };
    const PdfPrint print = printed(text + ending);
    if (!print.toolsFound) {
        QSKIP("poppler-utils is not installed (scripts/setup installs it)");
    }
    QVERIFY(print.errors.empty());
    const std::vector<QStringList> people = personsIn(print.rows);
    const std::vector<PdfPrint::Sheet> sheets = print.sheets();
    QCOMPARE(sheets.size(), std::size_t(3));
    QCOMPARE(textsOf(sheets[0]), people[0]);
    QCOMPARE(textsOf(sheets[2]), people[2]);

    // The band below the empty first line is full, and its lines are those of a print of the
    // same paragraph so short that it is laid out whole, up to that one's last line.
    const std::vector<PdfPrint::Line>& shown = sheets[1].lines;
    // The middle sheet holds 720 / 12 − 1 = 59 lines, as its block starts with the empty line that
    // later blocks carry.
    QCOMPARE(shown.size(), std::size_t(720 / 12 - 1));
    // The same paragraph cut to 9000 characters is short enough to be laid out whole, and gives
    // the reference lines.
    const std::vector<PdfPrint::Line> whole = printed(text.left(9000) + ending).sheets().at(1).lines;
    std::size_t nameLines = whole.size();
    // Strips the reference's trailing grade lines, which appear there because its name ends on the
    // sheet.
    while (nameLines > 0 && people[1].mid(1).contains(whole[nameLines - 1].text)) {
        --nameLines; // the grade lines below a name short enough to end on the sheet
    }
    QVERIFY(nameLines > 20);
    // The reference's last name line ends where its 9000 characters end, so it is left out; every
    // line before it must match in text and left position.
    for (std::size_t i = 0; i + 1 < nameLines; ++i) {
        QCOMPARE(shown[i].text, whole[i].text);
        QCOMPARE(shown[i].left, whole[i].left);
    }
}

void TestPrint::pagesTooHighForThePaperAreAskedAbout_data() {
    QTest::addColumn<QSizeF>("sheet"); // points, as it lies
    QTest::addColumn<QString>("peoplePerSheet");
    // Lines per page are columns / 2 + 1, so 91 columns give 46; sheet sizes are in points, with
    // transposed sizes lying in landscape.
    QTest::addColumn<int>("columns");       // a page has columns / 2 + 1 rows
    QTest::addColumn<QString>("nameWidth"); // both column name lengths
    QTest::addColumn<QString>("question");  // empty where nothing is asked
    const QSizeF letter(612, 792);
    const QSizeF a4(595.28, 841.89);
    const QSizeF a5(419.53, 595.28);
    const QString oneASheet =
        QStringLiteral("With one person printed per page, each person has room for %1 on "
                       "this paper, but each page has %2. Lines would be cut off. Larger "
                       "paper would help.\n\nPrint anyway?");
    const QString wrapping = QStringLiteral(
        "With one person printed per page, each person has room for %1 on this paper, but each page "
        "has %2, as rows wider than the paper wrap onto more lines. Lines would be cut off. Shorter "
        "\"Column name lengths:\" or larger paper would help.\n\nPrint anyway?");
    // An A4 sheet in landscape is 595 points high and holds 40 lines for one person, so 46 lines
    // are too many and 40 fit.
    QTest::newRow("A4 landscape, 1 a sheet, 46 lines")
        << a4.transposed() << "1" << 91 << "20" << oneASheet.arg("40 lines", "46 lines");
    QTest::newRow("A4 landscape, 1 a sheet, 40 lines: fits") << a4.transposed() << "1" << 79 << "20"
                                                             << "";
    QTest::newRow("Letter landscape, 3 a sheet, 19 lines")
        << letter.transposed() << "3" << 37 << "20"
        << "With \"People printed per page:\" at 3, each person has room for 14 lines on this paper, "
           "but each page has 19 lines. Lines would be cut off or printed over the next person's page. "
           "Fewer people per page or larger paper would help.\n\nPrint anyway?";
    // Counts that print one person a sheet are named that way.
    QTest::newRow("Letter, 0.5 a sheet, 100 lines")
        << letter << "0.5" << 199 << "20" << oneASheet.arg("57 lines", "100 lines");
    QTest::newRow("Letter, \"abc\" a sheet, 100 lines")
        << letter << "abc" << 199 << "20" << oneASheet.arg("57 lines", "100 lines");
    QTest::newRow("Letter, empty, 100 lines")
        << letter << "" << 199 << "20" << oneASheet.arg("57 lines", "100 lines");
    QTest::newRow("Letter, 3 a sheet, 19 lines: fits") << letter << "3" << 37 << "20"
                                                       << "";
    QTest::newRow("A4, 1 a sheet, 57 lines: fits") << a4 << "1" << 113 << "20"
                                                   << "";
    // Rows wider than the paper take a line more each.
    QTest::newRow("A5, 78 grades: rows wrap")
        << a5 << "1" << 79 << "20" << wrapping.arg("40 lines", "79 lines");
    QTest::newRow("A4, 78 grades: fits") << a4 << "1" << 79 << "20"
                                         << "";
    QTest::newRow("A4, 78 grades, names 35 long: rows wrap")
        << a4 << "1" << 79 << "35" << wrapping.arg("57 lines", "79 lines");
    // "high?" shows: the user has been warned already.
    QTest::newRow("Letter, 3 a sheet, 20 lines: warned") << letter << "3" << 39 << "20"
                                                         << "";
    QTest::newRow("Letter landscape, 1 a sheet, 70 lines: warned")
        << letter.transposed() << "1" << 139 << "20"
        << "";
}

void TestPrint::pagesTooHighForThePaperAreAskedAbout() {
    QFETCH(QSizeF, sheet);
    QFETCH(QString, peoplePerSheet);
    QFETCH(int, columns);
    QFETCH(QString, nameWidth);
    QFETCH(QString, question);
    const QTemporaryDir dir;
    const QString book = writeBook(dir, columns, 3);
    QVERIFY(!book.isEmpty());
    // Each case runs twice, cancelling and then printing anyway; where no question is expected,
    // the first run is the only one.
    for (const bool proceed : {false, true}) {
        testing::TestApp t;
        t.printing.sheetSize = sheet;
        Window1& w = t.app().ImplicitWindow1();
        w.EditField4()->setText(peoplePerSheet);
        openBook(t, w, book, nameWidth);
        t.dialogs.proceedAnswers.push_back(proceed);
        confirmNextPrint(t.printing, QStringLiteral("chosen"));
        w.PushButtonPrint()->click();

        QVERIFY(t.dialogs.errors.empty());
        // The question must not be shown while the busy cursor is on.
        QCOMPARE(t.dialogs.shownUnderBusyCursor, 0);
        // The confirmed page setup is kept whether or not the print goes ahead.
        QCOMPARE(t.app().PrinterSettings, QStringLiteral("chosen"));
        QCOMPARE(t.printing.jobs.size(), std::size_t(1));
        const RecordingPrinting::Job& job = *t.printing.jobs.front();
        QVERIFY(job.ended);
        if (question.isEmpty()) {
            QVERIFY(t.dialogs.questions.empty());
            QCOMPARE(job.blocks.size(), std::size_t(3));
            break;
        }
        QCOMPARE(t.dialogs.questions.size(), std::size_t(1));
        QCOMPARE(t.dialogs.questions.front().message, question);
        // Cancelling, the default, draws nothing; printing anyway prints as ever.
        QCOMPARE(job.blocks.size(), std::size_t(proceed ? 3 : 0));
        QCOMPARE(job.finished, proceed);
    }
}

void TestPrint::pdfThatCannotBeWrittenIsReportedAndLeavesNoBrokenFile_data() {
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QString>("reason");
    // The file size limit stands in for a full disk; the system names its own reason.
    QTest::newRow("disk full") << "disk full" << QString::fromLocal8Bit(std::strerror(EFBIG));
    QTest::newRow("folder gone") << "folder gone" << QString::fromLocal8Bit(std::strerror(ENOENT));
    QTest::newRow("a device, not a file") << "device"
                                          << "it is not a regular file";
}

void TestPrint::pdfThatCannotBeWrittenIsReportedAndLeavesNoBrokenFile() {
    QFETCH(QString, failure);
    QFETCH(QString, reason);
#ifndef Q_OS_UNIX
    QSKIP("needs a file size limit and /dev/full");
#else
    const QTemporaryDir dir;
    const QString earlier = dir.filePath(QStringLiteral("pages.pdf"));
    // An earlier PDF file sits at the path, to show that a failed print leaves it unchanged.
    const QByteArray old("%PDF-1.4 an earlier print\n");
    {
        QFile file(earlier);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(old) == old.size());
    }
    QString path = earlier;
    if (failure == QLatin1String("folder gone")) {
        path = dir.filePath(QStringLiteral("gone/pages.pdf"));
    } else if (failure == QLatin1String("device")) {
        // /dev/full can be opened but is not a regular file, which is the reason the message must
        // give.
        path = QStringLiteral("/dev/full");
    }
    platform::QtPrinting printing = printingToPdf(path);
    testing::TestApp t(printing);
    // Forty people give enough output to run into the size limit.
    Window1& w = windowWithPages(t, people(40));
    {
        // The limit exists only for this click, not for the checks that follow.
        std::optional<testing::FileSizeLimit> limit;
        if (failure == QLatin1String("disk full")) {
            limit.emplace();
        }
        w.PushButtonPrint()->click();
    }

    QCOMPARE(t.dialogs.errors.size(), std::size_t(1));
    QCOMPARE(t.dialogs.errors.front().title, QStringLiteral("Printer error"));
    const QString message = t.dialogs.errors.front().message;
    qInfo().noquote() << message;
    // The whole message is compared, so the quoted native path, the reason and the closing
    // sentence are all fixed.
    QCOMPARE(message,
             QStringLiteral("Nothing was printed to \"%1\": %2. A file already there is kept unchanged.")
                 .arg(QDir::toNativeSeparators(path), reason));
    QFile file(earlier);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), old);
    // Besides the earlier file, nothing is left in the folder: no half-written file, and no "gone"
    // folder created.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("pages.pdf")});
    QVERIFY(!QGuiApplication::overrideCursor());
#endif
}

void TestPrint::printerDialogChoicesTakeEffect_data() {
    QTest::addColumn<int>("copies");
    QTest::addColumn<bool>("collate");
    QTest::addColumn<bool>("lastFirst");
    // fromPage and toPage pick a page range, and 0 prints every page.
    QTest::addColumn<int>("fromPage"); // 0 for every page
    QTest::addColumn<int>("toPage");
    // Each number is the page a PDF sheet shows, in order; two collated copies repeat the whole
    // run, while uncollated copies repeat each page in turn.
    QTest::addColumn<QString>("sheets"); // whose page each sheet shows, in order
    QTest::newRow("as they come") << 1 << true << false << 0 << 0 << "1 2 3 4";
    QTest::newRow("pages 2 to 3") << 1 << true << false << 2 << 3 << "2 3";
    QTest::newRow("two copies, collated") << 2 << true << false << 0 << 0 << "1 2 3 4 1 2 3 4";
    QTest::newRow("two copies, not collated") << 2 << false << false << 0 << 0 << "1 1 2 2 3 3 4 4";
    QTest::newRow("last page first") << 1 << true << true << 0 << 0 << "4 3 2 1";
    QTest::newRow("pages 2 to 3, last first, two collated copies")
        << 2 << true << true << 2 << 3 << "3 2 3 2";
}

void TestPrint::printerDialogChoicesTakeEffect() {
    QFETCH(int, copies);
    QFETCH(bool, collate);
    QFETCH(bool, lastFirst);
    QFETCH(int, fromPage);
    QFETCH(int, toPage);
    QFETCH(QString, sheets);
    const PdfPrint print([](testing::TestApp&, Window1& w) { w.ListBox2()->setRows(pagesFor(people(4))); },
                         QStringLiteral("1"), {.choose = [&](QPrinter& printer) {
                             printer.setCopyCount(copies);
                             printer.setCollateCopies(collate);
                             printer.setPageOrder(lastFirst ? QPrinter::LastPageFirst
                                                            : QPrinter::FirstPageFirst);
                             if (fromPage > 0) {
                                 printer.setPrintRange(QPrinter::PageRange);
                                 printer.setFromTo(fromPage, toPage);
                             }
                         }});
    if (!print.toolsFound) {
        QSKIP("poppler-utils is not installed (scripts/setup installs it)");
    }
    if (sheets.isEmpty()) {
        QCOMPARE(print.errors.size(), std::size_t(1));
        QCOMPARE(
            print.errors.front().message,
            QStringLiteral("Nothing was printed: the pages chosen, 5-9, are not among the 4 sheets of this "
                           "print."));
        return;
    }
    QVERIFY(print.errors.empty());
    const std::vector<QStringList> pages = personsIn(print.rows);
    QStringList shown;
    for (const PdfPrint::Sheet& sheet : print.sheets()) {
        const QStringList texts = textsOf(sheet);
        // The first line of a sheet is a name such as "Person 3", so its second word gives the
        // page number.
        const qsizetype page = texts.value(0).section(QLatin1Char(' '), 1).toInt();
        // The whole sheet must equal that person's page, not just its first line.
        QVERIFY2(page >= 1 && texts == pages.at(std::size_t(page - 1)),
                 qPrintable(texts.join(QLatin1Char('/'))));
        shown << QString::number(page);
    }
    QCOMPARE(shown.join(QLatin1Char(' ')), sheets);
}

void TestPrint::refusedJobIsReportedWithTheReason() {
    QString askedFor;
    const PdfPrint print([](testing::TestApp&, Window1& w) { w.ListBox2()->setRows(pagesFor(people(2))); },
                         QStringLiteral("1"), {.refusedJob = [&](const QPrinter& printer) {
                             askedFor = printer.outputFileName();
                             return std::optional<QString>(
                                 QStringLiteral("Destination is not accepting jobs."));
                         }});
    QVERIFY(!askedFor.isEmpty());
    QCOMPARE(print.errors.size(), std::size_t(1));
    QCOMPARE(print.errors.front().title, QStringLiteral("Printer error"));
    const QString message = print.errors.front().message;
    // The message must name the file that was asked for, start as the other refusals do and carry
    // the reason unchanged.
    QVERIFY2(message.contains(QDir::toNativeSeparators(askedFor)) &&
                 message.startsWith(QStringLiteral("Nothing was printed")) &&
                 message.contains(QStringLiteral("Destination is not accepting jobs.")),
             qPrintable(message));
}

void TestPrint::queueThatRejectsJobsIsReported() {
    // A real print queue set to refuse jobs (cupsreject), named by the one who runs the test.
    const QString queue = qEnvironmentVariable("TOLVANE_REJECTING_QUEUE");
    if (queue.isEmpty()) {
        QSKIP("set TOLVANE_REJECTING_QUEUE to a print queue that rejects jobs");
    }
    platform::QtPrinting printing([](QPrinter&, QWidget*) { return true; },
                                  [&](QPrinter& printer, QWidget*) {
                                      printer.setOutputFormat(QPrinter::NativeFormat);
                                      printer.setPrinterName(queue);
                                      // The printer dialog succeeds only if Qt takes the queue's
                                      // name, so an unknown name cancels the print instead of
                                      // failing it.
                                      return printer.printerName() == queue;
                                  });
    testing::TestApp t(printing);
    Window1& w = windowWithPages(t, people(2));
    w.PushButtonPrint()->click();
    QCOMPARE(t.dialogs.errors.size(), std::size_t(1));
    // The error must name the queue in double quotes; the message is also logged for the one
    // running the test.
    QVERIFY2(t.dialogs.errors.front().message.contains(QLatin1Char('"') + queue + QLatin1Char('"')),
             qPrintable(t.dialogs.errors.front().message));
    qInfo().noquote() << t.dialogs.errors.front().message;
}

QTEST_MAIN(TestPrint)
#include "test_print.moc"
