/*
 * Checks that QtShell's dark-appearance answer follows the application palette. Each row sets the
 * window and window-text colours before a shell is built. Light text on a dark window counts as
 * dark, and grey text on white still counts as light.
 */
#include "platform/qtshell.h"

#include <QApplication>
#include <QPalette>
#include <QTest>

class TestQtShell : public QObject {
    Q_OBJECT
private slots:
    void appearanceFollowsThePalette_data();
    void appearanceFollowsThePalette();
};

void TestQtShell::appearanceFollowsThePalette_data() {
    QTest::addColumn<QColor>("window");
    QTest::addColumn<QColor>("text");
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << QColor(239, 239, 239) << QColor(0, 0, 0) << false;
    QTest::newRow("dark") << QColor(42, 42, 42) << QColor(252, 252, 252) << true;
    QTest::newRow("grey on white") << QColor(255, 255, 255) << QColor(128, 128, 128) << false;
}

void TestQtShell::appearanceFollowsThePalette() {
    QFETCH(QColor, window);
    QFETCH(QColor, text);
    QFETCH(bool, dark);
    QPalette palette = QApplication::palette();
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, text);
    QApplication::setPalette(palette);
    // The shell is built only after the palette is set, so it reads the row's colours.
    platform::QtShell shell;
    QCOMPARE(shell.darkAppearance(), dark);
}

QTEST_MAIN(TestQtShell)
#include "test_qtshell.moc"
