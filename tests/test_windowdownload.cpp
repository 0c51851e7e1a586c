/*
 * Integration tests of the update window. Each Fixture starts the program with its update folder
 * pointed at a local HTTPS server and trusts only trusted.crt. Its desktop is a folder inside a
 * temporary directory that does not exist until something creates it. A test publishes a version
 * body and triggers the update command through check, then reads the WindowDownload left open, or
 * null after a failed check. Download tests click Download (PushButton2) while the server holds,
 * trickles, drops or redirects the archive. They then inspect the desktop file, the paths the
 * shell was asked to open and the recorded error dialogs.
 */
#include "gradesheets/window1.h"
#include "platform/peakmemory.h"
#include "support/filesizelimit.h"
#include "support/httpsserver.h"
#include "support/savedfile.h"
#include "support/testapp.h"
#include "update/windowdownload.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QSslCertificate>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>

using testing::HttpsServer;
using update::WindowDownload;

// Registers HttpsServer::Route as a metatype, so whole routes can be stored in QTest columns.
Q_DECLARE_METATYPE(HttpsServer::Route)

namespace {

// TOLVANE_TEST_CERTS is a string literal joined with "/%1" at compile time; the file name is
// filled in at run time.
QString certFile(const char* name) {
    return QStringLiteral(TOLVANE_TEST_CERTS "/%1").arg(QLatin1String(name));
}

const QString kVersionFile = HttpsServer::folderPath(QStringLiteral("tolvane_version.txt"));
const QString kArchive = HttpsServer::folderPath(QStringLiteral("Tolvane.zip"));

// Byte i is i * 7 mod 251 (byte 40 is 280 mod 251, which is 29), so a chunk that is lost, doubled
// or shifted changes the saved content and the comparison fails.
QByteArray archiveBytes(int size) {
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i) {
        bytes[i] = char(i * 7 % 251);
    }
    return bytes;
}

// A started program whose update folder is a local server that the program alone trusts, and
// whose desktop is a temporary folder that does not exist yet.
struct Fixture {
    // The server presents the certificate pair named by cert, while the program trusts only
    // trusted.crt, so passing "untrusted" makes every request to this server fail the TLS check.
    Fixture(const char* cert = "trusted")
        : server(certFile(cert) + QStringLiteral(".crt"), certFile(cert) + QStringLiteral(".key")) {
        t.network.trusted = QSslCertificate::fromPath(certFile("trusted.crt"));
        t.app().updateSettings().baseUrl = server.folderUrl();
        // The desktop is a child folder that does not exist yet, so a download has to create it
        // before writing.
        t.shell.folder = desktopParent.filePath(QStringLiteral("Desktop"));
    }

    void publish(const QByteArray& version, int status = 200) {
        server.route(kVersionFile, HttpsServer::Route{.status = status, .body = version});
    }

    // Returns the window the check left open, or null when the check failed and no window stayed.
    WindowDownload* check() {
        t.trigger(QStringLiteral("Checkforupdates"));
        return t.app().openWindowDownload();
    }

    // Answers path with a redirect of the given kind: to the same file without encryption, to
    // itself (a loop without end), to the same file on a server whose certificate nothing
    // trusts, to another path on this server that answers with route ("elsewhere"), or to a port
    // where nothing listens. An empty kind answers with route as it is.
    void serve(const QString& path, HttpsServer::Route route, const QString& redirect) {
        // Cuts the folder part off path, leaving the file name that is appended to every redirect
        // target.
        const QString file = path.mid(HttpsServer::folderPath({}).size());
        if (redirect == QLatin1String("to http")) {
            redirectTarget =
                server.folderUrl().replace(QStringLiteral("https:"), QStringLiteral("http:")) + file;
        } else if (redirect == QLatin1String("to itself")) {
            redirectTarget = server.folderUrl() + file;
        } else if (redirect == QLatin1String("to an untrusted server")) {
            // A second server with the untrusted pair serves the same route, so following the
            // redirect leads to a certificate the program rejects.
            untrusted.emplace(certFile("untrusted.crt"), certFile("untrusted.key"));
            untrusted->route(path, route);
            redirectTarget = untrusted->folderUrl() + file;
        } else if (redirect == QLatin1String("elsewhere")) {
            // The moved copy is served by this same trusted server, so only the redirect itself is
            // under test.
            server.route(HttpsServer::folderPath(QStringLiteral("moved/") + file), route);
            redirectTarget = server.folderUrl() + QStringLiteral("moved/") + file;
        } else if (redirect == QLatin1String("to a closed port")) {
            // A port the system has just handed out and taken back.
            QTcpServer probe;
            // Port 0 lets the system pick a free port; probe is destroyed when this branch ends,
            // which closes the port, so connecting there is refused.
            QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
            // Unlike the other targets, this one keeps the full path, not just the file name.
            redirectTarget = QStringLiteral("https://127.0.0.1:%1%2").arg(probe.serverPort()).arg(path);
        }
        // When a kind matched, the route becomes a 302 to the target; an empty or unknown kind
        // leaves redirectTarget empty and serves route unchanged.
        if (!redirectTarget.isEmpty()) {
            route = HttpsServer::Route{.status = 302, .location = redirectTarget.toLatin1()};
        }
        server.route(path, std::move(route));
    }

    // The archive is saved on the desktop under the archive's own file name.
    QString archivePath() const { return QDir(t.shell.folder).filePath(QStringLiteral("Tolvane.zip")); }
    // Hidden files are listed too, so a leftover temporary or partial file would show up.
    QStringList desktopFiles() const { return QDir(t.shell.folder).entryList(QDir::Files | QDir::Hidden); }

    testing::TestApp t;
    HttpsServer server;
    // Only built for the untrusted redirect; the optional leaves it unbuilt otherwise.
    std::optional<HttpsServer> untrusted;
    // Where serve() redirected to, if anywhere.
    QString redirectTarget;
    // Removed with everything in it when the fixture ends, taking the desktop folder along.
    QTemporaryDir desktopParent;
};

// Whether shown reads as expected, where "…" at either end of expected stands for words that
// vary there (a reason worded by the system).
bool readsAs(const QString& shown, const QString& expected) {
    // With an open end only, shown must start with the fixed words; for example, "The answer from
    // X broke off: …" matches any message that begins with "The answer from X broke off: ".
    const bool openStart = expected.startsWith(u'…');
    const bool openEnd = expected.endsWith(u'…');
    // The bools count as 0 or 1, so one character is dropped from the length for each open end.
    const QString fixed = expected.mid(openStart ? 1 : 0, expected.size() - openStart - openEnd);
    if (openStart) {
        return openEnd ? shown.contains(fixed) : shown.endsWith(fixed);
    }
    return openEnd ? shown.startsWith(fixed) : shown == fixed;
}

// A window offering a download of archive, served in parts as the route says.
WindowDownload* offerDownload(Fixture& f, HttpsServer::Route archive) {
    // A newer version is published, so the window offers Download.
    f.publish("2.51 March 3, 2024");
    f.server.route(kArchive, std::move(archive));
    return f.check();
}

} // namespace

class TestWindowDownload : public QObject {
    Q_OBJECT
private slots:
    void cleanup();
    void windowHasItsStoredSettings();
    void checkReportsEachOutcome_data();
    void checkReportsEachOutcome();
    void noNetworkSendsNoRequest();
    void failedCheckIsReportedAndLeavesNoWindow_data();
    void failedCheckIsReportedAndLeavesNoWindow();
    void checkShowsTheBusyCursorWhileItWaits_data();
    void checkShowsTheBusyCursorWhileItWaits();
    void windowStartsAtTheMainWindowsMiddle_data();
    void windowStartsAtTheMainWindowsMiddle();
    void checkWhileOpenShowsTheSameWindowWithoutARequest();
    void closeLeavesWithoutARequest();
    void checkWithTheMainWindowClosedBringsUpANewOne();
    void downloadFillsTheArchiveOpensItAndCloses();
    void trickleOutlastingTheTimeOutIsSaved_data();
    void trickleOutlastingTheTimeOutIsSaved();
    void returnPressesTheDefaultButton_data();
    void returnPressesTheDefaultButton();
    void failedDownloadOpensNothingAndKeepsTheArchive_data();
    void failedDownloadOpensNothingAndKeepsTheArchive();
    void downloadThatCannotStartLeavesTheOfferedState();
    void closingStopsTheTransferAndLeavesNoFile();
    void heldUpWritingKeepsTheWaitingDataBounded_data();
    void heldUpWritingKeepsTheWaitingDataBounded();
    void downloadAgainRestartsTheTransfer();
    void failedOpenIsReportedAndTheWindowStays();
    void connectionRefersToItsWindowWeakly();
};

void TestWindowDownload::cleanup() {
    testing::closeAllWindows();
}

void TestWindowDownload::windowHasItsStoredSettings() {
    Fixture f;
    // With the network off, no request is made, yet a window is still left, so its built state can
    // be read.
    f.t.network.connected = false;
    WindowDownload* w = f.check();
    QVERIFY(w && w->isVisible());
    QCOMPARE(w->windowTitle(), QStringLiteral("Update"));
    QCOMPARE(QSize(int(w->Width()), int(w->Height())), QSize(370, 200));
    // Equal minimum and maximum sizes make the window fixed in size.
    QCOMPARE(w->minimumSize(), w->maximumSize());
    QVERIFY(w->windowFlags() & Qt::WindowCloseButtonHint);
    QVERIFY(!(w->windowFlags() & (Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint)));
    QCOMPARE(w->content()->palette().color(QPalette::Window), QColor(Qt::white));
    QVERIFY(w->menuBar() == nullptr || w->menuBar()->actions().isEmpty());

    QCOMPARE(w->StaticText3()->text(), QStringLiteral("Tolvane"));
    QVERIFY(w->StaticText3()->font().bold());
    QCOMPARE(w->Label1()->font().pixelSize(), 12);
    QCOMPARE(w->Label1()->text().count(QStringLiteral("\r\n")), 1);
    // Download is the default button but stays hidden until a newer version is offered.
    QVERIFY(w->PushButton2()->isDefault());
    QVERIFY(w->PushButton2()->isHidden());
    QCOMPARE(w->PushButton1()->text(), QStringLiteral("Close"));
    QVERIFY(w->ProgressBar1()->isHidden());
    QCOMPARE(w->ProgressBar1()->value(), 0);
    QCOMPARE(w->ProgressBar1()->maximum(), 100);
    QVERIFY(w->StaticText2()->isHidden());
    QCOMPARE(w->StaticText2()->text(),
             QStringLiteral("Downloading to desktop...\r\nThis window will close when finished."));
    // The editable, frameless field shows the update folder address taken from the settings.
    QCOMPARE(w->EditField1()->text(), f.server.folderUrl());
    QVERIFY(!w->EditField1()->hasFrame());
    QVERIFY(!w->EditField1()->isReadOnly());

    // Of these four events, only Opening and Layout are implemented.
    QVERIFY(w->IsEventImplemented(QStringLiteral("Opening")));
    QVERIFY(w->IsEventImplemented(QStringLiteral("Layout")));
    QVERIFY(!w->IsEventImplemented(QStringLiteral("Closing")));
    QVERIFY(!w->IsEventImplemented(QStringLiteral("Resized")));
    QCOMPARE(f.t.app().updateTexts().CurrentVersion, QStringLiteral("2.50 September 26, 2023"));
    QCOMPARE(f.t.app().updateTexts().UpdateBaseURL, f.server.folderUrl());
}

void TestWindowDownload::checkReportsEachOutcome_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("offered");

    // The appearance is dark throughout: only the up-to-date message mentions it.
    const QString upToDate = QStringLiteral("You are running version 2.50 September 26, 2023.\r\n\r\nThis 64 "
                                            "bit version of Tolvane is up to date.\r\n"
                                            "Currently running in dark mode.");
    QTest::newRow("up to date") << 200 << QByteArray("2.50 September 26, 2023") << upToDate << false;
    QTest::newRow("newer published") << 200 << QByteArray("2.51 March 3, 2024")
                                     << QStringLiteral("The newest version is 2.51 March 3, 2024.\r\nYou are "
                                                       "running version 2.50 September 26, 2023.\r\n\r\n"
                                                       "Download latest version to desktop?")
                                     << true;
    // The file as editors save it and web hosts serve it: white space at its ends is no part of it.
    QTest::newRow("own text plus LF") << 200 << QByteArray("2.50 September 26, 2023\n") << upToDate << false;
    QTest::newRow("own text plus CRLF")
        << 200 << QByteArray("2.50 September 26, 2023\r\n") << upToDate << false;
    QTest::newRow("own text amid spaces")
        << 200 << QByteArray("  2.50 September 26, 2023 ") << upToDate << false;
    QTest::newRow("newer published amid white space")
        << 200 << QByteArray("\t2.51 March 3, 2024 \r\n")
        << QStringLiteral("The newest version is 2.51 March 3, 2024.\r\nYou are running version 2.50 "
                          "September 26, 2023.\r\n\r\nDownload latest version to desktop?")
        << true;
    QTest::newRow("newer own") << 200 << QByteArray("2.49 May 1, 2023")
                               << QStringLiteral("You are running version 2.50 September 26, 2023\r\nwhich "
                                                 "is newer than online 2.49 May 1, 2023.")
                               << false;
    QTest::newRow("october") << 200 << QByteArray("2.50 October 30, 2023")
                             << QStringLiteral("You are running version 2.50 September 26, 2023\r\nwhich is "
                                               "newer than online 2.50 October 30, 2023.")
                             << false;
    // The body is decoded as UTF-8, so its two-byte sequence shows up as the U+00E4 of the
    // expected message.
    QTest::newRow("utf-8 body") << 200 << QByteArray("2.51 M\xc3\xa4rz 3, 2024")
                                << QStringLiteral("The newest version is 2.51 M\u00e4rz 3, 2024.\r\nYou are "
                                                  "running version 2.50 September 26, 2023.\r\n\r\n"
                                                  "Download latest version to desktop?")
                                << true;
    const QString broken =
        QStringLiteral("There is a problem with the update link.\r\nPlease use a browser to access link.");
    // An entity is no "<", so this is ordered as a version; it must show as written, not as markup.
    QTest::newRow("markup entity") << 200 << QByteArray("2.51 &lt;b&gt;")
                                   << QStringLiteral("The newest version is 2.51 &lt;b&gt;.\r\nYou are "
                                                     "running version 2.50 September 26, 2023.\r\n\r\n"
                                                     "Download latest version to desktop?")
                                   << true;
    QTest::newRow("web page") << 200 << QByteArray("<html><body>moved</body></html>") << broken << false;
    // An error answer without markup would otherwise sort after the program's version.
    QTest::newRow("404 plain text") << 404 << QByteArray("Not found") << broken << false;
    // No version to compare is a failed check, not an older release.
    QTest::newRow("empty") << 200 << QByteArray() << broken << false;
    // A 204 carries no body, so it counts as empty as well.
    QTest::newRow("no content") << 204 << QByteArray() << broken << false;
}

void TestWindowDownload::checkReportsEachOutcome() {
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, message);
    QFETCH(bool, offered);
    Fixture f;
    // Dark appearance is on for every row.
    f.t.shell.dark = true;
    f.publish(body, status);
    WindowDownload* w = f.check();
    QVERIFY(w);
    QCOMPARE(w->StaticText1()->text(), message);
    // Plain text format keeps an entity or tag from the body shown literally.
    QCOMPARE(w->StaticText1()->textFormat(), Qt::PlainText);
    QCOMPARE(w->PushButton1()->text(), offered ? QStringLiteral("Later") : QStringLiteral("Close"));
    QCOMPARE(w->PushButton2()->isVisible(), offered);
    QVERIFY(w->ProgressBar1()->isHidden());
    // Exactly one request goes out, for the version file, whatever the outcome.
    QCOMPARE(f.server.requests, QStringList{kVersionFile});
    QVERIFY(f.t.dialogs.errors.empty());
}

void TestWindowDownload::noNetworkSendsNoRequest() {
    Fixture f;
    // With the network off, the window reports the failed connection and the server receives
    // nothing.
    f.t.network.connected = false;
    f.publish("2.51 March 3, 2024");
    WindowDownload* w = f.check();
    QCOMPARE(
        w->StaticText1()->text(),
        QStringLiteral(
            "Web connection was unsuccessful.\r\nPlease check network or use a browser to access link."));
    QVERIFY(w->PushButton2()->isHidden());
    // Waits a little, so a late request would have time to reach the server.
    QTest::qWait(50);
    QVERIFY(f.server.requests.isEmpty());
}

void TestWindowDownload::failedCheckIsReportedAndLeavesNoWindow_data() {
    QTest::addColumn<QByteArray>("cert");
    QTest::addColumn<HttpsServer::Route>("route");
    QTest::addColumn<QString>("redirect");
    QTest::addColumn<QString>("reason");
    const QByteArray version("2.51 March 3, 2024");
    QTest::newRow("untrusted certificate") << QByteArray("untrusted") << HttpsServer::Route{.body = version}
                                           << QString() << QStringLiteral("could not be reached securely");
    // A silent route never answers; the test sets a 0.3-second check time-out for it, and the
    // message names that time.
    QTest::newRow("no answer in time") << QByteArray("trusted") << HttpsServer::Route{.silent = true}
                                       << QString() << QStringLiteral("did not answer within 0.3 seconds");
    // 200 KiB of digits goes beyond the 64 KiB limit on the version answer.
    QTest::newRow("answer without end")
        << QByteArray("trusted") << HttpsServer::Route{.body = QByteArray(200 * 1024, '2')} << QString()
        << QStringLiteral("sent more than 64 KiB");
    // Judged as a version, "2.5" would hide the newer release as an older one.
    QTest::newRow("answer cut short after its status")
        << QByteArray("trusted") << HttpsServer::Route{.body = version, .holdAfter = 3, .dropAtHold = true}
        << QString() << QStringLiteral("broke off");
    QTest::newRow("redirect to http")
        << QByteArray("trusted") << HttpsServer::Route{.body = version} << QStringLiteral("to http")
        << QStringLiteral("the redirect was refused as unsafe");
    QTest::newRow("redirect loop") << QByteArray("trusted") << HttpsServer::Route{.body = version}
                                   << QStringLiteral("to itself")
                                   << QStringLiteral("redirected too many times");
    QTest::newRow("redirect to a closed port")
        << QByteArray("trusted") << HttpsServer::Route{.body = version} << QStringLiteral("to a closed port")
        << QStringLiteral("which could not be reached: Connection refused");
    // A 302 with no location leaves nothing to follow.
    QTest::newRow("redirect without an address") << QByteArray("trusted") << HttpsServer::Route{.status = 302}
                                                 << QString() << QStringLiteral("gave no usable answer");
    QTest::newRow("redirect to an untrusted certificate")
        << QByteArray("trusted") << HttpsServer::Route{.body = version}
        << QStringLiteral("to an untrusted server") << QStringLiteral("which could not be reached securely");
}

void TestWindowDownload::failedCheckIsReportedAndLeavesNoWindow() {
    QFETCH(QByteArray, cert);
    QFETCH(HttpsServer::Route, route);
    QFETCH(QString, redirect);
    QFETCH(QString, reason);
    Fixture f(cert.constData());
    // Only the silent route needs the short check time-out; the other failures come sooner on
    // their own.
    if (route.silent) {
        f.t.app().updateSettings().checkTimeout = std::chrono::milliseconds(300);
    }
    // The fixture's certificate together with the redirect kind produces each row's failure.
    f.serve(kVersionFile, route, redirect);
    QVERIFY(f.check() == nullptr);
    QCOMPARE(f.t.dialogs.errors.size(), size_t(1));
    QCOMPARE(f.t.dialogs.errors[0].title, QStringLiteral("Network error"));
    QVERIFY2(f.t.dialogs.errors[0].message.contains(reason), qPrintable(f.t.dialogs.errors[0].message));
    // No update window may stay visible after a failed check.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        QVERIFY(!qobject_cast<WindowDownload*>(w) || !w->isVisible());
    }

    // The next check tries again and builds a new window.
    f.t.network.trusted += QSslCertificate::fromPath(certFile("untrusted.crt"));
    // Trusting the untrusted certificate too lets the retry succeed even on a server using it, and
    // the plain 200 route replaces any earlier redirect.
    f.server.route(kVersionFile, HttpsServer::Route{.body = "2.51 March 3, 2024"});
    WindowDownload* w = f.check();
    QVERIFY(w);
    QVERIFY(w->PushButton2()->isVisible());
    // Still one error: the retry added none.
    QCOMPARE(f.t.dialogs.errors.size(), size_t(1));
}

void TestWindowDownload::checkShowsTheBusyCursorWhileItWaits_data() {
    QTest::addColumn<QByteArray>("cert");
    QTest::addColumn<HttpsServer::Route>("route");
    QTest::addColumn<bool>("window");
    const QByteArray version("2.51 March 3, 2024");
    QTest::newRow("answer") << QByteArray("trusted") << HttpsServer::Route{.body = version} << true;
    QTest::newRow("untrusted certificate")
        << QByteArray("untrusted") << HttpsServer::Route{.body = version} << false;
    // The server sends three body bytes and then closes the connection at the hold point instead
    // of waiting.
    QTest::newRow("answer cut short")
        << QByteArray("trusted") << HttpsServer::Route{.body = version, .holdAfter = 3, .dropAtHold = true}
        << false;
    QTest::newRow("no answer in time")
        << QByteArray("trusted") << HttpsServer::Route{.silent = true} << false;
}

void TestWindowDownload::checkShowsTheBusyCursorWhileItWaits() {
    QFETCH(QByteArray, cert);
    QFETCH(HttpsServer::Route, route);
    QFETCH(bool, window);
    Fixture f(cert.constData());
    if (route.silent) {
        f.t.app().updateSettings().checkTimeout = std::chrono::milliseconds(300);
    }
    f.server.route(kVersionFile, route);
    std::optional<Qt::CursorShape> whileWaiting;
    // connectionStarted fires while the check is waiting, so the override cursor read then is the
    // one the user sees; no override reads as an arrow.
    connect(&f.server, &HttpsServer::connectionStarted, this, [&] {
        const QCursor* cursor = QGuiApplication::overrideCursor();
        whileWaiting = cursor ? cursor->shape() : Qt::ArrowCursor;
    });
    QCOMPARE(f.check() != nullptr, window);
    // The wait cursor is shown for a success and for every failure alike, and it is removed once
    // the check ends.
    QCOMPARE(whileWaiting, std::optional(Qt::WaitCursor));
    QVERIFY(QGuiApplication::overrideCursor() == nullptr);
}

void TestWindowDownload::windowStartsAtTheMainWindowsMiddle_data() {
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("expected");
    // The left edge is main's left plus half its width: 100 + 640 / 2 gives 420.
    QTest::newRow("640 wide") << 100 << 640 << 420;
    // The exact middle is -500 + 320.5, which is -179.5; dropping the half toward zero gives -179,
    // not the -180 that adding 641 / 2 would give.
    QTest::newRow("half pixel dropped toward zero") << -500 << 641 << -179;
}

void TestWindowDownload::windowStartsAtTheMainWindowsMiddle() {
    QFETCH(int, left);
    QFETCH(int, width);
    QFETCH(int, expected);
    Fixture f;
    // Offline, so the window comes up without waiting for any server.
    f.t.network.connected = false;
    gradesheets::Window1& main = f.t.app().ImplicitWindow1();
    main.resize(width, main.height());
    main.move(left, 120);
    QCOMPARE(main.Left(), left);
    QCOMPARE(main.Width(), width);
    WindowDownload* w = f.check();
    QCOMPARE(w->Left(), expected);
    // Only the left edge is centred; the top is copied from the main window.
    QCOMPARE(w->y(), 120); // level with the main window
}

void TestWindowDownload::checkWhileOpenShowsTheSameWindowWithoutARequest() {
    Fixture f;
    f.publish("2.51 March 3, 2024");
    WindowDownload* first = f.check();
    const QString message = first->StaticText1()->text();
    // A different version is now published, yet the open window is reused, keeping its first
    // message and asking the server nothing.
    f.publish("2.50 September 26, 2023");
    QCOMPARE(f.check(), first);
    QCOMPARE(first->StaticText1()->text(), message);
    QCOMPARE(f.server.requests, QStringList{kVersionFile});
}

void TestWindowDownload::closeLeavesWithoutARequest() {
    Fixture f;
    f.publish("2.51 March 3, 2024");
    WindowDownload* w = f.check();
    // Later (PushButton1) closes the window without requesting the archive.
    w->PushButton1()->click();
    QVERIFY(f.t.app().openWindowDownload() == nullptr);
    QCOMPARE(f.server.requests, QStringList{kVersionFile});
    // Closed means gone: the next check builds a new window and asks again.
    QVERIFY(f.check() != nullptr);
    QCOMPARE(f.server.requests.size(), 2);
}

void TestWindowDownload::checkWithTheMainWindowClosedBringsUpANewOne() {
    Fixture f;
    f.t.network.connected = false;
    QPointer<gradesheets::Window1> old = &f.t.app().ImplicitWindow1();
    old->person = 3;
    old->close();
    // Deletes the closed main window, so the check cannot reuse it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(old.isNull());

    // The check brings up a fresh main window, with person back at 0, and centres on it.
    WindowDownload* w = f.check();
    QVERIFY(w);
    gradesheets::Window1* fresh = f.t.app().openWindow1();
    QVERIFY(fresh && fresh->isVisible());
    QCOMPARE(fresh->person, 0);
    QCOMPARE(w->Left(), fresh->Left() + fresh->Width() / 2);
}

void TestWindowDownload::downloadFillsTheArchiveOpensItAndCloses() {
    Fixture f;
    const QByteArray archive = archiveBytes(300000);
    // The server sends 100000 body bytes and then waits until release.
    WindowDownload* w = offerDownload(f, {.body = archive, .holdAfter = 100000});
    QPointer<QProgressBar> bar = w->ProgressBar1();
    w->PushButton2()->click();
    QVERIFY(bar->isVisible());
    QVERIFY(w->StaticText2()->isVisible());
    // While the server holds, the bar shows the bytes received against the announced size.
    QTRY_COMPARE(bar->value(), 100000);
    QCOMPARE(bar->maximum(), 300000);
    // Nothing appears under the archive's name while the transfer is only partial.
    QVERIFY(!QFile::exists(f.archivePath()));

    // release lets the rest through; when the transfer completes, the shell is asked to open the
    // archive and the window closes.
    f.server.release();
    QTRY_COMPARE(f.t.shell.opened, QStringList{f.archivePath()});
    QCOMPARE(testing::contentOf(f.archivePath()), archive);
    QCOMPARE(f.desktopFiles(), QStringList{QStringLiteral("Tolvane.zip")});
    QVERIFY(f.t.app().openWindowDownload() == nullptr);
    QVERIFY(f.t.dialogs.errors.empty());
}

void TestWindowDownload::trickleOutlastingTheTimeOutIsSaved_data() {
    QTest::addColumn<QString>("redirect");
    QTest::newRow("direct") << QString();
    QTest::newRow("after a redirect") << QStringLiteral("elsewhere");
}

void TestWindowDownload::trickleOutlastingTheTimeOutIsSaved() {
    QFETCH(QString, redirect);
    Fixture f;
    // Each part comes well within the time-out; all of them take 2.8 seconds.
    f.t.app().updateSettings().downloadTimeout = std::chrono::seconds(2);
    const QByteArray archive = archiveBytes(80000);
    f.publish("2.51 March 3, 2024");
    // Parts come 400 ms apart, so the 2-second time-out has to measure the gaps between parts, not
    // the whole transfer, for this to pass.
    f.serve(kArchive, {.body = archive, .trickleMs = 400}, redirect);
    WindowDownload* w = f.check();
    w->PushButton2()->click();
    // A generous wait for a transfer that trickles for 2.8 seconds.
    QTRY_COMPARE_WITH_TIMEOUT(f.t.shell.opened, QStringList{f.archivePath()}, 10000);
    QCOMPARE(testing::contentOf(f.archivePath()), archive);
    QVERIFY(f.t.dialogs.errors.empty());
}

void TestWindowDownload::returnPressesTheDefaultButton_data() {
    QTest::addColumn<bool>("offered");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("pressed");
    // Kept as an int so modifiers fit the int column.
    const int none = Qt::NoModifier;
    QTest::newRow("Return, Download shown")
        << true << "EditField1" << int(Qt::Key_Return) << none << "Download";
    QTest::newRow("keypad Enter, Download shown")
        << true << "EditField1" << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << "Download";
    QTest::newRow("Return as the window opens")
        << true << QString() << int(Qt::Key_Return) << none << "Download";
    // Shift with Return does not press the default button.
    QTest::newRow("Return with Shift")
        << true << "EditField1" << int(Qt::Key_Return) << int(Qt::ShiftModifier) << QString();
    QTest::newRow("Return, Download hidden")
        << false << "EditField1" << int(Qt::Key_Return) << none << QString();
    // As in a dialog, a focused button takes its own Return.
    QTest::newRow("Return on a focused Later")
        << true << "PushButton1" << int(Qt::Key_Return) << none << "Later";
    QTest::newRow("Return as the window opens, Download hidden")
        << false << QString() << int(Qt::Key_Return) << none << QString();
    QTest::newRow("Return on a focused Close, Download hidden")
        << false << "PushButton1" << int(Qt::Key_Return) << none << QString();
}

void TestWindowDownload::returnPressesTheDefaultButton() {
    QFETCH(bool, offered);
    QFETCH(QString, focus);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, pressed);
    Fixture f;
    f.publish(offered ? "2.51 March 3, 2024" : "2.50 September 26, 2023");
    // Every row has an archive route, so only a Download press can bring a request for it.
    f.server.route(kArchive, {.body = "zip"});
    WindowDownload* w = f.check();
    // Activation makes key clicks land on this window's focus widget.
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    if (!focus.isEmpty()) {
        // focus is the object name of a child inside the content widget.
        w->content()->findChild<QWidget*>(focus)->setFocus();
    }
    // Where the system sends a key: to the focused control, which passes on what it ignores.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    // A Download press shows as the archive arriving and being opened.
    if (pressed == QLatin1String("Download")) {
        QTRY_COMPARE(f.t.shell.opened, QStringList{f.archivePath()});
        return;
    }
    // For every other row, waits briefly, checks that no archive request went out, and checks that
    // the window closed only when Later was pressed.
    QTest::qWait(50);
    QVERIFY(!f.server.requests.contains(kArchive));
    QCOMPARE(f.t.app().openWindowDownload() == nullptr, !pressed.isEmpty());
}

void TestWindowDownload::failedDownloadOpensNothingAndKeepsTheArchive_data() {
    QTest::addColumn<HttpsServer::Route>("route");
    QTest::addColumn<QString>("redirect");
    QTest::addColumn<bool>("diskFull");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("progressed");
    // In a message, {address} stands for the archive's address, {target} for where it redirected
    // and {file} for the archive on the desktop; "…" at either end for words of the system's own.
    const QByteArray archive = archiveBytes(50000);
    const QString network = QStringLiteral("Network error");
    // An error page is not the archive: it does not move the bar.
    QTest::newRow("error status") << HttpsServer::Route{.status = 404, .body = archive} << QString() << false
                                  << network
                                  << QStringLiteral("{address} answered 404 Not Found; nothing was saved.")
                                  << false;
    // Each part of the page comes within the time-out; all of them take 7 seconds, longer than
    // the 5 the failure is waited for: only the status can end the transfer in time.
    QTest::newRow("error status, its page trickling")
        << HttpsServer::Route{.status = 404, .body = archive, .trickleMs = 1000} << QString() << false
        << network << QStringLiteral("{address} answered 404 Not Found; nothing was saved.") << false;
    // Breaks off after 20000 body bytes, so progress is reported before the failure.
    QTest::newRow("connection dropped")
        << HttpsServer::Route{.body = archive, .holdAfter = 20000, .dropAtHold = true} << QString() << false
        << network << QStringLiteral("The answer from {address} broke off: …") << true;
    // Ended as a time-out, not as a cancel the user never made.
    QTest::newRow("silent from the start")
        << HttpsServer::Route{.silent = true} << QString() << false << network
        << QStringLiteral("{address} did not answer within 2 seconds.") << false;
    // Holds after part of the body without closing, so the 2-second gap time-out ends the
    // transfer.
    QTest::newRow("stalled after part of the body")
        << HttpsServer::Route{.body = archive, .holdAfter = 20000} << QString() << false << network
        << QStringLiteral("The answer from {address} broke off: nothing more arrived within 2 seconds.")
        << true;
    QTest::newRow("redirect to http")
        << HttpsServer::Route{.body = archive} << QStringLiteral("to http") << false << network
        << QStringLiteral(
               "{address} redirected to an address without encryption; the redirect was refused as unsafe.")
        << false;
    QTest::newRow("redirect loop") << HttpsServer::Route{.body = archive} << QStringLiteral("to itself")
                                   << false << network
                                   << QStringLiteral("{address} redirected too many times; the redirects "
                                                     "were followed up to the limit and then given up.")
                                   << false;
    QTest::newRow("redirect to an untrusted certificate")
        << HttpsServer::Route{.body = archive} << QStringLiteral("to an untrusted server") << false << network
        << QStringLiteral("{address} redirected to {target}, which could not be reached securely: …")
        << false;
    // Silence after a redirect names the target, not the first address.
    QTest::newRow("redirect, then silence")
        << HttpsServer::Route{.silent = true} << QStringLiteral("elsewhere") << false << network
        << QStringLiteral("{target} did not answer within 2 seconds.") << false;
    // holdAfter 0 sends the head but no body bytes, so the bar never moves.
    QTest::newRow("redirect, then a head and silence")
        << HttpsServer::Route{.body = archive, .holdAfter = 0} << QStringLiteral("elsewhere") << false
        << network
        << QStringLiteral("The answer from {target} broke off: nothing more arrived within 2 seconds.")
        << false;
    QTest::newRow("redirect to a closed port")
        << HttpsServer::Route{.body = archive} << QStringLiteral("to a closed port") << false << network
        << QStringLiteral("{address} redirected to {target}, which could not be reached: Connection refused")
        << false;
    QTest::newRow("error status after a redirect")
        << HttpsServer::Route{.status = 404, .body = archive} << QStringLiteral("elsewhere") << false
        << network << QStringLiteral("{target} answered 404 Not Found; nothing was saved.") << false;
    // Status 599 has no standard reason phrase, so the message shows only the number.
    QTest::newRow("status without a reason phrase")
        << HttpsServer::Route{.status = 599, .body = archive} << QString() << false << network
        << QStringLiteral("{address} answered 599; nothing was saved.") << false;
    QTest::newRow("no content") << HttpsServer::Route{.status = 204} << QString() << false << network
                                << QStringLiteral("{address} sent an empty file; nothing was saved.")
                                << false;
    // A 200 with an empty body is reported the same way as a 204.
    QTest::newRow("success with an empty body")
        << HttpsServer::Route{.status = 200} << QString() << false << network
        << QStringLiteral("{address} sent an empty file; nothing was saved.") << false;
    // The file size limit stands in for a full disk; the system names its own reason.
    QTest::newRow("disk full") << HttpsServer::Route{.body = archive} << QString() << true
                               << QStringLiteral("File error")
                               << QStringLiteral("\"{file}\" could not be written: %1")
                                      .arg(QString::fromLocal8Bit(std::strerror(EFBIG)))
                               << false;
}

void TestWindowDownload::failedDownloadOpensNothingAndKeepsTheArchive() {
    QFETCH(HttpsServer::Route, route);
    QFETCH(QString, redirect);
    QFETCH(bool, diskFull);
    QFETCH(QString, kind);
    QFETCH(QString, message);
    QFETCH(bool, progressed);
#ifndef Q_OS_UNIX
    // The disk-full row needs a per-process file size limit, which is only set up on Unix.
    if (diskFull) {
        QSKIP("needs a file size limit");
    }
#endif
    Fixture f;
    // Short, so a stalled transfer ends soon; the other failures come sooner still.
    f.t.app().updateSettings().downloadTimeout = std::chrono::seconds(2);
    // A previous archive is written first; every failure has to leave it untouched, so the
    // download cannot write into that file before it is complete.
    QVERIFY(QDir().mkpath(f.t.shell.folder));
    QFile old(f.archivePath());
    QVERIFY(old.open(QIODevice::WriteOnly) && old.write("previous release") > 0);
    old.close();
    f.publish("2.51 March 3, 2024");
    f.serve(kArchive, route, redirect);
    WindowDownload* w = f.check();
    // The spies are created before the click, so no signal is missed.
    QSignalSpy progress(w->FileDownloader(), &platform::URLConnection::ReceivingProgressed);
    QSignalSpy failed(w->FileDownloader(), &platform::URLConnection::Error);
    {
#ifdef Q_OS_UNIX
        // The limit lives only inside this block, so it is gone before the later checks and the
        // retry writes.
        std::optional<testing::FileSizeLimit> limit;
        if (diskFull) {
            limit.emplace();
        }
#endif
        w->PushButton2()->click();
        // Waits for Error for up to QSignalSpy's default of five seconds.
        QVERIFY(failed.wait());
    }
    QCOMPARE(f.t.dialogs.errors.size(), size_t(1));
    QCOMPARE(f.t.dialogs.errors[0].title, kind);
    // Fills in the real addresses and path; redirectTarget stays empty for rows without a
    // redirect.
    message.replace(QStringLiteral("{address}"), f.server.folderUrl() + QStringLiteral("Tolvane.zip"))
        .replace(QStringLiteral("{target}"), f.redirectTarget)
        .replace(QStringLiteral("{file}"), f.archivePath());
    const QString shown = f.t.dialogs.errors[0].message;
    QVERIFY2(readsAs(shown, message), qPrintable(shown + QStringLiteral("\nexpected: ") + message));
    QVERIFY(f.t.shell.opened.isEmpty());
    QCOMPARE(testing::contentOf(f.archivePath()), QByteArray("previous release"));
    // Only the old file remains: no partial or temporary file is left behind.
    QCOMPARE(f.desktopFiles(), QStringList{QStringLiteral("Tolvane.zip")});
    // Progress is reported only when body bytes of a successful answer arrived.
    QCOMPARE(progress.isEmpty(), !progressed);

    // Back to the offered state: "Download" is a retry.
    QCOMPARE(f.t.app().openWindowDownload(), w);
    QVERIFY(w->ProgressBar1()->isHidden());
    QVERIFY(w->StaticText2()->isHidden());
    QVERIFY(w->PushButton2()->isVisible());
    QCOMPARE(w->ProgressBar1()->value(), 0);
    QCOMPARE(w->ProgressBar1()->maximum(), 100);
    // A retry with a small good archive replaces the old file and opens it, without adding an
    // error.
    f.server.route(kArchive, {.body = archiveBytes(3000)});
    w->PushButton2()->click();
    QTRY_COMPARE(f.t.shell.opened, QStringList{f.archivePath()});
    QCOMPARE(testing::contentOf(f.archivePath()), archiveBytes(3000));
    QCOMPARE(f.t.dialogs.errors.size(), size_t(1));
}

void TestWindowDownload::downloadThatCannotStartLeavesTheOfferedState() {
    Fixture f;
    WindowDownload* w = offerDownload(f, {.body = "zip"});
    // A file where the desktop folder should be: the folder cannot be made.
    QFile blocker(f.t.shell.folder);
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    w->PushButton2()->click();
    // The failure is reported at once, before any request for the archive.
    QCOMPARE(f.t.dialogs.errors.size(), size_t(1));
    QVERIFY(f.t.dialogs.errors[0].message.contains(QStringLiteral("could not be made")));
    QVERIFY(!f.server.requests.contains(kArchive));
    QVERIFY(w->ProgressBar1()->isHidden());
    QVERIFY(w->StaticText2()->isHidden());
    QVERIFY(w->PushButton2()->isVisible());
}

void TestWindowDownload::closingStopsTheTransferAndLeavesNoFile() {
    Fixture f;
    // The server holds after 80000 of 200000 bytes.
    WindowDownload* w = offerDownload(f, {.body = archiveBytes(200000), .holdAfter = 80000});
    w->PushButton2()->click();
    QTRY_COMPARE(w->ProgressBar1()->value(), 80000);
    // Closing during the transfer; after release and a short wait, no whole or partial file may be
    // left.
    w->PushButton1()->click();
    QVERIFY(f.t.app().openWindowDownload() == nullptr);
    f.server.release();
    QTest::qWait(100);
    QCOMPARE(f.desktopFiles(), QStringList());
    QVERIFY(f.t.shell.opened.isEmpty());
    QVERIFY(f.t.dialogs.errors.empty());
}

void TestWindowDownload::heldUpWritingKeepsTheWaitingDataBounded_data() {
    QTest::addColumn<bool>("redirected");
    QTest::newRow("direct") << false;
    // Qt follows a redirect with a request of its own, which must keep the bound too.
    QTest::newRow("redirected") << true;
}

void TestWindowDownload::heldUpWritingKeepsTheWaitingDataBounded() {
    QFETCH(bool, redirected);
    // TOLVANE_DOWNLOAD_MIB makes it a larger download, to measure the peak memory by hand.
    const qint64 mib = qEnvironmentVariableIsSet("TOLVANE_DOWNLOAD_MIB")
                           ? qEnvironmentVariableIntValue("TOLVANE_DOWNLOAD_MIB")
                           : 64;
    // Shifting by 20 turns MiB into bytes: 64 gives 67108864.
    const qint64 size = mib << 20;
    Fixture f;
    // streamBytes has the server generate the body as it sends, matching generatedBytes at every
    // offset.
    HttpsServer::Route archive{.streamBytes = size};
    if (redirected) {
        const QString moved = HttpsServer::folderPath(QStringLiteral("moved/Tolvane.zip"));
        f.server.route(moved, archive);
        // When redirected, the archive path answers with a 302 to the moved path, which streams.
        archive = {.status = 302,
                   .location = (f.server.folderUrl() + QStringLiteral("moved/Tolvane.zip")).toLatin1()};
    }
    WindowDownload* w = offerDownload(f, archive);
    // The bound holds over HTTP/1.1 only; a server that offers HTTP/2 must not be taken up on it.
    f.server.offerHttp2();
    platform::URLConnection* downloader = w->FileDownloader();
    w->PushButton2()->click();
    // As a disk whose writing stalls: the server goes on sending as fast as it is let.
    downloader->setWritingHeld(true);
    constexpr qint64 bound = platform::URLConnection::kReadBufferBytes;
    // Waits until half the read-buffer bound is queued, then gives the server 300 ms more to try
    // to overfill it.
    QTRY_VERIFY(downloader->bytesWaiting() >= bound / 2);
    QTest::qWait(300);
    QVERIFY2(downloader->bytesWaiting() <= bound, qPrintable(QString::number(downloader->bytesWaiting())));
    // The server has not managed to send everything, so the held writing reached back to the
    // sender.
    QVERIFY(f.server.streamedBytes < size);

    downloader->setWritingHeld(false);
    // Up to ten minutes, so a larger download chosen through the environment variable can finish.
    QTRY_COMPARE_WITH_TIMEOUT(f.t.shell.opened, QStringList{f.archivePath()}, 600000);
    QFile file(f.archivePath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.size(), size);
    // Spot checks: the start, a stretch in the middle and the end.
    for (const qint64 at : {qint64(0), size / 2 - 1000, size - 4096}) {
        QVERIFY(file.seek(at));
        QCOMPARE(file.read(4096), HttpsServer::generatedBytes(at, 4096));
    }
    // The peak is only logged where the platform reports it.
    if (const auto peak = platform::PeakResidentBytes()) {
        qInfo("download of %lld MiB: peak resident memory %lld MiB", (long long)mib,
              (long long)(*peak >> 20));
    }
}

void TestWindowDownload::downloadAgainRestartsTheTransfer() {
    Fixture f;
    const QByteArray archive = archiveBytes(200000);
    WindowDownload* w = offerDownload(f, {.body = archive, .holdAfter = 80000});
    w->PushButton2()->click();
    QTRY_COMPARE(w->ProgressBar1()->value(), 80000);
    // Pressing Download again mid-transfer starts a new request; the first transfer must not leave
    // a file of its own or open the archive a second time.
    w->PushButton2()->click();
    QTRY_COMPARE(f.server.requests.count(kArchive), 2);
    f.server.release();
    QTRY_COMPARE(f.t.shell.opened.size(), 1);
    QCOMPARE(testing::contentOf(f.archivePath()), archive);
    QCOMPARE(f.desktopFiles(), QStringList{QStringLiteral("Tolvane.zip")});
    // Waits, so a late completion of the first transfer would have shown.
    QTest::qWait(50);
    QCOMPARE(f.t.shell.opened.size(), 1);
    QVERIFY(f.t.dialogs.errors.empty());
}

void TestWindowDownload::failedOpenIsReportedAndTheWindowStays() {
    Fixture f;
    // The shell reports failure when asked to open the file; the message shows the saved path with
    // native separators.
    f.t.shell.openSucceeds = false;
    WindowDownload* w = offerDownload(f, {.body = "zip"});
    w->PushButton2()->click();
    QTRY_COMPARE(f.t.dialogs.errors.size(), size_t(1));
    QCOMPARE(f.t.dialogs.errors[0].title, QStringLiteral("File error"));
    // The seam gives no reason, so none is made up.
    QCOMPARE(f.t.dialogs.errors[0].message,
             QStringLiteral("The download is complete: \"%1\" was saved, but it could not be opened; the "
                            "system gave no reason.")
                 .arg(QDir::toNativeSeparators(f.archivePath())));
    QCOMPARE(testing::contentOf(f.archivePath()), QByteArray("zip"));
    // Open, but no longer saying that it downloads.
    QCOMPARE(f.t.app().openWindowDownload(), w);
    // The window stays open, with the downloading parts hidden.
    QVERIFY(w->ProgressBar1()->isHidden());
    QVERIFY(w->StaticText2()->isHidden());
}

void TestWindowDownload::connectionRefersToItsWindowWeakly() {
    Fixture f;
    f.t.network.connected = false;
    WindowDownload* w = f.check();
    // Both of the window's connections refer back to it and start with the smallest int32 as their
    // index.
    for (auto* c : {static_cast<update::ConnectionWrapper*>(w->FileDownloader()),
                    static_cast<update::ConnectionWrapper*>(w->Checker())}) {
        QCOMPARE(c->Window(), w);
        QCOMPARE(c->_Index(), std::numeric_limits<std::int32_t>::min());
    }
    // A wrapper built on its own has no window until _SetWindow is called.
    WindowDownload::_wrapper_Checker loose(f.t.network);
    QVERIFY(loose.Window() == nullptr);
    loose._SetIndex(7);
    QCOMPARE(loose._Index(), 7);
    loose._SetWindow(w);
    QCOMPARE(loose.Window(), w);
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // After the window is deleted, Window() returns null rather than a dangling pointer.
    QVERIFY(loose.Window() == nullptr);
}

QTEST_MAIN(TestWindowDownload)
#include "test_windowdownload.moc"
