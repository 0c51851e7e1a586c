/*
 * Checks the update logic without any network. judgePublished turns the text of the published
 * version file and the running version into an Outcome, and outcomeMessage words that outcome for
 * the user. compareVersionTexts orders two version texts, and scaleOntoBar fits 64-bit byte counts
 * into a progress bar's int range. The fixed name, current version text and CRLF line end below
 * feed every message call, so the expected messages contain them literally.
 */
#include "update/progressscale.h"
#include "update/versioncheck.h"

#include <QTest>

#include <limits>

using update::Outcome;

// Lets Outcome be stored in QTest data columns and read back with QFETCH.
Q_DECLARE_METATYPE(update::Outcome)

namespace {

const QString kCurrent = QStringLiteral("2.50 September 26, 2023");
const QString kName = QStringLiteral("Tolvane");
// Messages join their lines with this line end as passed in, which is why every expected text uses
// CRLF.
const QString kCrLf = QStringLiteral("\r\n");

} // namespace

class TestUpdateLogic : public QObject {
    Q_OBJECT
private slots:
    void publishedBodyGivesOutcomeAndMessage_data();
    void publishedBodyGivesOutcomeAndMessage();
    void messagesWithoutAnOrdering_data();
    void messagesWithoutAnOrdering();
    void orderingIsThreeValuedOverWholeTexts_data();
    void orderingIsThreeValuedOverWholeTexts();
    void countsAreScaledOntoTheBar_data();
    void countsAreScaledOntoTheBar();
};

void TestUpdateLogic::publishedBodyGivesOutcomeAndMessage_data() {
    QTest::addColumn<QString>("body");
    QTest::addColumn<bool>("dark");
    QTest::addColumn<Outcome>("outcome");
    QTest::addColumn<QString>("message");

    // The up-to-date message; when dark is set, one more line about dark mode follows after a
    // single line end.
    const QString upToDate = QStringLiteral("You are running version 2.50 September 26, 2023.\r\n\r\n"
                                            "This 64 bit version of Tolvane is up to date.");
    QTest::newRow("equal") << kCurrent << false << Outcome::UpToDate << upToDate;
    QTest::newRow("equal, dark") << kCurrent << true << Outcome::UpToDate
                                 << upToDate + QStringLiteral("\r\nCurrently running in dark mode.");
    // A later published text comes first, then the running version, then the download question
    // after a blank line.
    QTest::newRow("later release") << QStringLiteral("2.51 March 3, 2024") << true << Outcome::NewerPublished
                                   << QStringLiteral(
                                          "The newest version is 2.51 March 3, 2024.\r\n"
                                          "You are running version 2.50 September 26, 2023.\r\n\r\n"
                                          "Download latest version to desktop?");
    // White space at the ends is how the file was saved, not part of the version.
    QTest::newRow("own text plus LF")
        << kCurrent + QStringLiteral("\n") << false << Outcome::UpToDate << upToDate;
    QTest::newRow("own text plus CRLF")
        << kCurrent + QStringLiteral("\r\n") << false << Outcome::UpToDate << upToDate;
    QTest::newRow("own text amid spaces and tabs")
        << QStringLiteral(" \t") + kCurrent + QStringLiteral("  \t") << false << Outcome::UpToDate
        << upToDate;
    // A trailing no-break space is stripped like any other white space.
    QTest::newRow("own text plus a no-break space")
        << kCurrent + QStringLiteral("\u00a0") << false << Outcome::UpToDate << upToDate;
    QTest::newRow("later release amid white space")
        << QStringLiteral("\t 2.51 March 3, 2024 \r\n\r\n") << false << Outcome::NewerPublished
        << QStringLiteral("The newest version is 2.51 March 3, 2024.\r\n"
                          "You are running version 2.50 September 26, 2023.\r\n\r\n"
                          "Download latest version to desktop?");
    // NewerOwn names the running version first, without a closing period, and then the online
    // text.
    QTest::newRow("earlier release") << QStringLiteral("2.49 May 1, 2023") << true << Outcome::NewerOwn
                                     << QStringLiteral("You are running version 2.50 September 26, 2023\r\n"
                                                       "which is newer than online 2.49 May 1, 2023.");
    QTest::newRow("earlier release plus LF")
        << QStringLiteral("2.49 May 1, 2023\n") << false << Outcome::NewerOwn
        << QStringLiteral("You are running version 2.50 September 26, 2023\r\n"
                          "which is newer than online 2.49 May 1, 2023.");
    // Month names order as text: a later October release still sorts before September.
    QTest::newRow("october") << QStringLiteral("2.50 October 30, 2023") << false << Outcome::NewerOwn
                             << QStringLiteral("You are running version 2.50 September 26, 2023\r\n"
                                               "which is newer than online 2.50 October 30, 2023.");
    const QString broken = QStringLiteral("There is a problem with the update link.\r\n"
                                          "Please use a browser to access link.");
    // A "<" anywhere in the body, at its start or further on, marks it as a page rather than a
    // version, which gives BrokenLink.
    QTest::newRow("web page") << QStringLiteral("<html>2.99 May 1, 2030</html>") << false
                              << Outcome::BrokenLink << broken;
    QTest::newRow("markup further on") << QStringLiteral("2.99 <b>") << true << Outcome::BrokenLink << broken;
    // Nothing published is a failed check, not an older release.
    QTest::newRow("empty") << QString() << false << Outcome::BrokenLink << broken;
    // A body of white space only counts as empty.
    QTest::newRow("white space only") << QStringLiteral(" \r\n\t") << false << Outcome::BrokenLink << broken;
}

void TestUpdateLogic::publishedBodyGivesOutcomeAndMessage() {
    QFETCH(QString, body);
    QFETCH(bool, dark);
    QFETCH(Outcome, outcome);
    QFETCH(QString, message);
    QCOMPARE(update::judgePublished(body, kCurrent), outcome);
    // The body is passed untrimmed, so outcomeMessage has to drop the surrounding white space
    // itself, as the rows with line ends expect.
    QCOMPARE(update::outcomeMessage(outcome, body, kCurrent, kName, kCrLf, dark), message);
}

void TestUpdateLogic::messagesWithoutAnOrdering_data() {
    QTest::addColumn<Outcome>("outcome");
    QTest::addColumn<QString>("message");
    QTest::newRow("no network") << Outcome::NoNetwork
                                << QStringLiteral("Web connection was unsuccessful.\r\n"
                                                  "Please check network or use a browser to access link.");
    QTest::newRow("broken link") << Outcome::BrokenLink
                                 << QStringLiteral("There is a problem with the update link.\r\n"
                                                   "Please use a browser to access link.");
}

void TestUpdateLogic::messagesWithoutAnOrdering() {
    QFETCH(Outcome, outcome);
    QFETCH(QString, message);
    // Neither the body, the name nor the appearance reaches these messages.
    QCOMPARE(update::outcomeMessage(outcome, QStringLiteral("9.99"), kCurrent, kName, kCrLf, true), message);
}

void TestUpdateLogic::orderingIsThreeValuedOverWholeTexts_data() {
    QTest::addColumn<QString>("lower");
    QTest::addColumn<QString>("higher");
    // Each row needs lower below higher in both directions, and higher equal to a separate copy of
    // itself.
    QTest::newRow("digits by value") << QStringLiteral("2.49") << QStringLiteral("2.50");
    // "August" sorts before "July" because letters are compared as text, not as months.
    QTest::newRow("letters alphabetically") << QStringLiteral("2.50 August") << QStringLiteral("2.50 July");
    // A text that is a prefix of another sorts first.
    QTest::newRow("proper beginning first") << QStringLiteral("2.50") << QStringLiteral("2.50 ");
    // Upper case sorts before lower case, so the comparison is case-sensitive.
    QTest::newRow("case counts") << QStringLiteral("2.50 MAY") << QStringLiteral("2.50 may");
    // U+00E9 sorts above "z", so letters beyond ASCII come after the ASCII ones.
    QTest::newRow("beyond ASCII") << QStringLiteral("2.50 z") << QStringLiteral("2.50 \u00e9");
}

void TestUpdateLogic::orderingIsThreeValuedOverWholeTexts() {
    QFETCH(QString, lower);
    QFETCH(QString, higher);
    QVERIFY(update::compareVersionTexts(lower, higher) < 0);
    QVERIFY(update::compareVersionTexts(higher, lower) > 0);
    // Comparing with a separate copy checks equality by content rather than by identity.
    QCOMPARE(update::compareVersionTexts(higher, QString(higher)), 0);
}

void TestUpdateLogic::countsAreScaledOntoTheBar_data() {
    QTest::addColumn<qint64>("received");
    QTest::addColumn<qint64>("total");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("maximum");
    // Holding intMax as a qint64 lets the rows build totals beyond int without overflowing.
    constexpr qint64 intMax = std::numeric_limits<int>::max();
    QTest::newRow("small") << qint64(512) << qint64(2048) << 512 << 2048;
    QTest::newRow("complete") << qint64(2048) << qint64(2048) << 2048 << 2048;
    QTest::newRow("total at int limit") << intMax << intMax << int(intMax) << int(intMax);
    // A total of 6 times intMax is scaled down to intMax, and 3 times intMax received becomes
    // intMax / 2; with intMax 2147483647, that is 1073741823 after the half is dropped.
    QTest::newRow("total beyond int")
        << qint64(3) * intMax << qint64(6) * intMax << int(intMax / 2) << int(intMax);
    // A negative total means the size is unknown; value and maximum are both 0, which a
    // QProgressBar shows as busy.
    QTest::newRow("unknown total: busy") << qint64(4096) << qint64(-1) << 0 << 0;
    // Receiving more than was announced clamps the value, and the maximum, to the announced total.
    QTest::newRow("more than announced") << qint64(5000) << qint64(4000) << 4000 << 4000;
}

void TestUpdateLogic::countsAreScaledOntoTheBar() {
    QFETCH(qint64, received);
    QFETCH(qint64, total);
    QFETCH(int, value);
    QFETCH(int, maximum);
    const update::BarPosition p = update::scaleOntoBar(received, total);
    QCOMPARE(p.value, value);
    QCOMPARE(p.maximum, maximum);
}

QTEST_GUILESS_MAIN(TestUpdateLogic)
#include "test_updatelogic.moc"
