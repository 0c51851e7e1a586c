/*
 * Tests how a grade file becomes text and then cells. ReadWholeFile loads the bytes and reports
 * unreadable paths as IOException. DecodeGradeFile picks an encoding from a byte order mark or,
 * lacking one, uses UTF-8 with a Windows-1252 fallback. TextLines splits the text on any line
 * ending, and ReadGradeLines fills a CellTable, counts the lines and finds the widest one. Fixture
 * files and generated inputs check the resulting cells, counts and kept line texts.
 */
#include "gradesheets/gradefile.h"
#include "platform/exceptions.h"
#include "platform/files.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTest>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

using gradesheets::DecodeGradeFile;
using platform::CellTable;

namespace {

const QString kZoe = QStringLiteral("Zo\u00EB");

// TOLVANE_FIXTURES must be a string literal, because it is joined to "/" by adjacent-literal
// concatenation inside QStringLiteral.
QString fixture(const char* name) {
    return QStringLiteral(TOLVANE_FIXTURES "/") + QLatin1String(name);
}

// Collects what ReadGradeLines writes through its out parameters. The tests below expect person to
// end as the number of lines read, heading included, and nxmax as the most fields on any line.
struct Read {
    CellTable a;
    std::int64_t person = 0;
    std::int64_t nxmax = 0;
    QStringList rows;
};

Read readText(const QString& text) {
    Read r;
    gradesheets::ReadGradeLines(text, r.a, r.person, r.nxmax, r.rows);
    return r;
}

// Builds raw bytes from small integers, so test data can hold zero and high bytes.
QByteArray bytesOf(std::initializer_list<int> values) {
    QByteArray bytes;
    for (int v : values) {
        bytes.append(char(v));
    }
    return bytes;
}

} // namespace

class TestGradeFile : public QObject {
    Q_OBJECT
private slots:
    void encodingsAndLineEndingsOfFixtures_data();
    void encodingsAndLineEndingsOfFixtures();
    void decoding_data();
    void decoding();
    void windows1252MatchesTheSystemCodec();
    void lineEndings_data();
    void lineEndings();
    void awkwardInputReadsByTheRules_data();
    void awkwardInputReadsByTheRules();
    void unreadableFiles_data();
    void unreadableFiles();
};

// Each fixture holds a heading line "Name", "HW1" and one person "Zoë" (or "Zoe") with 9.
void TestGradeFile::encodingsAndLineEndingsOfFixtures_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("name");
    QTest::newRow("UTF-16LE, mark, CR LF") << fixture("utf16le-bom-crlf.txt") << kZoe;
    QTest::newRow("UTF-16BE, mark") << fixture("utf16be-bom.txt") << kZoe;
    QTest::newRow("UTF-8, mark") << fixture("utf8-bom.csv") << kZoe;
    QTest::newRow("UTF-8") << fixture("utf8.csv") << kZoe;
    QTest::newRow("Windows-1252") << fixture("windows-1252.txt") << kZoe;
    QTest::newRow("CR only") << fixture("cr-only.txt") << QStringLiteral("Zoe");
    QTest::newRow("no final line ending") << fixture("no-final-newline.txt") << QStringLiteral("Zoe");
}

void TestGradeFile::encodingsAndLineEndingsOfFixtures() {
    QFETCH(QString, file);
    QFETCH(QString, name);
    const Read r = readText(DecodeGradeFile(platform::ReadWholeFile(file)));
    // The heading and one person make two lines, and the wider of them has two fields.
    QCOMPARE(r.person, 2);
    QCOMPARE(r.nxmax, 2);
    QCOMPARE(r.a.at(1, 1), QStringView(u"Name")); // no mark in front
    QCOMPARE(r.a.at(2, 1), QStringView(u"HW1"));
    QCOMPARE(r.a.at(1, 2), QStringView(name));
    QCOMPARE(r.a.at(2, 2), QStringView(u"9"));
    QCOMPARE(r.rows.size(), 2);
    QVERIFY(r.rows[0].startsWith(u"Name"));
    QVERIFY(r.rows[1].startsWith(name));
}

void TestGradeFile::decoding_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    const QChar replacement(QChar::ReplacementCharacter);
    QTest::newRow("empty") << QByteArray() << QString();
    QTest::newRow("valid UTF-8") << QByteArray("Zo\xC3\xAB \xE2\x82\xAC") << kZoe + QStringLiteral(" \u20AC");
    // Without a mark, one invalid sequence sends the whole input to Windows-1252. There, 0xEB and
    // 0x80 give the same text the valid UTF-8 row gives.
    QTest::newRow("invalid UTF-8 is Windows-1252")
        << QByteArray("Zo\xEB \x80") << kZoe + QStringLiteral(" \u20AC");
    // A sequence cut short by the end of the input counts as invalid, not as a character still to
    // come.
    QTest::newRow("UTF-8 cut at the end is Windows-1252")
        << QByteArray("ab\xC3") << QStringLiteral("ab\u00C3");
    // The UTF-8 form of a surrogate code point is rejected as UTF-8, so each of the three bytes is
    // mapped alone.
    QTest::newRow("encoded surrogate is Windows-1252")
        << QByteArray("\xED\xA0\x80") << QStringLiteral("\u00ED\u00A0\u20AC");
    // With the UTF-8 mark there is no fallback: the mark is dropped and each invalid byte becomes
    // U+FFFD.
    QTest::newRow("UTF-8 mark keeps UTF-8, invalid byte replaced")
        << QByteArray("\xEF\xBB\xBFZo\xEB") << QString(QStringLiteral("Zo") + replacement);
    // Only one leading mark is removed, and a second one survives as U+FEFF.
    QTest::newRow("second mark is text")
        << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBFx") << QStringLiteral("\uFEFFx");
    // An odd byte left after the last full UTF-16 unit becomes one replacement character rather
    // than being dropped.
    QTest::newRow("UTF-16LE odd last byte kept as replacement")
        << bytesOf({0xFF, 0xFE, 'a', 0, 'b'}) << QString(QStringLiteral("a") + replacement);
    // A valid high and low surrogate pair stays one character outside the Basic Multilingual
    // Plane.
    QTest::newRow("UTF-16BE") << bytesOf({0xFE, 0xFF, 0, 'a', 0xD8, 0x35, 0xDC, 0x9C})
                              << QString::fromUcs4(U"a\U0001D49C");
    QTest::newRow("UTF-16LE lone high surrogate before a letter is replaced")
        << bytesOf({0xFF, 0xFE, 0x3D, 0xD8, '\t', 0, 'a', 0}) << QString(replacement + QStringLiteral("\ta"));
    // A lone high surrogate and a lone low surrogate separated by a tab are not joined, and each
    // becomes its own replacement.
    QTest::newRow("UTF-16LE lone high then lone low across a tab stay two")
        << bytesOf({0xFF, 0xFE, 0x3D, 0xD8, '\t', 0, 0x9C, 0xDC})
        << QString(replacement + u'\t' + replacement);
    QTest::newRow("UTF-16BE lone low surrogate first is replaced")
        << bytesOf({0xFE, 0xFF, 0xDC, 0x9C, 0, 'a'}) << QString(replacement + QStringLiteral("a"));
    QTest::newRow("UTF-16BE lone high surrogate last is replaced")
        << bytesOf({0xFE, 0xFF, 0, 'a', 0xD8, 0x35}) << QString(QStringLiteral("a") + replacement);
    // The mark plus a single byte yields only the replacement, in either byte order.
    QTest::newRow("UTF-16LE mark and one odd byte") << bytesOf({0xFF, 0xFE, 'a'}) << QString(replacement);
    QTest::newRow("UTF-16BE mark and one odd byte") << bytesOf({0xFE, 0xFF, 'a'}) << QString(replacement);
    // Zero bytes do not signal UTF-16 when there is no mark, and the NUL stays a character in the
    // text.
    QTest::newRow("NUL bytes are UTF-8")
        << QByteArray("a\0b", 3) << QString(QStringLiteral("a") + QChar(0) + u'b');
}

void TestGradeFile::decoding() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(DecodeGradeFile(bytes), text);
}

void TestGradeFile::windows1252MatchesTheSystemCodec() {
    // Stateless decoding keeps no bytes across calls, which matches the one-shot DecodeWindows1252
    // call.
    QStringDecoder system("windows-1252", QStringConverter::Flag::Stateless);
    if (!system.isValid()) {
        QSKIP("Qt was built without a Windows-1252 codec");
    }
    QByteArray all;
    for (int b = 0; b < 256; ++b) {
        all.append(char(b));
    }
    // All 256 byte values go through both decoders at once, so any byte the two map differently
    // fails the test.
    QCOMPARE(gradesheets::DecodeWindows1252(all), system.decode(all));
}

void TestGradeFile::lineEndings_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("empty") << QString() << QStringList{};
    // A trailing ending closes the last line without opening an empty one after it.
    QTest::newRow("final LF starts no line") << QStringLiteral("a\nb\n") << QStringList{"a", "b"};
    QTest::newRow("no final ending") << QStringLiteral("a\nb") << QStringList{"a", "b"};
    QTest::newRow("CR LF") << QStringLiteral("a\r\nb\r\n") << QStringList{"a", "b"};
    QTest::newRow("lone CR") << QStringLiteral("a\rb\r") << QStringList{"a", "b"};
    // An ending alone still closes one empty line, unlike the empty text, which has none.
    QTest::newRow("one ending only") << QStringLiteral("\n") << QStringList{""};
    QTest::newRow("empty lines kept") << QStringLiteral("a\n\n\r\n\rb") << QStringList{"a", "", "", "", "b"};
    // CR followed by CR LF is two endings, with the last two characters counting as one.
    QTest::newRow("CR then CR LF") << QStringLiteral("a\r\r\nb") << QStringList{"a", "", "b"};
    // Only CR then LF pairs up. LF then CR is two separate endings and leaves an empty line
    // between them.
    QTest::newRow("LF CR is two endings") << QStringLiteral("a\n\rb") << QStringList{"a", "", "b"};
}

void TestGradeFile::lineEndings() {
    QFETCH(QString, text);
    QFETCH(QStringList, lines);
    gradesheets::TextLines reader(text);
    QStringList actual;
    while (!reader.atEnd()) {
        actual.append(reader.readLine().toString());
    }
    QCOMPARE(actual, lines);
}

// Input no grade book holds must still be read by the rules, whole and without a crash.
void TestGradeFile::awkwardInputReadsByTheRules_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<qint64>("person");
    QTest::addColumn<qint64>("nxmax");
    QTest::addColumn<qint64>("column");
    QTest::addColumn<qint64>("row");
    QTest::addColumn<QString>("cell");

    // Every byte value once: line endings at 10 and 13; 11 and 12 are white space only; the
    // third line has its first comma at 44 and no tab.
    QByteArray junk;
    for (int b = 0; b < 256; ++b) {
        junk.append(char(b));
    }
    // The endings at 10 and 13 cut the input into three lines, and line three starts at byte 14.
    // Its first field is the 30 bytes before the comma at 44, all ASCII, so their Latin-1 reading
    // equals the decoded cell. That comma splits the line in two.
    QTest::newRow("binary junk") << junk << qint64(3) << qint64(2) << qint64(1) << qint64(3)
                                 << QString::fromLatin1(junk.mid(14, 30));
    // Line one splits at its tab into "Ann\0x" and "9", and line two into "Bob" and a NUL. So NUL
    // is neither a line terminator nor trimmed as a blank.
    QTest::newRow("NUL bytes") << QByteArray("Ann\0x\t9\nBob\t\0\n", 14) << qint64(2) << qint64(2)
                               << qint64(2) << qint64(2) << QString(QChar(0));
    const QString megabyte(1 << 20, u'x');
    // The middle field of over a million characters lands whole in column 2 of row 1, and with
    // "end" the line has three fields.
    QTest::newRow("1 MB line") << ("Name\t" + megabyte.toLatin1() + "\tend\n") << qint64(1) << qint64(3)
                               << qint64(2) << qint64(1) << megabyte;
    // 99,999 "1," pairs followed by "last" make exactly 100,000 comma-split fields, with the last
    // one in column 100,000.
    QTest::newRow("100,000 fields") << (QByteArray("1,").repeated(99999) + "last") << qint64(1)
                                    << qint64(100000) << qint64(100000) << qint64(1)
                                    << QStringLiteral("last");
    // Each closing quote passes over the comma after it. The line ends right after a closing
    // quote, which yields one more empty field, so 100,000 quoted fields make 100,001.
    QTest::newRow("100,000 quoted fields")
        << QByteArray("\"q\",").repeated(100000) << qint64(1) << qint64(100001) << qint64(100000) << qint64(1)
        << QStringLiteral("q");
    // With tabs present, the whole comma run before the first tab stays one field. The 100,000
    // tabs then separate 99,999 empty fields and z, 100,001 fields in all.
    QTest::newRow("100,000 tabs after many commas")
        << (QByteArray("a,").repeated(100000) + QByteArray("\t").repeated(100000) + "z") << qint64(1)
        << qint64(100001) << qint64(100001) << qint64(1) << QStringLiteral("z");
}

void TestGradeFile::awkwardInputReadsByTheRules() {
    QFETCH(QByteArray, bytes);
    QFETCH(qint64, person);
    QFETCH(qint64, nxmax);
    QFETCH(qint64, column);
    QFETCH(qint64, row);
    QFETCH(QString, cell);
    const Read r = readText(DecodeGradeFile(bytes));
    QCOMPARE(r.person, person);
    QCOMPARE(r.nxmax, nxmax);
    // Each line read is kept as a row of text, so the row count equals person.
    QCOMPARE(qint64(r.rows.size()), person);
    QCOMPARE(r.a.at(column, row), QStringView(cell));
    // The table's column bound grows to nxmax only when nxmax exceeds the default. For example,
    // 100,001 raises it, while 2 or 3 leave the default.
    QCOMPARE(r.a.columnUpperBound(), std::max<qint64>(nxmax, CellTable::kDefaultColumnUpperBound));
}

void TestGradeFile::unreadableFiles_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    // Each row names how the path is made unreadable and gives a fragment the error message must
    // contain.
    QTest::newRow("missing") << "missing"
                             << "No such file or directory";
    QTest::newRow("folder") << "folder"
                            << "folder";
    QTest::newRow("no permission") << "no permission"
                                   << "Permission denied";
#ifdef Q_OS_UNIX
    // Opening either would hang or read without end.
    QTest::newRow("named pipe") << "named pipe"
                                << "not a regular file";
    QTest::newRow("device") << "device"
                            << "not a regular file";
    QTest::newRow("link to a device") << "link to a device"
                                      << "not a regular file";
#endif
}

void TestGradeFile::unreadableFiles() {
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    // The temporary folder, with whatever the test made in it, is removed when dir goes out of
    // scope.
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("grades.txt"));
    if (kind == u"folder") {
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("grades.txt")));
    } else if (kind == u"no permission") {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        // Leaving only the owner's write permission makes the file unreadable to an ordinary user.
        QVERIFY(file.setPermissions(QFileDevice::WriteOwner));
        // If the open still succeeds, as for a user who is exempt from permissions, the case
        // cannot be shown and is skipped.
        if (file.open(QIODevice::ReadOnly)) {
            QSKIP("this user may read any file (the window tests cover the case through their seam)");
        }
    }
#ifdef Q_OS_UNIX
    if (kind == u"named pipe") {
        QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    } else if (kind == u"device") {
        // The device case reads an existing device path instead of the temporary file.
        path = QStringLiteral("/dev/zero");
    } else if (kind == u"link to a device") {
        // The link is followed, so the kind of the target, not of the link, decides the error.
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
    }
#endif
    try {
        platform::ReadWholeFile(path);
        // Reaching this line means ReadWholeFile returned instead of throwing.
        QFAIL("no exception");
    } catch (const platform::IOException& e) {
        // The message must name the path with native separators and state the reason, and a
        // nonzero error number must come with it.
        QVERIFY2(e.message().contains(QDir::toNativeSeparators(path)), qPrintable(e.message()));
        QVERIFY2(e.message().contains(reason), qPrintable(e.message()));
        QVERIFY(e.errorNumber() != 0);
    }
}

QTEST_APPLESS_MAIN(TestGradeFile)
#include "test_gradefile.moc"
