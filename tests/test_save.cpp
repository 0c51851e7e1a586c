/*
 * Drives the main window's Save button against scripted dialogs and checks what reaches the file.
 * It covers the pages as shown, the name and filter proposed, the error for a path that cannot be
 * made, and a wait cursor that covers the row reads but never a dialog. Each test builds its own
 * TestApp and opens a fixture grade file through a queued open answer. Windows are closed again in
 * cleanup.
 */
#include "gradesheets/window1.h"
#include "support/savedfile.h"
#include "support/testapp.h"

#include <QApplication>
#include <QCheckBox>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>

using gradesheets::Window1;

namespace {

// The line end the saved file uses on this platform, spliced between the expected rows.
const QByteArray kEol = testing::kPlatformLineEnd;
using testing::contentOf;

QString fixture(const char* name) {
    // Fixture paths are built under the TOLVANE_FIXTURES directory given at build time.
    return QStringLiteral(TOLVANE_FIXTURES "/") + QLatin1String(name);
}

QByteArray blanks(int n) {
    return QByteArray(n, ' ');
}

// A main window that has read the grade file.
Window1& windowWith(testing::TestApp& t, const char* gradeFile) {
    Window1& w = t.app().ImplicitWindow1();
    // The open answer is queued before the click that asks for it.
    t.dialogs.openAnswers.push_back(fixture(gradeFile));
    w.PushButtonOpen()->click();
    return w;
}

} // namespace

class TestSave : public QObject {
    Q_OBJECT
private slots:
    void cleanup();
    void savesThePagesAsShown_data();
    void savesThePagesAsShown();
    void saveDialogProposesTheNameAndCancelDoesNothing();
    void failedSaveIsReported();
    void busyCursorShowsWhileSavingAndNeverOverADialog();
};

void TestSave::cleanup() {
    testing::closeAllWindows();
}

void TestSave::savesThePagesAsShown_data() {
    QTest::addColumn<QString>("gradeFile");
    QTest::addColumn<QString>("widths");
    QTest::addColumn<QByteArray>("content");
    // Per person: name row, pair rows with their trailing blanks, form-feed row; a person without
    // a name still gets a name row of five blanks.
    QTest::newRow("two people") << "two-people-four-columns.txt"
                                << "20"
                                << QByteArray(
                                       "     Zo\xC3\xAB" + kEol +                                        //
                                       "Quiz" + blanks(16) + "    9" + blanks(9) + "Exam" + blanks(16) + //
                                       "   85" + kEol +                                                  //
                                       "Lab" + blanks(17) + "   10" + blanks(34) + kEol +                //
                                       "\f" + kEol +                                                     //
                                       blanks(5) + kEol +                                                //
                                       "Quiz" + blanks(16) + "    7" + blanks(9) + "Exam" + blanks(16) + //
                                       "   70" + kEol +                                                  //
                                       "Lab" + blanks(17) + "    8" + blanks(34) + kEol +                //
                                       "\f" + kEol);
    // Widths of 2 cut each label to two characters, while the values keep their five columns.
    QTest::newRow("rebuilt with other widths")
        << "two-people-four-columns.txt"
        << "2"
        << QByteArray("     Zo\xC3\xAB" + kEol + "Qu    9" + blanks(9) + "Ex   85" + kEol + "La   10" +
                      blanks(16) + kEol + "\f" + kEol + blanks(5) + kEol + "Qu    7" + blanks(9) + "Ex   70" +
                      kEol + "La    8" + blanks(16) + kEol + "\f" + kEol);
    // A file with only a heading has no people, so nothing at all is written.
    QTest::newRow("heading only: an empty file") << "heading-only.txt"
                                                 << "20" << QByteArray();
}

void TestSave::savesThePagesAsShown() {
    QFETCH(QString, gradeFile);
    QFETCH(QString, widths);
    QFETCH(QByteArray, content);
    testing::TestApp t;
    Window1& w = windowWith(t, qPrintable(gradeFile));
    w.CheckBox1()->setChecked(false); // no maxima row
    // Both width fields get the same value.
    w.EditField2()->setText(widths);
    w.EditField3()->setText(widths);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("pages.txt"));
    // The save answer is queued before the click, so the scripted save dialog returns this path.
    t.dialogs.saveAnswers.push_back(path);
    w.PushButtonSave()->click();

    QVERIFY(t.dialogs.errors.empty());
    QCOMPARE(contentOf(path), content);
}

void TestSave::saveDialogProposesTheNameAndCancelDoesNothing() {
    testing::TestApp t;
    Window1& w = windowWith(t, "two-people-four-columns.txt");
    // No save answer is queued, so the dialog is cancelled; only the request itself is checked.
    w.PushButtonSave()->click();

    QCOMPARE(t.dialogs.saveRequests.size(), std::size_t(1));
    QCOMPARE(t.dialogs.saveRequests.front().second, QStringLiteral("Gradesheets.txt"));
    QCOMPARE(t.dialogs.saveRequests.front().first, QStringList{QStringLiteral("Text files (*.txt)")});
    QVERIFY(t.dialogs.errors.empty());
}

void TestSave::failedSaveIsReported() {
    testing::TestApp t;
    Window1& w = windowWith(t, "two-people-four-columns.txt");
    // Under a regular file no file can be made, whoever runs the test.
    const QString path = fixture("heading-only.txt") + QStringLiteral("/Gradesheets.txt");
    t.dialogs.saveAnswers.push_back(path);
    w.PushButtonSave()->click();

    // Exactly one error is shown, titled "File error", and it names the path in native separators.
    QCOMPARE(t.dialogs.errors.size(), std::size_t(1));
    QCOMPARE(t.dialogs.errors.front().title, QStringLiteral("File error"));
    QVERIFY(t.dialogs.errors.front().message.contains(QDir::toNativeSeparators(path)));
    // The regular file under the path is left as it was.
    QCOMPARE(contentOf(fixture("heading-only.txt")), QByteArray("Name\tQuiz\n"));
    // The busy cursor is gone after the failure, and the error was not shown under it.
    QVERIFY(!QGuiApplication::overrideCursor());
    QCOMPARE(t.dialogs.shownUnderBusyCursor, 0);
}

void TestSave::busyCursorShowsWhileSavingAndNeverOverADialog() {
    // Rows that note the cursor as the save asks for them.
    struct NotingRows final : platform::RowSource {
        // Records the cursor shape at each rowText call, or -1 with no override cursor. It is
        // mutable because rowText is const.
        mutable std::vector<int> shapes;
        qsizetype rowCount() const override { return 2; }
        QString rowText(qsizetype row) const override {
            const QCursor* cursor = QGuiApplication::overrideCursor();
            shapes.push_back(cursor ? cursor->shape() : -1);
            return QString::number(row);
        }
    };
    testing::TestApp t;
    Window1& w = windowWith(t, "two-people-four-columns.txt");
    const auto rows = std::make_shared<NotingRows>();
    // Replacing the list's rows makes the save read them through rowText.
    w.ListBox2()->setRowSource(rows);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Gradesheets.txt"));
    t.dialogs.saveAnswers.push_back(path);
    w.PushButtonSave()->click();

    QVERIFY(t.dialogs.errors.empty());
    // The two rows are written as 0 and 1, so the save read both of them.
    QCOMPARE(contentOf(path), QByteArray("0" + kEol + "1" + kEol));
    QVERIFY(!rows->shapes.empty());
    // Every read saw the wait cursor.
    QVERIFY(std::ranges::all_of(rows->shapes, [](int shape) { return shape == Qt::WaitCursor; }));
    QVERIFY(!QGuiApplication::overrideCursor());
    QCOMPARE(t.dialogs.shownUnderBusyCursor, 0);
}

QTEST_MAIN(TestSave)
#include "test_save.moc"
