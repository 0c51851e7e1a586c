/*
 * Tests Window1, the main window, through a TestApp. It checks its sixteen controls' stored
 * geometry, text, visibility, fonts and focus order, and how resizing sizes the two lists and
 * moves the right-locked controls. It also checks how the output pages are built from the loaded
 * cell table. Tests load the table directly through a, nxmax and person, then either call
 * processchange or change a layout control, which rebuilds the output list except while person is
 * 0. cleanup closes every window after each test so that none carries over.
 */
#include "gradesheets/pagebuilder.h"
#include "gradesheets/window1.h"
#include "platform/textops.h"
#include "support/testapp.h"

#include <QApplication>
#include <QCheckBox>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>

using gradesheets::Window1;

using testing::rowsOf;

namespace {

// Reads whichever text a control shows. A list gives only its row count, which is enough to
// compare an empty list.
QString textOf(QWidget* w) {
    if (auto* l = qobject_cast<QLabel*>(w)) {
        return l->text();
    }
    if (auto* b = qobject_cast<QAbstractButton*>(w)) {
        return b->text();
    }
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        return e->text();
    }
    if (auto* t = qobject_cast<QTextEdit*>(w)) {
        return t->toPlainText();
    }
    if (auto* list = qobject_cast<platform::ListBox*>(w)) {
        return QStringLiteral("%1 rows").arg(list->RowCount());
    }
    return {};
}

// A loaded file as the reader leaves it: headings, two people and the maxima row.
void load(Window1& w) {
    // Cells go in 1-based, at column c + 1 and row r + 1. The last line is the maxima row that the
    // check box refers to.
    const QList<QStringList> lines{{"Name", "Quiz", "Lab", "Exam"},
                                   {"Ann", "9", "10", "85"},
                                   {"Bo", "7", "", "91"},
                                   {"Max", "10", "10", "100"}};
    for (int r = 0; r < lines.size(); ++r) {
        for (int c = 0; c < lines[r].size(); ++c) {
            w.a.set(c + 1, r + 1, lines[r][c]);
        }
    }
    // nxmax is the field count of the widest line and person the number of lines, heading and
    // maxima included, as the reader would leave them.
    w.nxmax = 4;
    w.person = 4;
}

// Resizes the window so that its content area, where the controls sit, is width by height.
void resizeContent(Window1& w, int width, int height) {
    // The gap between the outer size and the content size is kept, so only the content changes to
    // width by height. QTRY waits until the resize has been processed.
    w.resize(w.width() + width - int(w.Width()), w.height() + height - int(w.Height()));
    QTRY_COMPARE(w.Width(), width);
    QTRY_COMPARE(w.Height(), height);
}

} // namespace

class TestMainWindow : public QObject {
    Q_OBJECT
private slots:
    void cleanup();
    void controlsHaveTheirStoredSettings_data();
    void controlsHaveTheirStoredSettings();
    void gettersReachTheControlsByName();
    void fontsAsStored();
    void tabOrderFollowsTabIndex();
    void listSizesWithoutBounds_data();
    void listSizesWithoutBounds();
    void resizingSizesTheListsAndKeepsLockedEdges_data();
    void resizingSizesTheListsAndKeepsLockedEdges();
    void buildShowsThePagesOfTheLoadedTable();
    void layoutChangesRebuildWhileAFileIsLoaded_data();
    void layoutChangesRebuildWhileAFileIsLoaded();
    void nothingIsBuiltWhileNoFileIsLoaded();
    void buildWithoutPeopleStillAppliesTheWarning();
};

void TestMainWindow::cleanup() {
    testing::closeAllWindows();
}

void TestMainWindow::controlsHaveTheirStoredSettings_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("visible");

    // Each row names a control and gives its stored geometry, its text and whether it starts
    // visible.
    const auto row = [](const char* name, QRect g, const QString& text, bool visible) {
        QTest::newRow(name) << QString::fromLatin1(name) << g << text << visible;
    };
    row("PushButtonOpen", {480, 4, 69, 20}, "Open", true);
    row("StaticText1", {10, 2, 358, 66},
        "This program takes a tab or comma delimited Excel TEXT file where the first row is column headings "
        "and "
        "subsequent rows contain a name and grades for each person, and produces a page for each person with "
        "their "
        "assignment grades.",
        true);
    row("ListBox1", {10, 89, 620, 120}, "0 rows", true);
    row("ListBox2", {10, 239, 620, 346}, "0 rows", true);
    row("StaticText2", {10, 69, 136, 20}, "Input file contents", true);
    row("StaticText3", {10, 218, 79, 20}, "Output", true);
    row("PushButtonPrint", {480, 212, 69, 20}, "Print", false);
    row("EditField1", {116, 213, 349, 22}, "", false);
    row("PushButtonSave", {556, 212, 69, 20}, "Save", false);
    row("EditField2", {549, 46, 38, 18}, "20", true);
    row("StaticText4", {420, 46, 131, 20}, "Column name lengths:", true);
    row("EditField3", {588, 46, 38, 18}, "20", true);
    row("CheckBox1", {417, 20, 200, 33}, "Last row contains point maxima", true);
    row("StaticText5", {420, 65, 147, 20}, "People printed per page:", true);
    row("EditField4", {560, 65, 38, 18}, "1", true);
    row("Label1", {604, 65, 31, 20}, "high?", false);
}

void TestMainWindow::controlsHaveTheirStoredSettings() {
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QFETCH(QString, text);
    QFETCH(bool, visible);

    testing::TestApp t;
    Window1& w = t.app().ImplicitWindow1();
    QWidget* c = w.control<QWidget>(name);
    QVERIFY(c);
    QRect stored = c->geometry();
    if (name == QLatin1String("ListBox2")) {
        // The window's first size runs the resize handler, which gives the output list 3 pixels more.
        QCOMPARE(stored.height(), int(gradesheets::listSizesFor(w.Width(), w.Height()).outputHeight));
        // Its height is then set back to the stored 346, so the rest of the geometry compares to
        // the table.
        stored.setHeight(346);
    }
    QCOMPARE(stored, geometry);
    QCOMPARE(textOf(c), text);
    // Visibility is taken relative to the content widget, so it reflects each control's own
    // setting whether or not the window is on screen.
    QCOMPARE(c->isVisibleTo(w.content()), visible);
    QVERIFY(c->isEnabled());
}

void TestMainWindow::gettersReachTheControlsByName() {
    testing::TestApp t;
    Window1& w = t.app().ImplicitWindow1();
    const QList<QPair<QWidget*, const char*>> getters{{w.PushButtonOpen(), "PushButtonOpen"},
                                                      {w.StaticText1(), "StaticText1"},
                                                      {w.ListBox1(), "ListBox1"},
                                                      {w.ListBox2(), "ListBox2"},
                                                      {w.StaticText2(), "StaticText2"},
                                                      {w.StaticText3(), "StaticText3"},
                                                      {w.PushButtonPrint(), "PushButtonPrint"},
                                                      {w.EditField1(), "EditField1"},
                                                      {w.PushButtonSave(), "PushButtonSave"},
                                                      {w.EditField2(), "EditField2"},
                                                      {w.StaticText4(), "StaticText4"},
                                                      {w.EditField3(), "EditField3"},
                                                      {w.CheckBox1(), "CheckBox1"},
                                                      {w.StaticText5(), "StaticText5"},
                                                      {w.EditField4(), "EditField4"},
                                                      {w.Label1(), "Label1"}};
    for (const auto& [control, name] : getters) {
        QVERIFY2(control, name);
        QCOMPARE(control->objectName(), QLatin1String(name));
        QCOMPARE(control->parentWidget(), w.content());
    }
    // The getter hands back the same control each time, not a new one.
    QCOMPARE(w.CheckBox1(), w.CheckBox1());
    QVERIFY(w.CheckBox1()->isChecked());
    QCOMPARE(w.CheckBox1()->checkState(), Qt::Checked);
}

void TestMainWindow::fontsAsStored() {
    testing::TestApp t;
    Window1& w = t.app().ImplicitWindow1();
    const QStringList fixedPitch{"ListBox1", "ListBox2", "EditField1"};
    const QStringList bold{"StaticText2", "StaticText3"};
    // Only direct children are found, so widgets inside the controls, such as a list's viewport,
    // are not counted.
    const QList<QWidget*> controls = w.content()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    QCOMPARE(controls.size(), 16);
    for (QWidget* c : controls) {
        const QString name = c->objectName();
        QVERIFY2(c->font().pixelSize() == 12, qPrintable(name));
        QVERIFY2(c->font().bold() == bold.contains(name), qPrintable(name));
        if (fixedPitch.contains(name)) {
            QVERIFY2(QFontInfo(c->font()).fixedPitch(), qPrintable(name));
        }
    }
    // The pages line up only if every character takes the same room.
    const QFontMetrics m(w.ListBox2()->font());
    QCOMPARE(m.horizontalAdvance(QStringLiteral("iiiii")), m.horizontalAdvance(QStringLiteral("WWWWW")));
}

void TestMainWindow::tabOrderFollowsTabIndex() {
    testing::TestApp t;
    Window1& w = t.app().ImplicitWindow1();
    // Labels take no focus; the others follow TabIndex, which puts CheckBox1 after StaticText3.
    const QStringList expected{"PushButtonOpen",  "ListBox1",   "ListBox2",       "CheckBox1",
                               "PushButtonPrint", "EditField1", "PushButtonSave", "EditField2",
                               "EditField3",      "EditField4"};
    QStringList chain;
    // Walks the focus chain once round from PushButtonOpen, keeping only content controls that
    // take focus. The size check ends the walk if the chain never returns to the start.
    QWidget* c = w.PushButtonOpen();
    do {
        if (c->parentWidget() == w.content() && c->focusPolicy() != Qt::NoFocus) {
            chain << c->objectName();
        }
        c = c->nextInFocusChain();
    } while (c != w.PushButtonOpen() && chain.size() <= expected.size());
    QCOMPARE(chain, expected);
}

void TestMainWindow::listSizesWithoutBounds_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<qint64>("listWidth");
    QTest::addColumn<qint64>("outputHeight");

    // listSizesFor gives both lists the width less 20 and the output list the height less 251, so
    // 640 gives 620 and 600 gives 349.
    QTest::newRow("stored size") << 640 << 600 << qint64(620) << qint64(349);
    QTest::newRow("larger") << 800 << 700 << qint64(780) << qint64(449);
    // Without bounds, the smallest size gives a negative output height, 64 less 251.
    QTest::newRow("smallest") << 64 << 64 << qint64(44) << qint64(-187);
}

void TestMainWindow::listSizesWithoutBounds() {
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(qint64, listWidth);
    QFETCH(qint64, outputHeight);
    const gradesheets::ListSizes sizes = gradesheets::listSizesFor(width, height);
    QCOMPARE(sizes.listWidth, listWidth);
    QCOMPARE(sizes.outputHeight, outputHeight);
}

void TestMainWindow::resizingSizesTheListsAndKeepsLockedEdges_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("listWidth");
    QTest::addColumn<int>("outputHeight");

    QTest::newRow("stored size") << 640 << 600 << 620 << 349;
    QTest::newRow("larger") << 800 << 700 << 780 << 449;
    // On the real window, the same smallest size leaves the output list at height 0 instead of
    // -187.
    QTest::newRow("smallest") << 64 << 64 << 44 << 0;
}

void TestMainWindow::resizingSizesTheListsAndKeepsLockedEdges() {
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, listWidth);
    QFETCH(int, outputHeight);

    testing::TestApp t;
    Window1& w = t.app().ImplicitWindow1();
    resizeContent(w, 700, 650); // away from the size under test, so that the window really changes
    resizeContent(w, width, height);

    // The input list keeps its top and height, while both list widths and the output height follow
    // the window.
    QCOMPARE(w.ListBox1()->geometry(), QRect(10, 89, listWidth, 120));
    QCOMPARE(w.ListBox2()->geometry(), QRect(10, 239, listWidth, outputHeight));
    // Controls locked right keep their distance to the right edge; the others stay put.
    const QList<QPair<QWidget*, int>> rightLocked{{w.PushButtonOpen(), 480}, {w.PushButtonPrint(), 480},
                                                  {w.PushButtonSave(), 556}, {w.EditField2(), 549},
                                                  {w.StaticText4(), 420},    {w.EditField3(), 588},
                                                  {w.CheckBox1(), 417},      {w.StaticText5(), 420},
                                                  {w.EditField4(), 560},     {w.Label1(), 604}};
    for (const auto& [control, storedLeft] : rightLocked) {
        // Each control moves by the width's change from the stored 640. At width 800, for example,
        // PushButtonOpen moves to 640.
        QCOMPARE(control->x(), storedLeft + width - 640);
    }
    QCOMPARE(w.StaticText1()->pos(), QPoint(10, 2));
    QCOMPARE(w.EditField1()->pos(), QPoint(116, 213));
    QCOMPARE(w.StaticText3()->pos(), QPoint(10, 218));
}

void TestMainWindow::buildShowsThePagesOfTheLoadedTable() {
    testing::TestApp t;
    Window1& w = t.app().ImplicitWindow1();
    load(w);
    // Name widths of 6 and 5 pad Quiz to six characters and Exam to five in each pair line.
    w.EditField2()->setText(QStringLiteral("6"));
    w.EditField3()->setText(QStringLiteral("5"));
    // processchange builds the pages from the table at once, without waiting for a control change.
    w.processchange();

    const QString ff(platform::kFormFeed);
    // Each person gets a name line, the assignments two to a line with each score over its
    // maximum, and a form feed line. Bo's empty Lab score leaves blanks before /10, and the maxima
    // row gets a page of its own.
    const QStringList expected{"     Ann",
                               "Quiz      9/10       Exam    85/100  ",
                               "Lab      10/10            " + QString(5, u' '),
                               ff,
                               "     Bo",
                               "Quiz      7/10       Exam    91/100  ",
                               "Lab        /10            " + QString(5, u' '),
                               ff,
                               "     Max",
                               "Quiz     10/10       Exam   100/100  ",
                               "Lab      10/10            " + QString(5, u' '),
                               ff};
    QCOMPARE(w.ListBox2()->RowCount(), expected.size());
    QCOMPARE(rowsOf(w.ListBox2()), expected);
    // One person per page is not too many, so the warning label stays hidden.
    QVERIFY(!w.Label1()->isVisible());
}

void TestMainWindow::layoutChangesRebuildWhileAFileIsLoaded_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("firstPairLine");
    QTest::addColumn<bool>("warns");

    QTest::newRow("left width") << "EditField2"
                                << "2"
                                << "Qu    9/10       Exam" + QString(16, u' ') + "   85/100  " << false;
    QTest::newRow("right width") << "EditField3"
                                 << "3"
                                 << "Quiz" + QString(16, u' ') + "    9/10       Exa   85/100  " << false;
    // With the box off, no maximum follows a score.
    QTest::newRow("box off") << "CheckBox1"
                             << ""
                             << "Quiz" + QString(16, u' ') + "    9" + QString(9, u' ') + "Exam" +
                                    QString(16, u' ') + "   85"
                             << false;
    // 58 people per page shows the warning, yet the pair line is the same as with the default of
    // one.
    QTest::newRow("people per page") << "EditField4"
                                     << "58"
                                     << "Quiz" + QString(16, u' ') + "    9/10       Exam" +
                                            QString(16, u' ') + "   85/100  "
                                     << true;
}

void TestMainWindow::layoutChangesRebuildWhileAFileIsLoaded() {
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QString, firstPairLine);
    QFETCH(bool, warns);

    testing::TestApp t;
    Window1& w = t.app().ImplicitWindow1();
    load(w);
    w.processchange();
    // A cell changed behind the builder's back shows only once a change rebuilds the pages.
    w.a.set(1, 2, u"Anne");
    // The output still shows the old name, since setting a cell triggers no rebuild.
    QCOMPARE(w.ListBox2()->CellTextAt(0), QStringLiteral("     Ann"));

    if (field == QLatin1String("CheckBox1")) {
        w.CheckBox1()->click();
    } else {
        w.control<QLineEdit>(field)->setText(text);
    }
    // The edit or click alone rebuilt the pages, with no processchange call, which picks up Anne.
    QCOMPARE(w.ListBox2()->CellTextAt(0), QStringLiteral("     Anne"));
    QCOMPARE(w.ListBox2()->CellTextAt(1), firstPairLine);
    // Among these changes, only 58 people per page raises the high? warning.
    QCOMPARE(w.Label1()->isVisibleTo(w.content()), warns);
    // None of these changes raises an error dialog.
    QVERIFY(t.dialogs.errors.empty());
}

void TestMainWindow::nothingIsBuiltWhileNoFileIsLoaded() {
    testing::TestApp t;
    Window1& w = t.app().ImplicitWindow1();
    load(w);
    // person 0 stands for no loaded file, so none of the changes below builds anything.
    w.person = 0;
    w.Label1()->setVisible(true);
    w.EditField4()->setText(QStringLiteral("0"));
    w.EditField2()->setText(QStringLiteral("7"));
    w.CheckBox1()->click();
    QCOMPARE(w.ListBox2()->RowCount(), 0);
    QVERIFY(w.Label1()->isVisibleTo(w.content())); // left as it was
}

void TestMainWindow::buildWithoutPeopleStillAppliesTheWarning() {
    testing::TestApp t;
    Window1& w = t.app().ImplicitWindow1();
    load(w);
    w.processchange();
    QVERIFY(w.ListBox2()->RowCount() > 0);

    // A file of only its heading line, 60 fields wide: no pages, but one person per sheet is too high.
    w.person = 1;
    w.nxmax = 120;
    // With only the heading line there is no one to print, yet the rebuild still updates the
    // warning label.
    w.processchange();
    QCOMPARE(w.ListBox2()->RowCount(), 0);
    QVERIFY(w.Label1()->isVisibleTo(w.content()));
}

QTEST_MAIN(TestMainWindow)
#include "test_mainwindow.moc"
