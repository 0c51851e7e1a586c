/*
 * Checks CellTable, a grid of text cells addressed by column then row, against its bounds. A fresh
 * table reads empty from 0 up to 150 columns and 40 rows, both ends included. resize raises those
 * bounds without losing cells, and clear empties the cells but keeps the bounds. at, set and
 * setRow throw OutOfBoundsException past the bounds, while value reads empty instead. Copies are
 * checked to stay independent of the table they came from.
 */
#include "platform/celltable.h"
#include "platform/exceptions.h"

#include <QTest>

using platform::CellTable;

class TestCellTable : public QObject {
    Q_OBJECT
private slots:
    void newTableIsEmptyWithinItsBounds();
    void growingKeepsCells();
    void clearKeepsBounds();
    void outsideTheBoundsThrows();
    void copiesAreSnapshots();
    void settingARowAtOnce();
    void wideRowCostsNothingForOthers();
};

void TestCellTable::newTableIsEmptyWithinItsBounds() {
    CellTable a;
    // upperBound takes a dimension number: 1 gives columns and 2 gives rows, matching
    // columnUpperBound and rowUpperBound below. Any other number throws.
    QCOMPARE(a.upperBound(1), std::int64_t(150));
    QCOMPARE(a.upperBound(2), std::int64_t(40));
    // Index 0 and the bound itself are both readable, so the valid range is inclusive at both
    // ends.
    for (std::int64_t c : {0, 1, 75, 150}) {
        for (std::int64_t r : {0, 1, 20, 40}) {
            QVERIFY(a.at(c, r).isEmpty());
        }
    }
}

void TestCellTable::growingKeepsCells() {
    CellTable a;
    a.set(1, 1, u"Name");
    a.set(150, 40, u"last");
    // Growing the rows and then the columns keeps the earlier cells each time, including the one
    // at the old corner (150, 40).
    a.resize(150, 45);
    a.set(3, 45, u"x");
    a.resize(151, 45);
    a.set(151, 2, u"wide");
    QCOMPARE(a.at(1, 1), QStringView(u"Name"));
    QCOMPARE(a.at(150, 40), QStringView(u"last"));
    QCOMPARE(a.at(3, 45), QStringView(u"x"));
    QCOMPARE(a.at(151, 2), QStringView(u"wide"));
    // A cell that became addressable only by growing reads empty.
    QVERIFY(a.at(151, 45).isEmpty());
    a.set(1, 1, u"Overwritten");
    QCOMPARE(a.at(1, 1), QStringView(u"Overwritten"));
}

void TestCellTable::clearKeepsBounds() {
    CellTable a;
    a.resize(200, 50);
    a.set(200, 50, u"x");
    a.clear();
    QCOMPARE(a.columnUpperBound(), std::int64_t(200));
    QCOMPARE(a.rowUpperBound(), std::int64_t(50));
    QVERIFY(a.at(200, 50).isEmpty());
}

void TestCellTable::outsideTheBoundsThrows() {
    CellTable a;
    // With the default bounds, 151 is one column past the end and 41 one row past it.
    QVERIFY_THROWS_EXCEPTION(platform::OutOfBoundsException, a.set(151, 1, u"x"));
    QVERIFY_THROWS_EXCEPTION(platform::OutOfBoundsException, a.set(1, 41, u"x"));
    QVERIFY_THROWS_EXCEPTION(platform::OutOfBoundsException, a.at(-1, 1));
    QVERIFY_THROWS_EXCEPTION(platform::OutOfBoundsException, a.upperBound(3));
    QVERIFY(a.value(151, 1).isEmpty()); // the lenient read
}

void TestCellTable::copiesAreSnapshots() {
    CellTable a;
    a.set(2, 2, u"9");
    const CellTable snapshot = a;
    a.clear();
    a.set(2, 2, u"10");
    a.set(3, 2, u"new");
    QCOMPARE(snapshot.at(2, 2), QStringView(u"9"));
    QVERIFY(snapshot.at(3, 2).isEmpty());
    QCOMPARE(a.at(2, 2), QStringView(u"10"));
}

void TestCellTable::wideRowCostsNothingForOthers() {
    CellTable a;
    // Only two cells are set in a 100,000-column table, and a cell between them must still read
    // empty.
    a.resize(100000, 40);
    a.set(100000, 1, u"far");
    a.set(2, 2, u"near");
    QCOMPARE(a.at(100000, 1), QStringView(u"far"));
    QCOMPARE(a.at(2, 2), QStringView(u"near"));
    QVERIFY(a.at(99999, 2).isEmpty());
}

void TestCellTable::settingARowAtOnce() {
    CellTable a;
    const QStringView fields[] = {u"Ann", u"", u"9", u"10"};
    a.set(5, 2, u"old");
    // setRow(row, first column, values) writes the values into consecutive columns from the first.
    // An empty value leaves its cell empty.
    a.setRow(2, 1, fields);
    QCOMPARE(a.at(1, 2), QStringView(u"Ann"));
    QVERIFY(a.at(2, 2).isEmpty());
    QCOMPARE(a.at(4, 2), QStringView(u"10"));
    QCOMPARE(a.at(5, 2), QStringView(u"old")); // cells past the values are kept
    const QStringView wide[] = {u"x", u"y"};
    // Two values starting at column 150 would need column 151, one past the default bound, so the
    // call throws before writing either value.
    QVERIFY_THROWS_EXCEPTION(platform::OutOfBoundsException, a.setRow(2, 150, wide));
    QVERIFY(a.at(150, 2).isEmpty()); // nothing written when the row does not fit
    // The snapshot taken here must still hold Ann after the row is rewritten, so setRow leaves
    // copies untouched.
    const CellTable snapshot = a;
    a.setRow(2, 1, wide);
    QCOMPARE(snapshot.at(1, 2), QStringView(u"Ann"));
    QCOMPARE(a.at(2, 2), QStringView(u"y"));
}

QTEST_GUILESS_MAIN(TestCellTable)
#include "test_celltable.moc"
