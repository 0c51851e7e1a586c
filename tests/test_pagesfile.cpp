/*
 * Tests WritePagesFile, which takes rows through an OutputRows pair of callbacks (a row count and
 * the text of row i) and writes them into a file at a path. The first two tests cover what lands
 * in the file: every non-empty row as one line ending in the platform line end, blanks and form
 * feeds kept, and a longer older file fully replaced. The count must be read again before each
 * row. The failure tests check that an error leaves the old file as it was and no other file in
 * the folder, whether it comes from the path, the size limit or the row source. The last test uses
 * a folder without write permission, with ObeyFilePermissions on Linux so that a root run sees the
 * same refusals as an ordinary user.
 */
#include "gradesheets/pagesfile.h"
#include "platform/exceptions.h"
#include "support/filesizelimit.h"
#include "support/savedfile.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#ifdef Q_OS_LINUX
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

using gradesheets::OutputRows;
using gradesheets::WritePagesFile;

namespace {

// Each written row must end with this platform line end, so the row "a" becomes the bytes "a"
// followed by kEol.
const QByteArray kEol = testing::kPlatformLineEnd;
using testing::contentOf;
#ifdef Q_OS_UNIX
using testing::FileSizeLimit;
#endif

// Both lambdas capture the list by value, so the source stays valid after the caller's list goes
// away; text uses at(), so it expects an index below count().
OutputRows rowsOf(const QStringList& rows) {
    return {.count = [rows] { return rows.size(); }, .text = [rows](qsizetype i) { return rows.at(i); }};
}

// QVERIFY and QCOMPARE here return only from this helper: a failure is recorded, but the calling
// test keeps running.
void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

#ifdef Q_OS_LINUX
// Makes this thread obey file permissions even as root, by setting aside the capability that
// overrides them until the end of the scope; an ordinary user obeys them anyway.
class ObeyFilePermissions final {
public:
    // capget fills saved_ with the thread's current capability sets, two 32-bit data words under
    // version 3; if that call fails, nothing is changed and changed_ stays false.
    ObeyFilePermissions() {
        if (syscall(SYS_capget, &header_, saved_) != 0) {
            return;
        }
        // Only the effective bit is cleared and the permitted set is kept, which is what lets the
        // destructor raise the capability again.
        __user_cap_data_struct reduced[2] = {saved_[0], saved_[1]};
        // CAP_TO_INDEX picks which of the two data words holds the capability, and CAP_TO_MASK
        // picks its bit within that word.
        reduced[CAP_TO_INDEX(CAP_DAC_OVERRIDE)].effective &= ~CAP_TO_MASK(CAP_DAC_OVERRIDE);
        // changed_ is set only when capset succeeded, so the destructor restores only what this
        // object actually changed.
        changed_ = syscall(SYS_capset, &header_, reduced) == 0;
    }
    // Puts back the sets read in the constructor, so later tests in the same thread run with the
    // permissions they started with.
    ~ObeyFilePermissions() {
        if (changed_) {
            syscall(SYS_capset, &header_, saved_);
        }
    }
    // Copying or moving is disabled because two objects would each restore the saved sets in their
    // destructors.
    Q_DISABLE_COPY_MOVE(ObeyFilePermissions)

private:
    // A pid of 0 in the header makes capget and capset act on the calling thread.
    __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct saved_[2]{};
    bool changed_ = false;
};
#else
// Elsewhere the guard does nothing, and the probe in the test alone decides whether file
// permissions hold.
struct ObeyFilePermissions {};
#endif

} // namespace

class TestPagesFile : public QObject {
    Q_OBJECT
private slots:
    void writesEveryNonEmptyRowAsOneLine_data();
    void writesEveryNonEmptyRowAsOneLine();
    void rowCountIsAskedBeforeEveryRow();
    void failedWriteKeepsTheOldFile_data();
    void failedWriteKeepsTheOldFile();
    void folderThatTakesNoNewFile_data();
    void folderThatTakesNoNewFile();
};

// The first row checks that leading and trailing blanks and a lone form feed are written
// unchanged, and that ë becomes its two UTF-8 bytes; the second checks that empty QStrings produce
// no line at all.
void TestPagesFile::writesEveryNonEmptyRowAsOneLine_data() {
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("unchanged, trailing blanks and UTF-8 included")
        << QStringList{QStringLiteral("     Zo\u00EB"), QStringLiteral("Quiz    9   "), QStringLiteral("\f")}
        << QByteArray("     Zo\xC3\xAB" + kEol + "Quiz    9   " + kEol + "\f" + kEol);
    QTest::newRow("empty rows skipped")
        << QStringList{QString(), QStringLiteral("a"), QString(), QStringLiteral("\f")}
        << QByteArray("a" + kEol + "\f" + kEol);
    QTest::newRow("no rows: an empty file") << QStringList{} << QByteArray();
}

void TestPagesFile::writesEveryNonEmptyRowAsOneLine() {
    QFETCH(QStringList, rows);
    QFETCH(QByteArray, content);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Gradesheets.txt"));
    // The old content is longer than any expected result, so a writer that overwrote it without
    // shortening the file would leave its tail behind.
    writeBytes(path, QByteArrayLiteral("an older, longer file that must not show through"));
    WritePagesFile(path, rowsOf(rows));
    QCOMPARE(contentOf(path), content);
}

void TestPagesFile::rowCountIsAskedBeforeEveryRow() {
    // A list that gains a row while being written: the new row is written too.
    QStringList rows{QStringLiteral("first")};
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Gradesheets.txt"));
    WritePagesFile(path, {.count = [&] { return rows.size(); },
                          .text =
                              [&](qsizetype i) {
                                  // The first call for text sees one row and appends a second, so
                                  // the count read after that row is 2 and "second" is written
                                  // too.
                                  if (rows.size() == 1) {
                                      rows << QStringLiteral("second");
                                  }
                                  return rows.at(i);
                              }});
    QCOMPARE(contentOf(path), QByteArray("first" + kEol + "second" + kEol));
}

void TestPagesFile::failedWriteKeepsTheOldFile_data() {
    QTest::addColumn<QString>("failure");
    QTest::newRow("folder is a file") << "folder is a file";
    QTest::newRow("disk full") << "disk full";
    QTest::newRow("rows fail while written") << "rows fail";
}

void TestPagesFile::failedWriteKeepsTheOldFile() {
    QFETCH(QString, failure);
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("Gradesheets.txt"));
    const QByteArray old = QByteArrayLiteral("the pages saved before");
    writeBytes(path, old);
    QStringList rows;
    // The same fifty rows serve the path and size-limit cases; the "rows fail" case replaces their
    // text below.
    for (int i = 0; i < 50; ++i) {
        rows << QStringLiteral("Quiz          9         Exam             85");
    }
    OutputRows source = rowsOf(rows);

    if (failure == QLatin1String("folder is a file")) {
        // Putting the name under the existing regular file makes its parent a file, so nothing can
        // be created there; the message must then name this changed path.
        path = path + QStringLiteral("/Gradesheets.txt");
    } else if (failure == QLatin1String("rows fail")) {
        // Rows 0 to 2 are handed out before row 3 throws, so the failure comes in the middle of
        // writing.
        source.text = [](qsizetype i) -> QString {
            if (i == 3) {
                throw platform::OutOfBoundsException(QStringLiteral("row 3"));
            }
            return QStringLiteral("row");
        };
    }
    QString message;
    try {
#ifdef Q_OS_UNIX
        // The limit exists only inside the try block, so it covers this one WritePagesFile call
        // and nothing after it.
        std::optional<FileSizeLimit> limit;
        if (failure == QLatin1String("disk full")) {
            limit.emplace();
        }
#else
        if (failure == QLatin1String("disk full")) {
            QSKIP("needs a file size limit");
        }
#endif
        WritePagesFile(path, source);
        QFAIL("the write did not fail");
    } catch (const platform::IOException& e) {
        // The exception thrown by the row source must pass through WritePagesFile as it is, not be
        // turned into an IOException.
        QVERIFY(failure != QLatin1String("rows fail"));
        message = e.message();
    } catch (const platform::OutOfBoundsException&) {
        QCOMPARE(failure, QStringLiteral("rows fail"));
    }
    if (!message.isEmpty()) {
        QVERIFY2(message.contains(QDir::toNativeSeparators(path)), qPrintable(message));
    }
    // The file at the original name still holds the old bytes, and a listing that includes hidden
    // files shows nothing besides it.
    QCOMPARE(contentOf(dir.filePath(QStringLiteral("Gradesheets.txt"))), old);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("Gradesheets.txt")});
}

void TestPagesFile::folderThatTakesNoNewFile_data() {
    QTest::addColumn<QString>("existing");
    QTest::addColumn<bool>("saved");
    QTest::newRow("writable file: written in place") << "writable" << true;
    QTest::newRow("read-only file: refused, kept") << "read-only" << false;
    QTest::newRow("no file yet: refused") << "none" << false;
}

// The folder is set to read and execute only, so no new file can be created in it; only an
// existing writable file can take the new rows.
void TestPagesFile::folderThatTakesNoNewFile() {
    QFETCH(QString, existing);
    QFETCH(bool, saved);
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("class"));
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("class")));
    const QString path = folder + QStringLiteral("/Gradesheets.txt");
    const QByteArray old = QByteArrayLiteral("the pages saved before, longer than the new ones");
    if (existing != u"none") {
        writeBytes(path, old);
        if (existing == u"read-only") {
            QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        }
    }
    const auto readable = QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup |
                          QFile::ReadOther | QFile::ExeOther;
    QVERIFY(QFile::setPermissions(folder, readable));
    // The guard is declared after dir, so it runs first and gives write permission back before
    // QTemporaryDir removes the folder.
    const auto restore = qScopeGuard([&] { QFile::setPermissions(folder, readable | QFile::WriteOwner); });

    // The guard must exist before the probe, so that the probe and the write both run under the
    // same permissions.
    const ObeyFilePermissions obey;
    // If a file can still be created in the read-only folder, permissions are not enforced for
    // this user, and the cases below would prove nothing.
    if (QFile probe(folder + QStringLiteral("/probe")); probe.open(QIODevice::WriteOnly)) {
        probe.remove();
        QSKIP("this user may create files in any folder");
    }
    try {
        WritePagesFile(path, rowsOf({QStringLiteral("new")}));
        // Only the writable case may succeed, and its content must be exactly the new line: the
        // longer old content must be gone.
        QVERIFY(saved);
        QCOMPARE(contentOf(path), QByteArray("new" + kEol));
    } catch (const platform::IOException& e) {
        QVERIFY2(!saved, qPrintable(e.message()));
        QVERIFY2(e.message().contains(QDir::toNativeSeparators(path)), qPrintable(e.message()));
        // The reason, from the system or from Qt, says what stood in the way.
        QVERIFY2(e.message().contains(QLatin1String("denied")) ||
                     e.message().contains(QLatin1String("not writable")),
                 qPrintable(e.message()));
        // Where no file existed, the test expects contentOf to give "<missing>"; otherwise the old
        // content must still be there.
        QCOMPARE(contentOf(path), existing == u"none" ? QByteArray("<missing>") : old);
    }
    // A refused write leaves no leftover file in the folder, and a missing file is not created.
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden),
             existing == u"none" ? QStringList{} : QStringList{QStringLiteral("Gradesheets.txt")});
}

QTEST_MAIN(TestPagesFile)
#include "test_pagesfile.moc"
