// Times the main window's commands on generated grade books of growing size, through the same
// code a user's clicks run: offscreen, with scripted file dialogs.
//
//   tolvane_bench [--runs N] [--only PEOPLExCOLUMNS|long-line|print-long-line|print-2000x30] [--quick]
//
// --only times one of the books alone (for a profiler); --quick runs only the smallest book,
// the long line and its print once and checks the results, asserting no times.

#include "gradebook.h"
#include "gradesheets/window1.h"
#include "platform/peakmemory.h"
#include "platform/qtprinting.h"
#include "support/testapp.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

using gradesheets::Window1;

// The size of one generated book. It is printed by label() as "PEOPLExCOLUMNS", and that is the
// form --only expects.
struct Book {
    int people;
    int columns;
};

// The small class first, then the 150-column books whose consecutive ratios show the growth.
constexpr std::array<Book, 5> kBooks = {{{40, 30}, {100, 150}, {1000, 150}, {10000, 150}, {100000, 150}}};

// Each step indexes Result::seconds, the samples in measure and kStepNames. kSteps must stay last,
// because it is the count of steps.
enum Step { Read, Build, Rebuild, RebuildPainted, EveryRow, Save, kSteps };
constexpr std::array<const char*, kSteps> kStepNames = {"read (processopen)",       "build + first screen",
                                                        "rebuild after width edit", "rebuild, screen painted",
                                                        "every row in order",       "save (PushButtonSave)"};

// Rows a screen of the output list shows.
constexpr int kScreenRows = 40;

// The small class again, its first person's name a pasted text of 5 MB: both lists show it.
constexpr Book kLongLineBook = {40, 30};
// 5 << 20 is 5,242,880 bytes.
constexpr qsizetype kLongNameBytes = 5 << 20;
constexpr const char* kLongLineLabel = "long-line";

// Prints through Qt into a PDF file, one person a sheet: three people, the middle one's name
// of kLongNameBytes; and a class of 2,000.
constexpr const char* kPrintLongLineLabel = "print-long-line";
constexpr Book kPrintBook = {2000, 30};
constexpr const char* kPrintBookLabel = "print-2000x30";

// The measurements for one book. seconds holds the median over the runs for each Step.
struct Result {
    Book book;
    // people + 2 counts the heading and the maxima line. The window's person count must equal it
    // after every read.
    std::int64_t lines = 0; // person: heading, people and maxima
    qsizetype rows = 0;     // output rows
    std::array<double, kSteps> seconds{};
    // Peak resident memory of one run, from the read to the pages walked through, and to the
    // end of saving; measured for the largest book only.
    std::optional<std::int64_t> peakShown;
    std::optional<std::int64_t> peakSaved;
};

// Every failed check in the benchmark ends the process here with exit status 1.
[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "tolvane_bench: %s\n", what.c_str());
    std::exit(1);
}

// A short write counts as a failure, just as a failed open does.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        fail("cannot write " + path.toStdString());
    }
}

// The steady clock is used so that changes to the system clock during a run cannot distort a
// sample.
template <class F> double timed(F&& f) {
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// For an even count it averages the two middle values: {1, 2, 3, 4} gives 2.5. Callers always pass
// at least one sample, since runs is at least 1.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// What the list view asks for to show its first screen.
qsizetype firstScreen(const Window1& w) {
    // The result is the row count plus the lengths of up to kScreenRows rows. A list of 697 rows
    // therefore adds 697 and the lengths of its first 40.
    const qsizetype count = w.ListBox2()->RowCount();
    qsizetype characters = count;
    for (qsizetype i = 0; i < std::min<qsizetype>(count, kScreenRows); ++i) {
        characters += w.ListBox2()->CellTextAt(i).size();
    }
    return characters;
}

// The errors collected by the scripted dialogs are only inspected here, never emptied. Once any
// error has been recorded, every later check fails and names the step.
void checkNoError(const testing::TestApp& t, const char* step) {
    if (!t.dialogs.errors.empty()) {
        fail(std::string(step) + " reported: " + t.dialogs.errors.back().message.toStdString());
    }
}

// The book is measured through the window's own buttons and fields, once for each run. The result
// holds each step's median, and when resetPeak is set, the peak memory.
Result measure(testing::TestApp& t, Window1& w, const QTemporaryDir& dir, Book book, int runs,
               bool resetPeak) {
    const QString input = dir.filePath(QStringLiteral("book-%1x%2.txt").arg(book.people).arg(book.columns));
    const QString output = dir.filePath(QStringLiteral("Gradesheets.txt"));
    writeFile(input, bench::GradeBook(book.people, book.columns));

    Result result;
    result.book = book;
    // For 40x30: lines = 42 and half = 16. Each of the 41 lines after the heading makes a page of
    // half + 1 = 17 rows, so 697 rows are expected.
    result.lines = book.people + 2;
    const std::int64_t half = book.columns / 2 + 1;
    const qsizetype expectedRows = qsizetype((result.lines - 1) * (half + 1));
    std::array<std::vector<double>, kSteps> samples;
    // The volatile sink keeps the text lengths that are read inside the timed code from being
    // discarded as unused.
    volatile qsizetype sink = 0;

    // A peak is recorded only for the book that resets the peak. Across runs it keeps the largest
    // value seen.
    const auto notePeak = [&](std::optional<std::int64_t>& peak) {
        if (const auto bytes = platform::PeakResidentBytes(); resetPeak && bytes) {
            peak = std::max(peak.value_or(0), *bytes);
        }
    };
    for (int run = 0; run < runs; ++run) {
        // The reset is needed so that this run's peak does not include memory used by earlier
        // books or runs.
        if (resetPeak) {
            platform::ResetPeakResident();
        }
        // The answer is queued before the click, so the open dialog that the click raises returns
        // this file.
        t.dialogs.openAnswers.push_back(input);
        samples[Read].push_back(timed([&] { w.PushButtonOpen()->click(); }));
        checkNoError(t, "reading");
        if (w.person != result.lines || w.nxmax != book.columns) {
            fail("reading gave " + std::to_string(w.person) + " lines of " + std::to_string(w.nxmax) +
                 " fields");
        }

        // The build is timed directly through processchange, together with the reading of a first
        // screen.
        samples[Build].push_back(timed([&] {
            w.processchange();
            sink = sink + firstScreen(w);
        }));

        QLineEdit* width = w.EditField2();
        // The text alternates between 20 and 19, so each setText really changes the width and
        // starts a rebuild.
        const QString other =
            width->text() == QStringLiteral("20") ? QStringLiteral("19") : QStringLiteral("20");
        samples[Rebuild].push_back(timed([&] {
            width->setText(other);
            sink = sink + firstScreen(w);
        }));
        // The same, with the list painting its first screen as a user would see it.
        samples[RebuildPainted].push_back(timed([&] {
            // After the timed rebuild the text equals other, so this sets 21. Each run thus still
            // changes the width.
            width->setText(width->text() == other ? QStringLiteral("21") : other);
            // repaint() paints at once, inside the timed code, rather than queuing an update.
            w.ListBox2()->viewport()->repaint();
        }));
        checkNoError(t, "rebuilding");

        // rows lives outside the lambda so that the count it reaches can be checked after the
        // timing.
        qsizetype rows = 0;
        samples[EveryRow].push_back(timed([&] {
            const platform::ListBox* list = w.ListBox2();
            for (; rows < list->RowCount(); ++rows) {
                sink = sink + list->CellTextAt(rows).size();
            }
        }));
        if (rows != expectedRows) {
            fail("the pages have " + std::to_string(rows) + " rows, not " + std::to_string(expectedRows));
        }
        result.rows = rows;
        notePeak(result.peakShown);

        // The old output is removed so that the check after the loop reads the file the last save
        // wrote.
        QFile::remove(output);
        t.dialogs.saveAnswers.push_back(output);
        samples[Save].push_back(timed([&] { w.PushButtonSave()->click(); }));
        checkNoError(t, "saving");
        notePeak(result.peakSaved);
    }
    // Resetting the width to 20 lets the next book start from the same width.
    w.EditField2()->setText(QStringLiteral("20"));

    for (int s = 0; s < kSteps; ++s) {
        result.seconds[std::size_t(s)] = median(samples[std::size_t(s)]);
    }
    // The check reads the first 64 bytes of the last run's saved file and needs at least one line
    // ending among them.
    if (QFile saved(output); !saved.open(QIODevice::ReadOnly) || saved.read(64).count('\n') == 0) {
        fail("saving wrote no lines");
    }
    QFile::remove(output);
    QFile::remove(input);
    return result;
}

// A repaint of the main window, both lists showing a line of kLongNameBytes at their top.
double measureLongLine(testing::TestApp& t, Window1& w, const QTemporaryDir& dir, int runs) {
    const QString input = dir.filePath(QStringLiteral("long-line.txt"));
    writeFile(input, bench::BookWithLongName(kLongLineBook.people, kLongLineBook.columns, kLongNameBytes));
    t.dialogs.openAnswers.push_back(input);
    w.PushButtonOpen()->click();
    checkNoError(t, "reading the long line");
    // The long name must be in row 1 of ListBox1 and in row 0 of ListBox2, each row at least
    // kLongNameBytes long.
    if (w.ListBox1()->CellTextAt(1).size() < kLongNameBytes ||
        w.ListBox2()->CellTextAt(0).size() < kLongNameBytes) {
        fail("the long line is not at the top of both lists");
    }
    std::vector<double> samples;
    for (int run = 0; run < runs; ++run) {
        // Everything the window shows, painted as when it is uncovered; a repaint() of the
        // window itself would skip its opaque children.
        samples.push_back(timed([&] { w.grab(); }));
    }
    QFile::remove(input);
    return median(samples);
}

// The print command on a book, one person a sheet, into the PDF file the scripted printer dialog
// chooses.
double measurePrint(testing::TestApp& t, Window1& w, const QTemporaryDir& dir, const QString& pdf,
                    const QByteArray& book, int runs) {
    const QString input = dir.filePath(QStringLiteral("print.txt"));
    writeFile(input, book);
    t.dialogs.openAnswers.push_back(input);
    w.PushButtonOpen()->click();
    checkNoError(t, "reading the book to print");
    // The setting is given as 1, for one person a sheet, before any run is timed.
    w.EditField4()->setText(QStringLiteral("1"));
    std::vector<double> samples;
    for (int run = 0; run < runs; ++run) {
        // The PDF is removed first so that the size check sees only the file written by this run.
        QFile::remove(pdf);
        // The 5 MB name wraps into more lines than a sheet holds: printed anyway, as asked.
        t.dialogs.proceedAnswers.assign(1, true);
        samples.push_back(timed([&] { w.PushButtonPrint()->click(); }));
        checkNoError(t, "printing");
        if (QFileInfo(pdf).size() == 0) {
            fail("printing wrote no PDF file");
        }
    }
    QFile::remove(pdf);
    QFile::remove(input);
    return median(samples);
}

// Fewer decimals are shown as the value grows: 3.14159 ms prints "3.142", 42.5 prints "42.50" and
// 123.4 prints "123.4".
std::string milliseconds(double seconds) {
    char text[32];
    const double ms = seconds * 1000;
    std::snprintf(text, sizeof text, ms < 10 ? "%.3f" : ms < 100 ? "%.2f" : "%.1f", ms);
    return text;
}

std::string label(Book b) {
    return std::to_string(b.people) + "x" + std::to_string(b.columns);
}

// The ratio columns start at the second book, because 40x30 has a different column count. With the
// five books the columns are 100->1000, 1000->10000 and 10000->100000.
void printTable(const std::vector<Result>& results, int runs) {
    std::printf("\nMedian of %d run(s), milliseconds. Ratios: time at the next 150-column size over time at\n"
                "this one (10x the people; a ratio near 10 is linear growth).\n\n",
                runs);
    std::printf("%-26s", "");
    for (const Result& r : results) {
        std::printf("%12s", label(r.book).c_str());
    }
    for (std::size_t i = 1; i + 1 < results.size(); ++i) {
        std::printf("%14s", (std::to_string(results[i].book.people) + "->" +
                             std::to_string(results[i + 1].book.people))
                                .c_str());
    }
    std::printf("\n");
    for (int s = 0; s < kSteps; ++s) {
        std::printf("%-26s", kStepNames[std::size_t(s)]);
        for (const Result& r : results) {
            std::printf("%12s", milliseconds(r.seconds[std::size_t(s)]).c_str());
        }
        for (std::size_t i = 1; i + 1 < results.size(); ++i) {
            const double a = results[i].seconds[std::size_t(s)];
            const double b = results[i + 1].seconds[std::size_t(s)];
            // When either time is zero there is no meaningful ratio, so the column shows n/a.
            if (a > 0 && b > 0) {
                std::printf("%14.1f", b / a);
            } else {
                std::printf("%14s", "n/a");
            }
        }
        std::printf("\n");
    }
    std::printf("%-26s", "output rows");
    for (const Result& r : results) {
        std::printf("%12lld", static_cast<long long>(r.rows));
    }
    std::printf("\n");
}

// The pointer it returns points into results and is valid only while that vector is left
// unchanged.
const Result* find(const std::vector<Result>& results, int people, int columns) {
    for (const Result& r : results) {
        if (r.book.people == people && r.book.columns == columns) {
            return &r;
        }
    }
    return nullptr;
}

// A missed target is only printed as MISSED. It does not change the exit status.
void check(const char* what, double value, double limit, const char* unit) {
    std::printf("  %-52s %10.3f %-2s (limit %g)  %s\n", what, value, unit, limit,
                value <= limit ? "met" : "MISSED");
}

// Each optional target is checked only if it was measured. The book targets need 40x30, 10000x150
// and 100000x150 all measured, so --only skips them.
void printTargets(const std::vector<Result>& results, std::optional<double> longLine,
                  std::optional<double> printLongLine, std::optional<double> printBook) {
    std::printf("\nTargets:\n");
    if (longLine) {
        check("repaint of the main window with a 5 MB line", *longLine * 1000, 10, "ms");
    }
    if (printLongLine) {
        check("print, three people, the middle one's name 5 MB", *printLongLine * 1000, 200, "ms");
    }
    if (printBook) {
        // The time before lines were set 12 points apart and laid out only as far as they show.
        check("print 2000x30, one a sheet", *printBook, 2.0, "s");
    }
    const Result* small = find(results, 40, 30);
    const Result* ten = find(results, 10000, 150);
    const Result* hundred = find(results, 100000, 150);
    if (!small || !ten || !hundred) {
        return;
    }
    check("read 10000x150", ten->seconds[Read], 0.1, "s");
    for (const Step s : {Rebuild, RebuildPainted}) {
        check((std::string(kStepNames[s]) + " 10000x150").c_str(), ten->seconds[s] * 1000, 5, "ms");
        check((std::string(kStepNames[s]) + " 40x30").c_str(), small->seconds[s] * 1000, 1, "ms");
    }
    check("every row in order 10000x150", ten->seconds[EveryRow], 0.25, "s");
    for (const Step s : {Read, EveryRow, Save}) {
        // Take 10,002 lines read in 1 s and 100,002 lines read in 12 s. The costs per line are
        // about 1.0e-4 s and 1.2e-4 s, a ratio of about 1.2, which is within the 1.5 limit.
        const double perLineTen = ten->seconds[s] / double(ten->lines);
        const double perLineHundred = hundred->seconds[s] / double(hundred->lines);
        if (perLineTen > 0 && perLineHundred > 0) {
            const std::string what = std::string("cost per person, 100000 over 10000: ") + kStepNames[s];
            check(what.c_str(), perLineHundred / perLineTen, 1.5, "x");
        }
    }
    if (hundred->peakShown) {
        // The bytes are divided by 1 << 20, so the limit is 1536 MB.
        check("peak memory 100000x150, pages shown", double(*hundred->peakShown) / (1 << 20), 1536, "MB");
    } else {
        std::printf("  peak memory: not reported on this system\n");
    }
}

} // namespace

int main(int argc, char** argv) {
    // The offscreen platform is used only when the caller has not chosen a platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);

    int runs = 5;
    bool quick = false;
    QString only;
    const QStringList args = QApplication::arguments();
    for (qsizetype i = 1; i < args.size(); ++i) {
        if (args[i] == QStringLiteral("--quick")) {
            quick = true;
        } else if (args[i] == QStringLiteral("--runs") && i + 1 < args.size() && args[i + 1].toInt() > 0) {
            runs = args[++i].toInt();
        } else if (args[i] == QStringLiteral("--only") && i + 1 < args.size()) {
            only = args[++i];
        } else {
            fail("usage: tolvane_bench [--runs N] [--only "
                 "PEOPLExCOLUMNS|long-line|print-long-line|print-2000x30] "
                 "[--quick]");
        }
    }
    // --quick always runs once, whatever --runs says.
    if (quick) {
        runs = 1;
    }

    QTemporaryDir dir;
    if (!dir.isValid()) {
        fail("no temporary folder");
    }
    const QString pdf = dir.filePath(QStringLiteral("pages.pdf"));
    // Both callbacks accept, as a user confirming each dialog would. The second one sends the
    // printer's output to pages.pdf in the temporary folder.
    platform::QtPrinting printing([](QPrinter&, QWidget*) { return true; },
                                  [&pdf](QPrinter& printer, QWidget*) {
                                      printer.setOutputFormat(QPrinter::PdfFormat);
                                      printer.setOutputFileName(pdf);
                                      return true;
                                  });
    testing::TestApp t(printing);
    Window1& w = t.app().ImplicitWindow1();
    // Shown and exposed, or a repaint paints nothing.
    w.show();
    // The window must be exposed before anything is timed, or the painting steps would paint
    // nothing.
    if (!QTest::qWaitForWindowExposed(&w)) {
        fail("the main window is not shown");
    }

    std::vector<Result> results;
    for (const Book book : kBooks) {
        if (!only.isEmpty() && only.toStdString() != label(book)) {
            continue;
        }
        // Only the last entry of kBooks resets and records peak memory.
        const bool largest = book.people == kBooks.back().people && book.columns == kBooks.back().columns;
        std::fprintf(stderr, "%s...\n", label(book).c_str());
        results.push_back(measure(t, w, dir, book, runs, largest));
        // --quick stops after the first book, which is the smallest.
        if (quick) {
            break;
        }
    }
    std::optional<double> longLine;
    if (only.isEmpty() || only == QLatin1StringView(kLongLineLabel)) {
        std::fprintf(stderr, "%s...\n", kLongLineLabel);
        longLine = measureLongLine(t, w, dir, runs);
    }
    std::optional<double> printLongLine;
    if (only.isEmpty() || only == QLatin1StringView(kPrintLongLineLabel)) {
        std::fprintf(stderr, "%s...\n", kPrintLongLineLabel);
        printLongLine = measurePrint(t, w, dir, pdf, bench::BookWithLongName(3, 30, kLongNameBytes, 2), runs);
    }
    std::optional<double> printBook;
    // --quick skips this print, but naming it with --only still runs it.
    if ((only.isEmpty() && !quick) || only == QLatin1StringView(kPrintBookLabel)) {
        std::fprintf(stderr, "%s...\n", kPrintBookLabel);
        printBook =
            measurePrint(t, w, dir, pdf, bench::GradeBook(kPrintBook.people, kPrintBook.columns), runs);
    }
    // This is reached only when --only matched no book and none of the three labels.
    if (results.empty() && !longLine && !printLongLine && !printBook) {
        fail("no book named " + only.toStdString());
    }
    if (!results.empty()) {
        printTable(results, runs);
    }
    if (longLine) {
        std::printf("\n%-52s%12s\n", "repaint of the main window, a 5 MB line (ms)",
                    milliseconds(*longLine).c_str());
    }
    if (printLongLine) {
        std::printf("%-52s%12s\n", "print, the middle one of 3 names 5 MB (ms)",
                    milliseconds(*printLongLine).c_str());
    }
    if (printBook) {
        std::printf("%-52s%12s\n", "print 2000x30, one a sheet (ms)", milliseconds(*printBook).c_str());
    }
    // --quick prints no memory figures and no targets, only the timings.
    if (!quick) {
        const Result* largest = results.empty() ? nullptr : &results.back();
        // Memory is printed only when the largest book was measured and the system reports peak
        // resident memory.
        if (largest && largest->peakShown && largest->peakSaved) {
            std::printf(
                "\nPeak resident memory of one %s run: %.0f MB with the pages shown and walked, %.0f MB "
                "when saving them\n",
                label(largest->book).c_str(), double(*largest->peakShown) / (1 << 20),
                double(*largest->peakSaved) / (1 << 20));
        }
        printTargets(results, longLine, printLongLine, printBook);
    }
    return 0;
}
