#include "gradesheets/window1.h"
#include "platform/qtprinting.h"
#include "platform/textops.h"
#include "support/printserver.h"
#include "support/testapp.h"

#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QLineEdit>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using gradesheets::Window1;

namespace {

// What the user does in the dialogs of one print.
struct Choices {
    QString paper;       // in the page setup
    QString dialogPaper; // in the printer dialog's properties too, unless empty
    QString pdf;         // a PDF file chosen in the printer dialog in place of the queue, unless empty
};

// Works Qt's own dialogs of the print that click starts, as a user would, from a timer. Any
// dialog it cannot work is cancelled, so that the print ends; returns what went wrong, if anything,
// and the dialogs worked, in order, in shown.
QString printThroughTheDialogs(const Choices& choices, const std::function<void()>& click,
                               QStringList& shown) {
    QString wrong;
    QTimer user;
    const QDeadlineTimer deadline(30000);
    const auto choosePaper = [&](QDialog* dialog, const QString& name) {
        auto* paper = dialog->findChild<QComboBox*>(QStringLiteral("pageSizeCombo"));
        const int index = paper ? paper->findText(name) : -1;
        if (index < 0) {
            wrong = QStringLiteral("the dialog offers no paper \"%1\"").arg(name);
            return false;
        }
        paper->setCurrentIndex(index);
        return true;
    };
    QObject::connect(&user, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        auto* dialog = qobject_cast<QDialog*>(modal);
        if (!dialog) {
            return;
        }
        bool done = wrong.isEmpty() && !deadline.hasExpired();
        if (!done) {
            wrong = wrong.isEmpty() ? QStringLiteral("the dialogs took too long") : wrong;
        } else if (auto* pageSetup = qobject_cast<QPageSetupDialog*>(modal)) {
            shown << QStringLiteral("page setup");
            done = choosePaper(pageSetup, choices.paper);
        } else if (auto* printer = qobject_cast<QPrintDialog*>(modal)) {
            if (!choices.dialogPaper.isEmpty() && !shown.contains(QStringLiteral("properties"))) {
                auto* properties = printer->findChild<QPushButton*>(QStringLiteral("properties"));
                done = properties != nullptr;
                if (done) {
                    // It opens a dialog of its own: clicked from the event loop, not from here.
                    QMetaObject::invokeMethod(properties, &QPushButton::click, Qt::QueuedConnection);
                    return;
                }
                wrong = QStringLiteral("the printer dialog has no properties");
            } else {
                shown << QStringLiteral("printer");
                if (!choices.pdf.isEmpty()) {
                    auto* printers = printer->findChild<QComboBox*>(QStringLiteral("printers"));
                    auto* file = printer->findChild<QLineEdit*>(QStringLiteral("filename"));
                    done = printers && file;
                    if (done) {
                        printers->setCurrentIndex(printers->count() - 1); // "Print to File (PDF)"
                        file->setText(choices.pdf);
                    } else {
                        wrong = QStringLiteral("the printer dialog offers no PDF file");
                    }
                }
            }
        } else {
            shown << QStringLiteral("properties");
            done = choosePaper(dialog, choices.dialogPaper);
        }
        if (done) {
            dialog->accept();
        } else {
            dialog->reject();
        }
    });
    user.start(50);
    click();
    return wrong;
}

} // namespace

// Printing on a real print queue of a private print server, through Qt's own dialogs.
class TestPrintQueue : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void paperChosenInThePageSetupIsThePaperPrintedOn_data();
    void paperChosenInThePageSetupIsThePaperPrintedOn();

private:
    testing::PrintServer server_;
};

void TestPrintQueue::initTestCase() {
    if (const QString unavailable = server_.start(); !unavailable.isEmpty()) {
        QSKIP(qPrintable(QStringLiteral("no private print server: ") + unavailable));
    }
}

void TestPrintQueue::paperChosenInThePageSetupIsThePaperPrintedOn_data() {
    QTest::addColumn<QString>("queuePaper"); // the queue's own default
    // The papers of one print after another in one run, each "page setup paper[/printer dialog
    // paper]", or "page setup paper>PDF" for a PDF file chosen in the printer dialog.
    QTest::addColumn<QStringList>("prints");
    QTest::addColumn<QList<QSizeF>>("sheets"); // as printed, in points
    const QSizeF a4(595, 842);
    const QSizeF a5(420, 595);
    const QSizeF letter(612, 792);
    QTest::newRow("A5 on a Letter queue") << "Letter" << QStringList{"A5"} << QList<QSizeF>{a5};
    QTest::newRow("Letter on an A4 queue") << "A4" << QStringList{"Letter"} << QList<QSizeF>{letter};
    QTest::newRow("A5 into a PDF file") << "Letter" << QStringList{"A5>PDF"} << QList<QSizeF>{a5};
    // The printer dialog's own choice is the later one.
    QTest::newRow("A5, then A4 in the printer dialog")
        << "Letter" << QStringList{"A5/A4"} << QList<QSizeF>{a4};
    // The paper restored from the print before is replaced as well.
    QTest::newRow("A5, then A4 at the next print")
        << "Letter" << QStringList{"A5", "A4"} << QList<QSizeF>{a5, a4};
}

void TestPrintQueue::paperChosenInThePageSetupIsThePaperPrintedOn() {
    QFETCH(QString, queuePaper);
    QFETCH(QStringList, prints);
    QFETCH(QList<QSizeF>, sheets);
    QCOMPARE(server_.setDefaultPaper(queuePaper), QString());
    const QTemporaryDir dir;
    platform::QtPrinting printing; // Qt's own dialogs
    testing::TestApp t(printing);
    Window1& w = t.app().ImplicitWindow1();
    // A page of 45 lines: more than A5 has room for, which must be asked about.
    QStringList rows{QStringLiteral("     Ann")};
    for (int i = 1; i < 45; ++i) {
        rows << QStringLiteral("Quiz %1         9").arg(i, 2);
    }
    w.ListBox2()->setRows(rows << QString(platform::kFormFeed));

    for (qsizetype p = 0; p < prints.size(); ++p) {
        const QString& print = prints.at(p);
        const Choices choices{
            print.section(QRegularExpression(QStringLiteral("[/>]")), 0, 0),
            print.contains(u'/') ? print.section(u'/', 1) : QString(),
            print.endsWith(QLatin1String(">PDF")) ? dir.filePath(QStringLiteral("pages.pdf")) : QString()};
        server_.clearOutput();
        t.dialogs.questions.clear();
        t.dialogs.proceedAnswers.assign(1, true);
        QStringList shown;
        QCOMPARE(printThroughTheDialogs(
                     choices, [&] { w.PushButtonPrint()->click(); }, shown),
                 QString());
        QCOMPARE(shown.join(QLatin1String(", ")), choices.dialogPaper.isEmpty()
                                                      ? QStringLiteral("page setup, printer")
                                                      : QStringLiteral("page setup, properties, printer"));
        for (const testing::ScriptedDialogs::Error& e : t.dialogs.errors) {
            QFAIL(qPrintable(e.message));
        }
        QVERIFY2(t.app().PrinterSettings.contains(QStringLiteral("page=") + choices.paper),
                 qPrintable(t.app().PrinterSettings));
        // The question sees the paper printed on.
        const QSizeF sheet = sheets.at(p);
        QCOMPARE(t.dialogs.questions.size(), std::size_t(sheet.height() < 700 ? 1 : 0));

        QString error;
        const QSizeF printed = choices.pdf.isEmpty() ? server_.printedSheet(error)
                                                     : testing::PrintServer::sheetOf(choices.pdf, error);
        QVERIFY2(!printed.isEmpty(), qPrintable(error));
        if (choices.pdf.isEmpty()) {
            qInfo().noquote() << print << "job options:" << server_.lastJobOptions();
        }
        qInfo() << print << "sheet printed:" << printed;
        QVERIFY2(qAbs(printed.width() - sheet.width()) < 1 && qAbs(printed.height() - sheet.height()) < 1,
                 qPrintable(QStringLiteral("%1 x %2").arg(printed.width()).arg(printed.height())));
    }
}

QTEST_MAIN(TestPrintQueue)
#include "test_printqueue.moc"
