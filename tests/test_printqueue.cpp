#include "gradesheets/window1.h"
#include "platform/qtprinting.h"
#include "platform/textops.h"
#include "support/printserver.h"
#include "support/testapp.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using gradesheets::Window1;

// Printing on a real print queue of a private print server, through Qt's own dialogs, worked by
// a timer as a user would work them.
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
    QTest::addColumn<QString>("chosenPaper");
    // What else is chosen in the printer dialog: another paper in its properties, or a PDF file.
    QTest::addColumn<QString>("dialogPaper");
    QTest::addColumn<bool>("toFile");
    QTest::addColumn<QSizeF>("sheet"); // as printed, in points
    QTest::newRow("A5 on a Letter queue") << "Letter"
                                          << "A5"
                                          << "" << false << QSizeF(420, 595);
    QTest::newRow("Letter on an A4 queue") << "A4"
                                           << "Letter"
                                           << "" << false << QSizeF(612, 792);
    QTest::newRow("A5 into a PDF file") << "Letter"
                                        << "A5"
                                        << "" << true << QSizeF(420, 595);
    // The printer dialog's own choice is the later one.
    QTest::newRow("A5, then A4 in the printer dialog") << "Letter"
                                                       << "A5"
                                                       << "A4" << false << QSizeF(595, 842);
}

void TestPrintQueue::paperChosenInThePageSetupIsThePaperPrintedOn() {
    QFETCH(QString, queuePaper);
    QFETCH(QString, chosenPaper);
    QFETCH(QString, dialogPaper);
    QFETCH(bool, toFile);
    QFETCH(QSizeF, sheet);
    QCOMPARE(server_.setDefaultPaper(queuePaper), QString());
    server_.clearOutput();

    const QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("pages.pdf"));
    QStringList shown;
    const auto choosePaper = [](QDialog* dialog, const QString& name) {
        auto* paper = dialog->findChild<QComboBox*>(QStringLiteral("pageSizeCombo"));
        QVERIFY(paper);
        paper->setCurrentIndex(paper->findText(name));
        QCOMPARE(paper->currentText(), name);
        dialog->accept();
    };
    QTimer user;
    connect(&user, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* pageSetup = qobject_cast<QPageSetupDialog*>(modal)) {
            shown << QStringLiteral("page setup");
            choosePaper(pageSetup, chosenPaper);
        } else if (auto* printer = qobject_cast<QPrintDialog*>(modal)) {
            if (!dialogPaper.isEmpty() && !shown.contains(QStringLiteral("properties"))) {
                auto* properties = printer->findChild<QPushButton*>(QStringLiteral("properties"));
                QVERIFY(properties);
                // It opens a dialog of its own: clicked from the event loop, not from here.
                QMetaObject::invokeMethod(properties, &QPushButton::click, Qt::QueuedConnection);
                return;
            }
            shown << QStringLiteral("printer");
            if (toFile) {
                auto* printers = printer->findChild<QComboBox*>(QStringLiteral("printers"));
                QVERIFY(printers);
                printers->setCurrentIndex(printers->count() - 1); // "Print to File (PDF)"
                printer->findChild<QLineEdit*>(QStringLiteral("filename"))->setText(pdf);
            }
            printer->accept();
        } else if (auto* properties = qobject_cast<QDialog*>(modal)) {
            shown << QStringLiteral("properties");
            choosePaper(properties, dialogPaper);
        }
    });
    user.start(50);

    platform::QtPrinting printing;
    testing::TestApp t(printing);
    Window1& w = t.app().ImplicitWindow1();
    // A page of 45 lines: more than A5 has room for, which must be asked about.
    QStringList rows{QStringLiteral("     Ann")};
    for (int i = 1; i < 45; ++i) {
        rows << QStringLiteral("Quiz %1         9").arg(i, 2);
    }
    w.ListBox2()->setRows(rows << QString(platform::kFormFeed));
    t.dialogs.proceedAnswers.push_back(true);
    w.PushButtonPrint()->click();
    user.stop();

    QCOMPARE(shown.join(QLatin1String(", ")), dialogPaper.isEmpty()
                                                  ? QStringLiteral("page setup, printer")
                                                  : QStringLiteral("page setup, properties, printer"));
    for (const testing::ScriptedDialogs::Error& e : t.dialogs.errors) {
        QFAIL(qPrintable(e.message));
    }
    QVERIFY2(t.app().PrinterSettings.contains(QStringLiteral("page=") + chosenPaper),
             qPrintable(t.app().PrinterSettings));
    QCOMPARE(t.dialogs.questions.size(), std::size_t(sheet.height() < 700 ? 1 : 0));
    QString error;
    const QSizeF printed = toFile ? testing::PrintServer::sheetOf(pdf, error) : server_.printedSheet(error);
    QVERIFY2(!printed.isEmpty(), qPrintable(error));
    if (!toFile) {
        qInfo().noquote() << "job options:" << server_.lastJobOptions();
    }
    qInfo() << "sheet printed:" << printed;
    QVERIFY2(qAbs(printed.width() - sheet.width()) < 1 && qAbs(printed.height() - sheet.height()) < 1,
             qPrintable(QStringLiteral("%1 x %2").arg(printed.width()).arg(printed.height())));
}

QTEST_MAIN(TestPrintQueue)
#include "test_printqueue.moc"
