/*
 * Tests ListBox, a one-column list that either holds its rows or asks a RowSource for each row's
 * text when needed. It checks that both ways read alike through CellTextAt and the model, and that
 * reading outside the list throws. It also checks that a shown list of millions of rows asks only
 * for the rows near its view, how it scrolls by whole rows and how keys move the current row.
 * Finally, a very long row drawn only in part must look the same as the whole row drawn into the
 * same place.
 */
#include "platform/exceptions.h"
#include "platform/listbox.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QTest>
#include <QTextOption>

#include <memory>

using platform::ListBox;

namespace {

// "row 0", "row 1", ...; counts the rows it is asked for.
class CountingSource final : public platform::RowSource {
public:
    explicit CountingSource(qsizetype count) : count_(count) {}
    qsizetype rowCount() const override { return count_; }
    QString rowText(qsizetype row) const override {
        // asked is mutable so that the const rowText can still count each call.
        ++asked;
        return QStringLiteral("row %1").arg(row);
    }
    mutable qsizetype asked = 0;

private:
    qsizetype count_;
};

// Opens a 300 by 200 list on screen and waits until it is exposed, so layout and painting happen
// as they would for a user.
struct ShownList {
    ShownList() {
        list.resize(300, 200);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
    }
    ListBox list;
};

// What a list that wide shows of its only row, and that row drawn whole as the list draws a
// row: same font, pen, rectangle and text option, without the list's cut.
struct RowPictures {
    QImage shown;
    QImage whole;
};

// Returns null images if the window is never exposed, and the caller checks for that.
RowPictures rowPictures(const QString& row, int width) {
    ListBox list;
    list.resize(width, 60);
    list.setFocusPolicy(Qt::NoFocus); // no focus frame, which the whole row lacks
    list.setRows({row});
    list.show();
    if (!QTest::qWaitForWindowExposed(&list)) {
        return {};
    }
    QWidget* view = list.viewport();
    RowPictures pictures;
    // Both images use RGB32, so they compare as images of one format.
    pictures.shown = view->grab().toImage().convertToFormat(QImage::Format_RGB32);
    pictures.whole = QImage(pictures.shown.size(), QImage::Format_RGB32);
    // Picks the palette group that matches the window's activation state, so the background and
    // pen match the colours the shown list is drawn in.
    const QPalette::ColorGroup group = list.isActiveWindow() ? QPalette::Active : QPalette::Inactive;
    pictures.whole.fill(view->palette().color(group, view->backgroundRole()));
    QPainter painter(&pictures.whole);
    painter.setFont(view->font());
    painter.setPen(list.palette().color(group, QPalette::Text));
    QTextOption option(Qt::AlignLeft | Qt::AlignVCenter);
    option.setWrapMode(QTextOption::NoWrap);
    option.setTabStopDistance(80);
    // The text sits one pixel inside the style's focus frame margin, so the reference rectangle is
    // narrowed by that amount on both sides.
    const int margin = list.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &list) + 1;
    // Only the first row's rectangle is drawn, from the top of the viewport and rowHeight tall.
    painter.drawText(QRectF(margin, 0, view->width() - 2 * margin, list.rowHeight()), row, option);
    return pictures;
}

// Appends whole copies until the size is reached, so the result can pass size by up to one
// character less than a copy.
QString repeated(const QString& text, qsizetype size) {
    QString out;
    while (out.size() < size) {
        out += text;
    }
    return out;
}

} // namespace

class TestListBox : public QObject {
    Q_OBJECT
private slots:
    void rowsHeldAndMadeOnDemandReadAlike();
    void cellOutsideTheListThrows_data();
    void cellOutsideTheListThrows();
    void showingALongListMakesOnlyTheRowsInSight();
    void scrollsAndFindsRowsByPosition();
    void keysMoveTheCurrentRow();
    void newRowsShowFromTheTop();
    void aLongRowShowsAsTheWholeRowDrawnAtOnce_data();
    void aLongRowShowsAsTheWholeRowDrawnAtOnce();
};

void TestListBox::rowsHeldAndMadeOnDemandReadAlike() {
    ListBox list;
    list.AddRow(QStringLiteral("a"));
    list.AddRow(QStringLiteral("b"));
    QCOMPARE(list.RowCount(), 2);
    QCOMPARE(list.CellTextAt(1), QStringLiteral("b"));

    // Setting a source replaces the held rows, and the count and texts then come from the source.
    list.setRowSource(std::make_shared<CountingSource>(3));
    QCOMPARE(list.RowCount(), 3);
    QCOMPARE(list.CellTextAt(2), QStringLiteral("row 2"));
    // The model gives a source row the same text that CellTextAt gives.
    QCOMPARE(list.model()->data(list.model()->index(1, 0)).toString(), QStringLiteral("row 1"));

    list.AddRow(QStringLiteral("last")); // keeps the made rows before it
    QCOMPARE(list.RowCount(), 4);
    QCOMPARE(list.CellTextAt(0), QStringLiteral("row 0"));
    QCOMPARE(list.CellTextAt(3), QStringLiteral("last"));

    // After RemoveAllRows, setRows starts a fresh held list.
    list.RemoveAllRows();
    QCOMPARE(list.RowCount(), 0);
    list.setRows({QStringLiteral("x")});
    QCOMPARE(list.CellTextAt(0), QStringLiteral("x"));
}

void TestListBox::cellOutsideTheListThrows_data() {
    QTest::addColumn<qsizetype>("row");
    QTest::addColumn<int>("column");

    QTest::newRow("negative row") << qsizetype(-1) << 0;
    QTest::newRow("past the end") << qsizetype(5) << 0;
    // Only column 0 exists, so column 1 throws even for a valid row.
    QTest::newRow("second column") << qsizetype(0) << 1;
}

void TestListBox::cellOutsideTheListThrows() {
    QFETCH(qsizetype, row);
    QFETCH(int, column);
    ListBox list;
    list.setRowSource(std::make_shared<CountingSource>(5));
    QVERIFY_THROWS_EXCEPTION(platform::OutOfBoundsException, list.CellTextAt(row, column));
}

void TestListBox::showingALongListMakesOnlyTheRowsInSight() {
    ShownList shown;
    auto source = std::make_shared<CountingSource>(5'000'000);
    shown.list.setRowSource(source);
    // doItemsLayout and grab force layout and a paint at once, so asked counts the rows a real
    // display fetches.
    shown.list.doItemsLayout();
    shown.list.grab();
    const qsizetype inSight = shown.list.viewport()->height() / shown.list.rowHeight() + 1;
    // The bound of four screens is far below five million, and the count must be above zero, since
    // painting needs the visible rows.
    QVERIFY2(source->asked <= 4 * inSight, qPrintable(QString::number(source->asked)));
    QVERIFY(source->asked > 0);
    // The bar scrolls by rows: its maximum is the count less the rows wholly in sight, so the last
    // screen ends at the last row.
    QCOMPARE(shown.list.verticalScrollBar()->maximum(),
             5'000'000 - shown.list.viewport()->height() / shown.list.rowHeight());
}

void TestListBox::scrollsAndFindsRowsByPosition() {
    ShownList shown;
    ListBox& list = shown.list;
    list.setRowSource(std::make_shared<CountingSource>(1000));
    list.doItemsLayout();
    const int h = list.rowHeight();
    const int sight = list.viewport()->height() / h;
    // Row 2 spans 2h to 3h, so a point one pixel below 2h falls in it.
    QCOMPARE(list.indexAt(QPoint(5, 2 * h + 1)).row(), 2);

    list.scrollTo(list.model()->index(500, 0));
    // Scrolling just far enough puts row 500 on the last full line. With 10 rows in sight, for
    // example, the top row is 491 and row 500 starts at 9h.
    QCOMPARE(list.topRow(), 500 - sight + 1); // just in sight at the bottom
    QCOMPARE(list.visualRect(list.model()->index(500, 0)).top(), (sight - 1) * h);
    list.scrollTo(list.model()->index(100, 0), QAbstractItemView::PositionAtTop);
    QCOMPARE(list.topRow(), 100);
    QCOMPARE(list.indexAt(QPoint(5, 1)).row(), 100);
    // No row is found above the viewport.
    QVERIFY(!list.indexAt(QPoint(5, -1)).isValid());

    list.scrollTo(list.model()->index(999, 0),
                  QAbstractItemView::PositionAtTop); // the bar stops at the last screen
    // Asking for row 999 at the top is held at the bar's maximum, 1000 less the rows in sight.
    QCOMPARE(list.topRow(), 1000 - sight);
    QVERIFY(!list.indexAt(QPoint(5, list.viewport()->height() + h)).isValid());
}

void TestListBox::keysMoveTheCurrentRow() {
    ShownList shown;
    ListBox& list = shown.list;
    list.setRowSource(std::make_shared<CountingSource>(1000));
    list.setFocus();
    // A click one pixel into the second row makes it current and the only selected row.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, QPoint(5, list.rowHeight() + 1));
    QCOMPARE(list.currentIndex().row(), 1);
    QCOMPARE(list.selectionModel()->selectedRows().size(), 1);
    QTest::keyClick(&list, Qt::Key_Down);
    QCOMPARE(list.currentIndex().row(), 2);
    QTest::keyClick(&list, Qt::Key_End);
    QCOMPARE(list.currentIndex().row(), 999);
    // End scrolls the last row into view, which takes the bar to its maximum.
    QCOMPARE(list.topRow(), list.verticalScrollBar()->maximum());
    QTest::keyClick(&list, Qt::Key_Down);
    // Down on the last row leaves it current.
    QCOMPARE(list.currentIndex().row(), 999);
    QTest::keyClick(&list, Qt::Key_Home);
    QCOMPARE(list.currentIndex().row(), 0);
    QCOMPARE(list.topRow(), 0);
}

void TestListBox::newRowsShowFromTheTop() {
    ShownList shown;
    ListBox& list = shown.list;
    list.setRowSource(std::make_shared<CountingSource>(1000));
    list.doItemsLayout();
    list.scrollTo(list.model()->index(700, 0), QAbstractItemView::PositionAtTop);
    QCOMPARE(list.topRow(), 700);
    // A new source, even one of the same size, resets the view to the top.
    list.setRowSource(std::make_shared<CountingSource>(1000));
    QCOMPARE(list.topRow(), 0);
}

void TestListBox::aLongRowShowsAsTheWholeRowDrawnAtOnce_data() {
    QTest::addColumn<QString>("row");

    constexpr qsizetype kLong = 200'000;
    const QString words = QStringLiteral("Long remark about this person ");
    QString hebrew;     // runs of varied letters, so their reversed order shows
    QString arabicMath; // surrogate pairs that DejaVu Sans draws
    for (int i = 0; i < 400; ++i) {
        // i % 27 cycles through 27 consecutive code points, so neighbouring letters differ.
        hebrew += QChar(char16_t(0x05D0 + i % 27));
        const char32_t letter = 0x1EE05 + i % 27;
        arabicMath += QString::fromUcs4(&letter, 1);
    }
    QTest::newRow("words") << repeated(words, kLong);
    QTest::newRow("tabs") << repeated(QStringLiteral("Ann\t9\t\t10,5\tx"), kLong);
    QTest::newRow("a right-to-left run past where a cut would fall")
        << QStringLiteral("Ann ") + hebrew + QStringLiteral(" 12 ") + repeated(words, kLong);
    // Qt 6.4 shows a run of these letters alone left to right; a Hebrew letter before them
    // makes it right to left.
    QTest::newRow("a right-to-left run mostly of surrogate pairs past where a cut would fall")
        << QStringLiteral("Ann ") + hebrew.first(2) + arabicMath + QStringLiteral(" 12 ") +
               repeated(words, kLong);
    QTest::newRow("direction controls around short runs near the start")
        << QStringLiteral("\u202A+1 555\u202C Ann \u2067") + hebrew.first(20) + QStringLiteral("\u2069 ") +
               repeated(words, kLong);
    // The embedding spans at least 210 characters of words before U+202C closes it.
    QTest::newRow("a right-to-left embedding past where a cut would fall, then a right-to-left run")
        << QStringLiteral("Ann \u202B") + repeated(words, 210) + QStringLiteral("\u202C ") + hebrew +
               QStringLiteral(" 12 ") + repeated(words, kLong);
    QTest::newRow("marks") << repeated(QStringLiteral("e\u0301\u0323a"), kLong);
    QTest::newRow("zero-width spaces")
        << QStringLiteral("Ann") + QString(500, QChar(0x200B)) + repeated(words, kLong);
    QTest::newRow("characters only a fallback font has")
        << repeated(QStringLiteral("\u1D15\u1D24\u1D25 \u2912 Ann "), kLong);
    QTest::newRow("surrogate pairs") << repeated(QStringLiteral("\U0001D400\U0001D41B "), kLong);
}

// The list draws only a start of the row; it must look as the whole row drawn in its place.
void TestListBox::aLongRowShowsAsTheWholeRowDrawnAtOnce() {
    QFETCH(QString, row);
    // At 300 pixels wide, only a small start of each row of at least 200,000 characters can show.
    const RowPictures pictures = rowPictures(row, 300);
    QVERIFY(!pictures.shown.isNull());
    // Any pixel that differs between the partial drawing and the whole drawing fails the row.
    QCOMPARE(pictures.shown, pictures.whole);
}

QTEST_MAIN(TestListBox)
#include "test_listbox.moc"
