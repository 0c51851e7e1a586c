#include "gradesheets/window1.h"
#include "platform/qtprinting.h"
#include "platform/textops.h"
#include "support/testapp.h"

#include <QApplication>
#include <QDir>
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

using gradesheets::Window1;
using testing::RecordingPrinting;

namespace {

const QString kFormFeed(platform::kFormFeed);

// The output rows of one page per name: name row, two grade rows, form-feed row.
QStringList pagesFor(const QStringList& names) {
    QStringList rows;
    for (const QString& name : names) {
        rows << QStringLiteral("     ") + name
             << QStringLiteral("Quiz          9         Exam             85")
             << QStringLiteral("Lab          10                            ") << kFormFeed;
    }
    return rows;
}

QStringList people(int n) {
    QStringList names;
    for (int i = 1; i <= n; ++i) {
        names << QStringLiteral("Person %1").arg(i);
    }
    return names;
}

Window1& windowWithPages(testing::TestApp& t, const QStringList& names, const QString& peoplePerSheet = "1") {
    Window1& w = t.app().ImplicitWindow1();
    w.EditField4()->setText(peoplePerSheet);
    w.ListBox2()->setRows(pagesFor(names));
    return w;
}

// Confirms both dialogs of the next print, the page setup with the given settings.
void confirmNextPrint(RecordingPrinting& printing, const QString& settings = QStringLiteral("layout")) {
    printing.pageSetupAnswers.push_back(settings);
    printing.printerAnswers.push_back(true);
}

// Prints rows through Qt's printing into a PDF file, both dialogs confirmed, and reads the file
// back with poppler's tools.
class PdfPrint final {
public:
    // fill puts the pages into the main window.
    PdfPrint(const std::function<void(testing::TestApp&, Window1&)>& fill, const QString& peoplePerSheet) {
        toolsFound = !QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty() &&
                     !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty();
        platform::QtPrinting printing([](QPrinter&, QWidget*) { return true; },
                                      [this](QPrinter& printer, QWidget*) {
                                          printer.setOutputFormat(QPrinter::PdfFormat);
                                          printer.setOutputFileName(pdf_);
                                          return true;
                                      });
        testing::TestApp t(printing);
        Window1& w = t.app().ImplicitWindow1();
        fill(t, w);
        w.EditField4()->setText(peoplePerSheet);
        for (qsizetype i = 0; i < w.ListBox2()->RowCount(); ++i) {
            rows << w.ListBox2()->CellTextAt(i);
        }
        w.PushButtonPrint()->click();
        errors = t.dialogs.errors;
        w.close();
    }

    // The tool's output for the PDF file.
    QString run(const char* tool, QStringList arguments) const {
        arguments << pdf_;
        if (qstrcmp(tool, "pdftotext") == 0) {
            arguments << QStringLiteral("-"); // to standard output
        }
        QProcess process;
        process.start(QStandardPaths::findExecutable(QString::fromLatin1(tool)), arguments);
        process.waitForFinished();
        return QString::fromUtf8(process.readAllStandardOutput());
    }

    bool toolsFound = false;
    QStringList rows; // as printed
    std::vector<testing::ScriptedDialogs::Error> errors;

private:
    QTemporaryDir dir_;
    QString pdf_ = dir_.filePath(QStringLiteral("pages.pdf"));
};

} // namespace

class TestPrint : public QObject {
    Q_OBJECT
private slots:
    void cleanup();
    void blocksGoOntoSheets_data();
    void blocksGoOntoSheets();
    void eachBlockHoldsOnePersonAndLaterBlocksStartWithAnEmptyLine();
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
};

void TestPrint::cleanup() {
    testing::closeAllWindows();
}

void TestPrint::blocksGoOntoSheets_data() {
    QTest::addColumn<QString>("peoplePerSheet");
    QTest::addColumn<int>("persons");
    QTest::addColumn<QString>("sheets"); // tops in points, "|" for each new sheet asked for
    QTest::newRow("one a sheet") << "1" << 3 << "36 | 36 | 36 |";
    QTest::newRow("four people, two a sheet") << "2" << 4 << "36 396 | 36 396 |";
    QTest::newRow("three people, two a sheet") << "2" << 3 << "36 396 | 36";
    QTest::newRow("three a sheet") << "3" << 4 << "36 276 516 | 36";
    QTest::newRow("five a sheet") << "5" << 6 << "36 180 324 467 612 | 36";
    QTest::newRow("ten a sheet") << "10" << 10 << "36 108 180 251 324 396 467 540 612 684 |";
    // Values no block count can equal: a block that would fall off the sheet starts a new one.
    QTest::newRow("two and a half") << "2.5" << 7 << "36 324 612 | 36 324 612 | 36";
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
    for (const RecordingPrinting::Block& b : job.blocks) {
        QCOMPARE(b.left, 36);
        QCOMPARE(b.width, 540);
        QCOMPARE(b.height, 720);
        QVERIFY(QFontInfo(b.font).fixedPitch());
        QCOMPARE(b.font.pointSizeF(), 12.0);
    }
}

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

    QCOMPARE(t.printing.offeredSettings, std::vector<QString>{QStringLiteral("earlier")});
    QCOMPARE(t.printing.printerDialogs, printerDialogs);
    QVERIFY(t.printing.jobs.empty());
    QCOMPARE(t.app().PrinterSettings, settingsAfter);
    QVERIFY(t.dialogs.errors.empty());
    QCOMPARE(w.EditField1()->toPlainText(), QString());
}

void TestPrint::confirmedSettingsAreOfferedToLaterPrintsFromAnyMainWindow() {
    testing::TestApp t;
    confirmNextPrint(t.printing, QStringLiteral("first"));
    windowWithPages(t, people(1)).PushButtonPrint()->click();
    t.printing.pageSetupAnswers.push_back(QStringLiteral("second")); // printer dialog cancelled
    windowWithPages(t, people(1)).PushButtonPrint()->click();

    t.app().ImplicitWindow1().close();
    Window1& reopened = windowWithPages(t, people(1));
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
    t.printing.failingDraw = 1;
    confirmNextPrint(t.printing);
    w.PushButtonPrint()->click();

    QCOMPARE(t.dialogs.errors.size(), std::size_t(1));
    QCOMPARE(t.dialogs.errors.front().title, QStringLiteral("Printer error"));
    QVERIFY(t.printing.jobs.front()->ended);
    QCOMPARE(w.EditField1()->toPlainText(), QString());

    confirmNextPrint(t.printing);
    w.PushButtonPrint()->click();
    QCOMPARE(t.printing.jobs.back()->blocks.front().text.section(QLatin1Char('\n'), 0, 0),
             QStringLiteral("     Ann"));
}

void TestPrint::printerThatRefusesTheFinishedJobIsReported() {
    testing::TestApp t;
    Window1& w = windowWithPages(t, people(2));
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
    platform::QtPrinting printing([](QPrinter&, QWidget*) { return true; },
                                  [&](QPrinter& printer, QWidget*) {
                                      printer.setOutputFormat(QPrinter::PdfFormat);
                                      printer.setOutputFileName(unwritable);
                                      return true;
                                  });
    testing::TestApp t(printing);
    Window1& w = windowWithPages(t, people(2));
    w.PushButtonPrint()->click();

    QCOMPARE(t.dialogs.errors.size(), std::size_t(1));
    QCOMPARE(t.dialogs.errors.front().title, QStringLiteral("Printer error"));
    QVERIFY(t.dialogs.errors.front().message.contains(QDir::toNativeSeparators(unwritable)));
    QCOMPARE(w.EditField1()->toPlainText(), QString());
}

void TestPrint::headingOnlyFileShowsBothDialogsAndDrawsNothing() {
    testing::TestApp t;
    Window1& w = windowWithPages(t, {});
    confirmNextPrint(t.printing);
    w.PushButtonPrint()->click();
    QCOMPARE(t.printing.offeredSettings.size(), std::size_t(1));
    QCOMPARE(t.printing.printerDialogs, 1);
    QCOMPARE(t.printing.jobs.size(), std::size_t(1));
    QCOMPARE(t.printing.jobs.front()->sheets, QString());
    QVERIFY(t.printing.jobs.front()->ended);
}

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
        const qsizetype at = lines.indexOf(QRegularExpression(QStringLiteral("^\\s*") + names[p] + "$"));
        QVERIFY2(at >= 0, qPrintable(names[p] + " missing on sheet:\n" + sheets[sheetOf[p]]));
        // The rows come out as the list holds them, from one left edge, 36 points = 5 columns in.
        const qsizetype first = print.rows.indexOf(QStringLiteral("     ") + names[p]);
        for (qsizetype r = 0; print.rows.at(first + r) != kFormFeed; ++r) {
            QCOMPARE(lines.value(at + r),
                     QString(5, QLatin1Char(' ')) + platform::TrimTrailing(print.rows.at(first + r)));
        }
    }
    QVERIFY(!sheets.mid(2).join(QString()).contains(QRegularExpression("\\S")));
}

void TestPrint::longPageKeepsTheWholeLinesThatFitAndNoBlankLastSheet() {
    QStringList rows{QStringLiteral("     Long")};
    for (int i = 1; i <= 80; ++i) {
        rows << QStringLiteral("Row%1").arg(i, 2, 10, QLatin1Char('0'));
    }
    rows << kFormFeed << pagesFor({QStringLiteral("Short")});
    const PdfPrint print([&](testing::TestApp&, Window1& w) { w.ListBox2()->setRows(rows); }, "1");
    if (!print.toolsFound) {
        QSKIP("poppler-utils is not installed (scripts/setup installs it)");
    }
    QVERIFY(print.errors.empty());
    // One person a sheet: the sheet asked for after the last person stays unprinted.
    QVERIFY(print.run("pdfinfo", {}).contains(QRegularExpression("Pages:\\s+2\\n")));

    const QString firstSheet = print.run("pdftotext", {"-bbox", "-f", "1", "-l", "1"});
    const QRegularExpression word(QStringLiteral("<word [^>]*yMax=\"([0-9.]+)\">([^<]*)</word>"));
    QStringList printed;
    for (const QRegularExpressionMatch& m : word.globalMatch(firstSheet)) {
        QVERIFY2(m.captured(1).toDouble() <= 36 + 720, qPrintable(m.captured(2) + " ends below the block"));
        if (m.captured(2).startsWith(QStringLiteral("Row"))) {
            printed << m.captured(2);
        }
    }
    // 720 points hold about fifty lines of 12-point text; those drawn are the first ones, in order.
    QVERIFY2(printed.size() > 40 && printed.size() < 60, qPrintable(printed.join(' ')));
    QCOMPARE(printed, rows.mid(1, printed.size()));
}

QTEST_MAIN(TestPrint)
#include "test_print.moc"
