// Hostile files opened through the window's Open command: each is read by the rules or
// reported as a file error, and the window keeps working afterwards.

#include "gradesheets/window1.h"
#include "platform/exceptions.h"
#include "support/testapp.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

using gradesheets::Window1;

namespace {

enum class Source { File, Folder, Unreadable, NamedPipe, Device };

const QString kTwoPeople = QStringLiteral(TOLVANE_FIXTURES "/two-people.txt");

QString blanks(qsizetype n) {
    return QString(n, u' ');
}

// An unticked pair line at the starting widths of 20: heading, grade, gap, heading, grade.
QString pairLine(const QString& left, const QString& grade, const QString& right, const QString& rightGrade) {
    return left + blanks(20 - left.size()) + blanks(5 - grade.size()) + grade + blanks(9) + right +
           blanks(20 - right.size()) + blanks(5 - rightGrade.size()) + rightGrade;
}

QString withNuls(const char16_t* text, qsizetype size) {
    return QString(reinterpret_cast<const QChar*>(text), size);
}

QStringList firstRows(const platform::ListBox* list, qsizetype n) {
    QStringList rows;
    for (qsizetype i = 0; i < std::min(n, list->RowCount()); ++i) {
        rows << list->CellTextAt(i);
    }
    return rows;
}

} // namespace

class TestBadInput : public QObject {
    Q_OBJECT
private slots:
    void cleanup();
    void hostileFile_data();
    void hostileFile();
};

void TestBadInput::cleanup() {
    testing::closeAllWindows();
}

void TestBadInput::hostileFile_data() {
    QTest::addColumn<Source>("source");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<qint64>("person");
    QTest::addColumn<qint64>("nxmax");
    QTest::addColumn<qsizetype>("rowCount");
    QTest::addColumn<QStringList>("pages"); // the first output rows
    QTest::addColumn<QString>("error");     // what the reported message says; empty: none

    const auto file = [](const char* name, const QByteArray& bytes) -> QTestData& {
        return QTest::newRow(name) << Source::File << bytes;
    };

    file("empty", "") << 0ll << 0ll << qsizetype(0) << QStringList{} << QString();
    // LF, CR LF, CR LF, LF, CR: five empty lines, each one empty field.
    file("only line breaks", "\n\r\n\r\n\n\r")
        << 5ll << 1ll << qsizetype(8) << QStringList{blanks(5), "\f", blanks(5), "\f"} << QString();
    file("NUL bytes", QByteArray("Name\tQuiz\0\tLab\nA\0n\t9\t\0\n", 23))
        << 2ll << 3ll << qsizetype(3)
        << QStringList{blanks(5) + withNuls(u"A\0n", 3),
                       pairLine(withNuls(u"Quiz\0", 5), "9", "Lab", withNuls(u"\0", 1)), "\f"}
        << QString();
    // Not UTF-8, so read as Windows-1252, the legacy spreadsheet export.
    file("invalid UTF-8", "Name\tQuiz\xFF\nZo\xEB\t9\n")
        << 2ll << 2ll << qsizetype(3)
        << QStringList{blanks(5) + u"Zo\u00EB", pairLine(u"Quiz\u00FF"_qs, "9", "", ""), "\f"} << QString();
    // Without a byte-order mark these bytes are valid UTF-8: every other character is a NUL,
    // and the last line is the NUL after the final LF.
    QStringEncoder utf16(QStringEncoder::Utf16LE);
    file("UTF-16 without mark", utf16(u"Name\tQ\nAnn\t9\n"_qs))
        << 3ll << 2ll << qsizetype(6)
        << QStringList{blanks(5) + withNuls(u"\0A\0n\0n\0", 7),
                       pairLine(withNuls(u"\0Q\0", 3), withNuls(u"\09\0", 3), "", "")}
        << QString();
    file("1 MB line", "Name\tGrade\n" + QByteArray(1 << 20, 'x') + "\t7\n")
        << 2ll << 2ll << qsizetype(3)
        << QStringList{blanks(5) + QString(1 << 20, u'x'), pairLine("Grade", "7", "", "")} << QString();
    // Half of 100,000 is 50,001, so the first pair line shows column 50,002 on the right.
    file("100,000 fields on one line", "Name" + QByteArray(",H").repeated(99999) + "\nAnn,1\n")
        << 2ll << 100000ll << qsizetype(50002) << QStringList{blanks(5) + "Ann", pairLine("H", "1", "H", "")}
        << QString();
    file("50,000 lines of one field", QByteArray("x\n").repeated(50000))
        << 50000ll << 1ll << qsizetype(99998) << QStringList{blanks(5) + "x", "\f", blanks(5) + "x"}
        << QString();

    // Refused: nothing is loaded, and the pages of the file read before stay.
    const QStringList oldPages{blanks(5) + "Ann", pairLine("HW1", "9", "HW2", "10"), "\f"};
    const auto refused = [&](const char* name, Source source, const char* error) {
        QTest::newRow(name) << source << QByteArray("Name\tA\nAnn\t1\n") << 0ll << 3ll << qsizetype(3)
                            << oldPages << QString::fromUtf8(error);
    };
    refused("a folder", Source::Folder, "it is a folder");
    refused("unreadable", Source::Unreadable, "Permission denied");
#ifdef Q_OS_UNIX
    // Opening a named pipe waits for a writer for good; a device such as /dev/zero never ends.
    refused("a named pipe", Source::NamedPipe, "not a regular file");
    refused("a device", Source::Device, "not a regular file");
#endif
}

void TestBadInput::hostileFile() {
    QFETCH(Source, source);
    QFETCH(QByteArray, bytes);
    QFETCH(qint64, person);
    QFETCH(qint64, nxmax);
    QFETCH(qsizetype, rowCount);
    QFETCH(QStringList, pages);
    QFETCH(QString, error);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QString path = dir.filePath(QStringLiteral("grades.txt"));
    switch (source) {
    case Source::Folder:
        path = dir.path();
        break;
    case Source::Device:
        path = QStringLiteral("/dev/zero");
        break;
    case Source::NamedPipe:
#ifdef Q_OS_UNIX
        QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
#endif
        break;
    case Source::File:
    case Source::Unreadable: {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
        break;
    }
    }

    testing::TestApp t;
    Window1& w = t.app().ImplicitWindow1();
    w.CheckBox1()->setChecked(false); // nothing loaded yet: no rebuild
    t.dialogs.openAnswers.push_back(kTwoPeople);
    w.PushButtonOpen()->click();
    if (source == Source::Unreadable) {
        // Tests run as root, who can read a file of mode 000.
        t.app().services().readFile = [](const QString& p) -> QByteArray {
            throw platform::IOException(
                QStringLiteral("The file \u201C%1\u201D could not be read: Permission denied.")
                    .arg(QDir::toNativeSeparators(p)));
        };
    }
    t.dialogs.openAnswers.push_back(path);
    w.PushButtonOpen()->click();

    const QString reported = t.dialogs.errors.empty() ? QString() : t.dialogs.errors.front().message;
    QCOMPARE(t.dialogs.errors.size(), error.isEmpty() ? std::size_t(0) : std::size_t(1));
    if (!error.isEmpty()) {
        QCOMPARE(t.dialogs.errors[0].title, QStringLiteral("File error"));
        QVERIFY2(reported.contains(error) && reported.contains(QDir::toNativeSeparators(path)),
                 qPrintable(reported));
    }
    QCOMPARE(w.person, person);
    QCOMPARE(w.nxmax, nxmax);
    QCOMPARE(w.ListBox1()->RowCount(), qsizetype(person));
    QCOMPARE(w.ListBox2()->RowCount(), rowCount);
    QCOMPARE(firstRows(w.ListBox2(), pages.size()), pages);
    QCOMPARE(w.PushButtonSave()->isVisibleTo(&w), error.isEmpty());

    // Still running: the next, ordinary file reads as ever.
    t.app().services().readFile = platform::ReadWholeFile;
    t.dialogs.openAnswers.push_back(kTwoPeople);
    w.PushButtonOpen()->click();
    QCOMPARE(t.dialogs.errors.size(), error.isEmpty() ? std::size_t(0) : std::size_t(1));
    QCOMPARE(w.person, 2);
    QCOMPARE(w.nxmax, 3);
    QCOMPARE(firstRows(w.ListBox2(), 1), QStringList{blanks(5) + "Ann"});
}

QTEST_MAIN(TestBadInput)
#include "test_badinput.moc"
