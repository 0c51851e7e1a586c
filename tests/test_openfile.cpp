/*
 * Drives Window1 through a testing::TestApp whose fake dialogs take queued file names and record
 * filters, error boxes and whether a dialog appeared under the busy cursor. The tests then check
 * what opening a file leaves in the window's counts, cell table and list boxes. Each test builds
 * its own TestApp and opens two-people.txt or a temporary file by the same Open path a user takes,
 * and cleanup closes every window afterwards. Failures are staged by replacing services().readFile
 * with a throwing lambda, which must be in place before the open it should affect. A keptOf
 * snapshot taken before a failed or cancelled open is compared afterwards to prove the earlier
 * pages survive.
 */
#include "gradesheets/window1.h"
#include "platform/exceptions.h"
#include "support/testapp.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <new>

using gradesheets::Window1;

using testing::rowsOf;

namespace {

// Fixture paths come from the TOLVANE_FIXTURES macro plus a slash, so they do not depend on the
// current directory.
QString fixture(const char* name) {
    return QStringLiteral(TOLVANE_FIXTURES "/") + QLatin1String(name);
}

// Visibility is asked relative to the parent, so a button counts as shown even while the test
// window itself is not on screen.
bool shown(QWidget* w) {
    return w->isVisibleTo(w->parentWidget());
}

// Chooses path in the next open dialog and presses "Open", as a user would.
void open(testing::TestApp& t, Window1& w, const QString& path) {
    // The answer must be queued before the click, because the click opens the dialog at once and
    // an empty queue reads as a cancel, which cancelAfterAReadKeepsTheOldPages relies on.
    t.dialogs.openAnswers.push_back(path);
    w.PushButtonOpen()->click();
}

// A failed or short write aborts the whole run with qFatal rather than letting a test open a
// partial file.
QString write(const QTemporaryDir& dir, const char* name, const QByteArray& bytes) {
    const QString path = dir.filePath(QLatin1String(name));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        qFatal("cannot write %s", qPrintable(path));
    }
    return path;
}

// The state a read or a cancelled read leaves behind the window's lists.
struct Kept {
    std::int64_t nxmax;
    // Cell a(1, 2), the first name below the heading row.
    QString firstName;
    QStringList pages;
};

Kept keptOf(const Window1& w) {
    return {w.nxmax, w.a.value(1, 2).toString(), rowsOf(w.ListBox2())};
}

// After a cancelled or failed open the window holds no file: person is 0, ListBox1 is empty and
// Print and Save are hidden. Yet nxmax, the cell table and the ListBox2 pages stay as they were.
void verifyNothingLoadedButKept(const Window1& w, const Kept& before) {
    QCOMPARE(w.person, 0);
    QCOMPARE(w.ListBox1()->RowCount(), 0);
    QVERIFY(!shown(w.PushButtonPrint()));
    QVERIFY(!shown(w.PushButtonSave()));
    QCOMPARE(w.nxmax, before.nxmax);
    QCOMPARE(w.a.value(1, 2), QStringView(before.firstName));
    QCOMPARE(rowsOf(w.ListBox2()), before.pages);
}

} // namespace

class TestOpenFile : public QObject {
    Q_OBJECT
private slots:
    void cleanup();
    void twoPeople_data();
    void twoPeople();
    void cancelAfterAReadKeepsTheOldPages();
    void failedReadReportsAndKeepsTheOldPages_data();
    void failedReadReportsAndKeepsTheOldPages();
    void runningOutOfMemoryIsReportedInPlainWords();
    void busyCursorShowsWhileReadingAndNeverOverADialog();
    void secondNarrowerFileLeavesNothingOfTheFirst();
    void boundsGrowAndStay();
    void emptyFile();
    void openWithTheMainWindowClosedReadsIntoANewWindow();
};

// Closes every window after each test so none survives into the next one.
void TestOpenFile::cleanup() {
    testing::closeAllWindows();
}

// The same file is opened once by the Open button and once by the FileOpen action, and both must
// give the same result.
void TestOpenFile::twoPeople_data() {
    QTest::addColumn<bool>("fromMenu");
    QTest::newRow("Open button") << false;
    QTest::newRow("File menu") << true;
}

void TestOpenFile::twoPeople() {
    QFETCH(bool, fromMenu);
    testing::TestApp t;
    Window1& w = t.app().ImplicitWindow1();
    if (fromMenu) {
        t.dialogs.openAnswers.push_back(fixture("two-people.txt"));
        t.trigger(QStringLiteral("FileOpen"));
    } else {
        open(t, w, fixture("two-people.txt"));
    }
    QVERIFY(t.dialogs.errors.empty());
    // Exactly one open dialog was shown, with four filters, the first covering tab and comma
    // separated text.
    QCOMPARE(t.dialogs.openFilters.size(), std::size_t(1));
    QCOMPARE(t.dialogs.openFilters[0].size(), 4);
    QVERIFY(t.dialogs.openFilters[0][0].contains(QStringLiteral("*.tsv *.txt *.csv")));

    // ListBox1 keeps each line as read, while person counts lines (2) and nxmax the widest line's
    // fields (3).
    QCOMPARE(rowsOf(w.ListBox1()), (QStringList{"Name\tHW1\tHW2", "Ann\t9\t10"}));
    QCOMPARE(w.person, 2);
    QCOMPARE(w.nxmax, 3);
    const QStringList cells{"Name", "HW1", "HW2", "Ann", "9", "10"};
    // i walks the cells row by row: i = 4 gives column 4 % 3 + 1 = 2 and row 4 / 3 + 1 = 2, which
    // must hold 9.
    for (int i = 0; i < cells.size(); ++i) {
        QCOMPARE(w.a.at(i % 3 + 1, i / 3 + 1), QStringView(cells[i]));
    }
    QVERIFY(w.ListBox2()->RowCount() > 0);
    QVERIFY(w.ListBox2()->CellTextAt(0).contains(QStringLiteral("Ann")));
    QVERIFY(shown(w.PushButtonPrint()));
    QVERIFY(shown(w.PushButtonSave()));
}

void TestOpenFile::cancelAfterAReadKeepsTheOldPages() {
    testing::TestApp t;
    Window1& w = t.app().ImplicitWindow1();
    open(t, w, fixture("two-people.txt"));
    const Kept before = keptOf(w);
    // The first read must have built pages, or the later check that they are kept proves nothing.
    QVERIFY(!before.pages.isEmpty());

    w.PushButtonOpen()->click(); // no answer queued: the dialog is cancelled
    // A second recorded filter list shows the dialog really opened before being cancelled.
    QCOMPARE(t.dialogs.openFilters.size(), std::size_t(2));
    verifyNothingLoadedButKept(w, before);
    QVERIFY(t.dialogs.errors.empty());
}

// Three ways a read fails: a path that does not exist, a folder, and an existing file whose read
// is made to throw the IOException a permission error would bring.
void TestOpenFile::failedReadReportsAndKeepsTheOldPages_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("denied");
    QTest::newRow("missing") << fixture("no-such-file.txt") << false;
    QTest::newRow("folder") << QStringLiteral(TOLVANE_FIXTURES) << false;
    QTest::newRow("no permission") << fixture("two-people.txt") << true;
}

void TestOpenFile::failedReadReportsAndKeepsTheOldPages() {
    QFETCH(QString, path);
    QFETCH(bool, denied);
    testing::TestApp t;
    Window1& w = t.app().ImplicitWindow1();
    open(t, w, fixture("two-people.txt"));
    const Kept before = keptOf(w);
    if (denied) {
        // Replacing readFile only after the first open lets that open succeed while the second one
        // fails.
        t.app().services().readFile = [](const QString& p) -> QByteArray {
            throw platform::IOException(
                QStringLiteral("The file \u201C%1\u201D could not be read: Permission denied.")
                    .arg(QDir::toNativeSeparators(p)));
        };
    }

    open(t, w, path);
    // Exactly one error box, titled File error and naming the path with native separators.
    QCOMPARE(t.dialogs.errors.size(), std::size_t(1));
    QCOMPARE(t.dialogs.errors[0].title, QStringLiteral("File error"));
    QVERIFY2(t.dialogs.errors[0].message.contains(QDir::toNativeSeparators(path)),
             qPrintable(t.dialogs.errors[0].message));
    verifyNothingLoadedButKept(w, before);
}

void TestOpenFile::runningOutOfMemoryIsReportedInPlainWords() {
    testing::TestApp t;
    Window1& w = t.app().ImplicitWindow1();
    open(t, w, fixture("two-people.txt"));
    const Kept before = keptOf(w);
    // A bad_alloc from the read must reach the user as a sentence, never as the exception's own
    // name.
    t.app().services().readFile = [](const QString&) -> QByteArray { throw std::bad_alloc(); };

    open(t, w, fixture("two-people.txt"));
    QCOMPARE(t.dialogs.errors.size(), std::size_t(1));
    const QString message = t.dialogs.errors[0].message;
    QVERIFY2(message.startsWith(QStringLiteral("Tolvane ran out of memory")), qPrintable(message));
    QVERIFY2(!message.contains(QStringLiteral("bad_alloc")), qPrintable(message));
    verifyNothingLoadedButKept(w, before);
}

void TestOpenFile::busyCursorShowsWhileReadingAndNeverOverADialog() {
    testing::TestApp t;
    Window1& w = t.app().ImplicitWindow1();
    std::vector<int> shapesWhileReading;
    bool fail = false;
    // Each call records the override cursor shape at the moment of reading, or -1 if there is
    // none, then either reads the real file or throws once fail is set.
    t.app().services().readFile = [&](const QString& path) {
        const QCursor* cursor = QGuiApplication::overrideCursor();
        shapesWhileReading.push_back(cursor ? cursor->shape() : -1);
        if (fail) {
            throw platform::IOException(QStringLiteral("The file could not be read: Input/output error."));
        }
        return platform::ReadWholeFile(path);
    };

    open(t, w, fixture("two-people.txt"));
    QCOMPARE(w.person, 2);
    // No override cursor may outlive a read, whether it succeeded or threw.
    QVERIFY(!QGuiApplication::overrideCursor());
    fail = true;
    open(t, w, fixture("two-people.txt"));
    QCOMPARE(t.dialogs.errors.size(), std::size_t(1));
    QVERIFY(!QGuiApplication::overrideCursor());
    // Both reads ran under the wait cursor, and the second read's error box appeared only after
    // the cursor was removed, so shownUnderBusyCursor stays 0.
    QCOMPARE(shapesWhileReading, (std::vector<int>{Qt::WaitCursor, Qt::WaitCursor}));
    QCOMPARE(t.dialogs.shownUnderBusyCursor, 0);
}

void TestOpenFile::secondNarrowerFileLeavesNothingOfTheFirst() {
    QTemporaryDir dir;
    testing::TestApp t;
    Window1& w = t.app().ImplicitWindow1();
    // The wide file has four lines of four fields, so cells such as a(3, 1) and a(2, 3) held B and
    // 4 before the narrow file, whose line Di has a single field.
    open(t, w, write(dir, "wide.txt", "Name\tA\tB\tC\nAnn\t1\t2\t3\nBo\t4\t5\t6\nMax\t9\t9\t9\n"));
    QCOMPARE(w.nxmax, 4);
    open(t, w, write(dir, "narrow.csv", "Name,A\nCy,7\nDi\nMax,9\n"));

    QCOMPARE(w.person, 4);
    QCOMPARE(w.nxmax, 2);
    QCOMPARE(rowsOf(w.ListBox1()), (QStringList{"Name,A", "Cy,7", "Di", "Max,9"}));
    QCOMPARE(w.a.at(1, 2), QStringView(u"Cy"));
    for (const auto& [column, row] : {std::pair{3, 1}, {4, 2}, {2, 3}, {3, 3}, {1, 5}}) {
        QVERIFY2(w.a.at(column, row).isEmpty(), qPrintable(QStringLiteral("a(%1, %2)").arg(column).arg(row)));
    }
    const QString pages = rowsOf(w.ListBox2()).join(u'\n');
    QVERIFY(pages.contains(QStringLiteral("Cy")));
    // Old headings are looked for with a trailing blank because page lines pad headings on the
    // right, and a bare C would match Cy.
    for (const char* old : {"Ann", "Bo", "B ", "C "}) {
        QVERIFY2(!pages.contains(QLatin1String(old)), old);
    }
}

void TestOpenFile::boundsGrowAndStay() {
    QTemporaryDir dir;
    QByteArray lines;
    for (int line = 1; line <= 45; ++line) {
        lines +=
            QByteArray::number(line) + (line == 3 ? QByteArray("\tx").repeated(150) : QByteArray()) + "\n";
    }
    testing::TestApp t;
    Window1& w = t.app().ImplicitWindow1();
    open(t, w, write(dir, "long.txt", lines));
    QCOMPARE(w.person, 45);
    QCOMPARE(w.nxmax, 151);
    QCOMPARE(w.a.upperBound(1), 151);
    QCOMPARE(w.a.upperBound(2), 45);
    for (int line = 1; line <= 45; ++line) {
        QCOMPARE(w.a.at(1, line), QStringView(QString::number(line)));
    }
    QCOMPARE(w.a.at(151, 3), QStringView(u"x"));

    // A smaller file read afterwards leaves the table's bounds at 151 by 45 but clears cells it
    // does not fill, such as a(1, 45).
    open(t, w, fixture("two-people.txt"));
    QCOMPARE(w.a.upperBound(1), 151);
    QCOMPARE(w.a.upperBound(2), 45);
    QVERIFY(w.a.at(1, 45).isEmpty());
}

// Unlike a failed read, an empty file counts as loaded: the counts drop to 0 and the old cells and
// pages go, yet Print and Save are shown.
void TestOpenFile::emptyFile() {
    testing::TestApp t;
    Window1& w = t.app().ImplicitWindow1();
    open(t, w, fixture("two-people.txt"));
    open(t, w, fixture("empty.txt"));
    QCOMPARE(w.person, 0);
    QCOMPARE(w.nxmax, 0);
    QCOMPARE(w.ListBox1()->RowCount(), 0);
    QCOMPARE(w.ListBox2()->RowCount(), 0); // rebuilt, without pages
    QVERIFY(w.a.at(1, 2).isEmpty());
    QVERIFY(shown(w.PushButtonPrint()));
    QVERIFY(shown(w.PushButtonSave()));
}

void TestOpenFile::openWithTheMainWindowClosedReadsIntoANewWindow() {
    testing::TestApp t;
    Window1* first = &t.app().ImplicitWindow1();
    open(t, *first, fixture("two-people.txt"));
    // The QPointer follows the window, so the comparison below still works if closing deletes it.
    QPointer<Window1> closed(first);
    QVERIFY(first->close());

    t.dialogs.openAnswers.push_back(fixture("utf8.csv"));
    // With the window closed, FileOpen must make a new Window1 and read into it, and utf8.csv
    // checks that ë is decoded as UTF-8.
    t.trigger(QStringLiteral("FileOpen"));
    Window1* fresh = t.app().openWindow1();
    QVERIFY(fresh && fresh != closed.data());
    QCOMPARE(fresh->person, 2);
    QCOMPARE(fresh->a.at(1, 2), QStringView(u"Zo\u00EB"));
    QCOMPARE(rowsOf(fresh->ListBox1()), (QStringList{"Name,HW1", "Zo\u00EB,9"}));
    QVERIFY(t.dialogs.errors.empty());
}

QTEST_MAIN(TestOpenFile)
#include "test_openfile.moc"
