/*
 * Tests how the program starts and how its main window is reached. Each test builds a
 * testing::TestApp and gets the main window through ImplicitWindow1, which makes it on first use
 * and returns the same open window afterwards. Tests drive the shared File menu by command name
 * through trigger. cleanup closes every window after each test, so no main window carries over
 * into the next one. Two tests run app::AppMain itself with scripted dialogs and recording
 * printing: one quits through the menu once the event loop runs, the other makes a startup step
 * throw. The ExceptionReporter tests check that a failing command becomes one error dialog and the
 * run goes on.
 */
#include "app/startup.h"
#include "gradesheets/window1.h"
#include "platform/implicitwindow.h"
#include "support/testapp.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTimer>

#include <new>

using gradesheets::Window1;

namespace {

// Only visible top-level Window1 instances are kept, so a closed window still waiting for deferred
// deletion is not counted.
QList<Window1*> openMainWindows() {
    QList<Window1*> windows;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* main = qobject_cast<Window1*>(w); main && main->isVisible()) {
            windows.append(main);
        }
    }
    return windows;
}

// Each action is rendered as its text, a bar, then its shortcut, so an item without a shortcut
// ends in a bare bar, as the update-check entry does.
QStringList itemTexts(QMenu* menu) {
    QStringList texts;
    for (QAction* a : menu->actions()) {
        texts << a->text() + QLatin1Char('|') + a->shortcut().toString();
    }
    return texts;
}

// Its Layout always throws IOException, so ImplicitWindow's handling of a window that fails while
// being built can be observed. destroyed counts destructor runs across all instances, and the test
// resets it before use.
class FailingWindow final : public platform::DesktopWindow {
public:
    using DesktopWindow::DesktopWindow;
    static inline int destroyed = 0;
    ~FailingWindow() override { ++destroyed; }

protected:
    void CreateControls() override {}
    void Layout() override { throw platform::IOException(QStringLiteral("layout failed")); }
};

} // namespace

class TestStartup : public QObject {
    Q_OBJECT
private slots:
    void cleanup();
    void startShowsOneMainWindowWithTheFileMenu();
    void showWindowKeepsTheOpenWindowAndItsState();
    void showWindowAfterCloseGivesAFreshWindow();
    void everyWindowShowsTheSameMenuItems();
    void applicationTextsAfterStart();
    void menuHandlersReturnFalse();
    void quitEndsTheLoopWithExitCodeZero();
    void failedStartupReportsAndExitsNonZero();
    void failureInACommandIsReportedAndTheProgramGoesOn();
    void windowWhoseBuildingFailsIsDiscarded();
};

// Runs after every test function, so each one starts with no main window open.
void TestStartup::cleanup() {
    testing::closeAllWindows();
}

void TestStartup::startShowsOneMainWindowWithTheFileMenu() {
    testing::TestApp t;
    Window1& w = t.app().ImplicitWindow1();
    QCOMPARE(openMainWindows().size(), 1);
    QCOMPARE(w.windowTitle(), QStringLiteral("Tolvane"));
    QCOMPARE(w.Width(), 640);
    QCOMPARE(w.Height(), 600);
    QCOMPARE(w.content()->minimumSize(), QSize(64, 64));
    QCOMPARE(w.content()->maximumSize(), QSize(32000, 32000));
    QVERIFY(w.windowFlags() & Qt::WindowMaximizeButtonHint);
    QVERIFY(w.windowFlags() & Qt::WindowMinimizeButtonHint);
    QCOMPARE(w.menuBar()->actions().size(), 1);
    QMenu* file = w.menuBar()->actions().constFirst()->menu();
    QCOMPARE(file->title(), QStringLiteral("File"));
    QCOMPARE(itemTexts(file),
             (QStringList{QStringLiteral("Show Window|Ctrl+N"), QStringLiteral("Open tab-text file|Ctrl+O"),
                          QStringLiteral("Check for updates...|"), QStringLiteral("Quit|Ctrl+Q")}));
    // A fresh main window starts with person 0 and with bounds of 150 in the first dimension and
    // 40 in the second.
    QCOMPARE(w.person, 0);
    QCOMPARE(w.a.upperBound(1), 150);
    QCOMPARE(w.a.upperBound(2), 40);
}

void TestStartup::showWindowKeepsTheOpenWindowAndItsState() {
    testing::TestApp t;
    Window1& first = t.app().ImplicitWindow1();
    first.person = 3;
    first.a.set(1, 2, u"Ann");
    // FileNew shows the window that is already open rather than building another, so the state set
    // just above must survive.
    t.trigger(QStringLiteral("FileNew"));
    QCOMPARE(&t.app().ImplicitWindow1(), &first);
    QCOMPARE(openMainWindows().size(), 1);
    QCOMPARE(first.person, 3);
    QCOMPARE(first.a.at(1, 2), QStringView(u"Ann"));
}

void TestStartup::showWindowAfterCloseGivesAFreshWindow() {
    testing::TestApp t;
    Window1* first = &t.app().ImplicitWindow1();
    first->person = 45;
    // Grows the second dimension to 45, so that the fresh window's bound of 40 shows its state was
    // not carried over.
    first->a.resize(150, 45);
    first->a.set(1, 45, u"x");
    QPointer<Window1> closed(first);
    // Once closed, the window is no longer reported by openWindow1, so the next FileNew has to
    // build a new one.
    QVERIFY(first->close());
    QVERIFY(t.app().openWindow1() == nullptr);
    t.trigger(QStringLiteral("FileNew"));
    Window1& fresh = t.app().ImplicitWindow1();
    QVERIFY(&fresh != closed.data());
    QCOMPARE(fresh.person, 0);
    QCOMPARE(fresh.a.upperBound(2), 40);
    QVERIFY(fresh.a.at(1, 40).isEmpty());
    // Closing only schedules deletion; delivering the posted DeferredDelete events is what turns
    // the QPointer null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(closed.isNull()); // destroyed with its state
    QCOMPARE(openMainWindows().size(), 1);
}

void TestStartup::everyWindowShowsTheSameMenuItems() {
    testing::TestApp t;
    Window1* first = &t.app().ImplicitWindow1();
    // Menu items come from the one menu held by the application, so a second window hands back the
    // very same QAction pointers.
    QAction* openItem = first->FileOpen();
    QCOMPARE(openItem, t.app().menu().item(QStringLiteral("FileOpen")));
    first->close();
    Window1& second = t.app().ImplicitWindow1();
    QCOMPARE(second.FileOpen(), openItem);
    QCOMPARE(second.FileNew()->objectName(), QStringLiteral("FileNew"));
    QCOMPARE(second.Checkforupdates()->objectName(), QStringLiteral("Checkforupdates"));
    QCOMPARE(second.FileQuit()->objectName(), QStringLiteral("FileQuit"));
    QCOMPARE(second.MenuFile()->menu(), t.app().menu().fileMenu());
    QCOMPARE(second.menuBar()->actions().size(), 1);
    QCOMPARE(t.app().menu().fileMenu()->actions().size(), 4); // not duplicated
}

void TestStartup::applicationTextsAfterStart() {
    testing::TestApp t;
    QCOMPARE(t.app().LineEnd(), QStringLiteral("\r\n"));
    QCOMPARE(t.app().ApplicationName(), QStringLiteral("Tolvane"));
}

void TestStartup::menuHandlersReturnFalse() {
    testing::TestApp t;
    QCOMPARE(t.app()._FileNew_Action(), false);  // creates the window
    QCOMPARE(t.app()._FileNew_Action(), false);  // shows the open one
    QCOMPARE(t.app()._FileOpen_Action(), false); // dialog cancelled
    // Two FileNew calls and one cancelled open still leave exactly one visible main window.
    QCOMPARE(openMainWindows().size(), 1);
}

void TestStartup::quitEndsTheLoopWithExitCodeZero() {
    testing::ScriptedDialogs dialogs;
    testing::RecordingPrinting printing;
    // Queued with zero delay, the lambda runs only after AppMain has entered its event loop;
    // triggering the last File item, Quit, ends that loop.
    QTimer::singleShot(0, [] {
        const QList<Window1*> windows = openMainWindows();
        QCOMPARE(windows.size(), 1);
        QMenu* file = windows.constFirst()->menuBar()->actions().constFirst()->menu();
        file->actions().constLast()->trigger();
    });
    // The designated initialisers bind the scripted dialogs and the recording printing to the
    // Services members by name.
    QCOMPARE(app::AppMain(platform::Services{.dialogs = dialogs, .printing = printing}), 0);
    QVERIFY(dialogs.errors.empty());
}

void TestStartup::failedStartupReportsAndExitsNonZero() {
    testing::ScriptedDialogs dialogs;
    testing::RecordingPrinting printing;
    app::StartupSteps steps;
    // Replacing one startup step with a throwing lambda makes AppMain fail before any main window
    // is shown.
    steps.initFileTypes = [](app::FileTypes&) {
        throw platform::UnsupportedOperationException(QStringLiteral("no file types"));
    };
    // Ends a loop that AppMain should never enter after two seconds with code 99, so the test
    // cannot hang; the error count and the window check below still have to hold.
    QTimer guardAgainstLoop;
    guardAgainstLoop.callOnTimeout([] { QCoreApplication::exit(99); });
    guardAgainstLoop.start(2000);
    QVERIFY(app::AppMain(platform::Services{.dialogs = dialogs, .printing = printing}, steps) != 0);
    QCOMPARE(dialogs.errors.size(), std::size_t(1));
    QVERIFY(dialogs.errors.front().message.contains(QStringLiteral("no file types")));
    QVERIFY(openMainWindows().isEmpty());
}

void TestStartup::failureInACommandIsReportedAndTheProgramGoesOn() {
    testing::TestApp t;
    auto& reporter = t.app().exceptions();
    // run returns false when the callable throws and true when it returns; each throw, whatever
    // its type, adds one error dialog, four in all here.
    QVERIFY(!reporter.run(
        [] { throw platform::IOException(QStringLiteral("Cannot open /x/grades.txt: denied")); }));
    QVERIFY(!reporter.run([] { throw std::runtime_error("plain failure"); }));
    // A thrown value that is no exception type still gets a message, which is only required to be
    // non-empty.
    QVERIFY(!reporter.run([] { throw 42; }));
    // bad_alloc gets its own message, beginning with the application name followed by "ran out of
    // memory".
    QVERIFY(!reporter.run([] { throw std::bad_alloc(); }));
    QVERIFY(reporter.run([] {}));
    QCOMPARE(t.dialogs.errors.size(), std::size_t(4));
    QCOMPARE(t.dialogs.errors[0].message, QStringLiteral("Cannot open /x/grades.txt: denied"));
    QCOMPARE(t.dialogs.errors[0].title, QStringLiteral("File error"));
    QCOMPARE(t.dialogs.errors[1].message, QStringLiteral("plain failure"));
    QVERIFY(!t.dialogs.errors[2].message.isEmpty());
    QVERIFY2(t.dialogs.errors[3].message.startsWith(QStringLiteral("Tolvane ran out of memory")),
             qPrintable(t.dialogs.errors[3].message));
}

void TestStartup::windowWhoseBuildingFailsIsDiscarded() {
    testing::ScriptedDialogs dialogs;
    platform::ExceptionReporter reporter(dialogs);
    // The accessor builds each window through this factory, calling it again on every get until a
    // window comes out whole.
    platform::ImplicitWindow<FailingWindow> accessor(
        [&reporter] { return std::make_unique<FailingWindow>(reporter); });
    FailingWindow::destroyed = 0;
    // get passes the Layout failure on to the caller after destroying the half-built window, and
    // keeps nothing, so lookup stays null and the next get tries again.
    QVERIFY_THROWS_EXCEPTION(platform::IOException, accessor.get());
    QCOMPARE(FailingWindow::destroyed, 1);
    QVERIFY(accessor.lookup() == nullptr);
    QVERIFY_THROWS_EXCEPTION(platform::IOException, accessor.get()); // tried anew
    QCOMPARE(FailingWindow::destroyed, 2);
}

QTEST_MAIN(TestStartup)
#include "test_startup.moc"
