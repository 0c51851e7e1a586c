/*
 * Checks SplitLine, which cuts one already trimmed line into field views. Tabs separate fields and
 * commas stay inside them, except that the part after the last tab, or the whole line when there
 * is no tab, is cut at commas. A field that opens with a quote runs to the next quote, or to the
 * end of the line when none follows, whatever tabs or commas lie between.
 */
#include "gradesheets/linesplitter.h"
#include "platform/textops.h"

#include <QTest>

class TestLineSplitter : public QObject {
    Q_OBJECT
private slots:
    void fieldsOfALine_data();
    void fieldsOfALine();
    void reusedVectorHoldsOnlyTheNewLine();
};

// Lines are trimmed before they are split, as the reader does.
void TestLineSplitter::fieldsOfALine_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("fields");
    const QString wide = QString::fromUcs4(U"\U0001D49C");
    QTest::newRow("tabs") << "Name\tHW1\tHW2" << QStringList{"Name", "HW1", "HW2"};
    QTest::newRow("comma kept while a tab is left") << "Ann,9\t10" << QStringList{"Ann,9", "10"};
    QTest::newRow("comma splits after the last tab") << "Ann\t9,10" << QStringList{"Ann", "9", "10"};
    QTest::newRow("tab and comma fields mixed") << "a,b\tc,d\te,f" << QStringList{"a,b", "c,d", "e", "f"};
    QTest::newRow("trailing blanks trimmed") << "Ann\t9   " << QStringList{"Ann", "9"};
    QTest::newRow("trailing tabs trimmed") << "Ann\t9\t\t" << QStringList{"Ann", "9"};
    QTest::newRow("trailing comma") << "Ann,9," << QStringList{"Ann", "9", ""};
    QTest::newRow("empty field inside") << "Ann\t\t10" << QStringList{"Ann", "", "10"};
    QTest::newRow("only a comma") << "," << QStringList{"", ""};
    QTest::newRow("quoted comma") << "\"Smith, Ann\",9" << QStringList{"Smith, Ann", "9"};
    // After a closing quote, one character is passed over and the next field begins. Here x is
    // skipped, leaving an empty field up to the comma.
    QTest::newRow("character after closing quote passed over") << "\"a\"x,b" << QStringList{"a", "", "b"};
    // A closing quote at the end of the line is still followed by a new, empty field.
    QTest::newRow("quoted last field") << "Ann,\"9\"" << QStringList{"Ann", "9", ""};
    // The second quote of the doubled pair is the character passed over, so the rest up to the
    // comma, b and a quote, forms the next field.
    QTest::newRow("doubled quote ends the field") << "\"a\"\"b\",c" << QStringList{"a", "b\"", "c"};
    QTest::newRow("no closing quote") << "\"abc,def" << QStringList{"abc,def"};
    QTest::newRow("no closing quote keeps tabs") << "\"a\tb,c" << QStringList{"a\tb,c"};
    QTest::newRow("lone quote") << "\"" << QStringList{""};
    // Two quotes make an empty quoted field and, as at any line end after a closing quote, an
    // empty field after it.
    QTest::newRow("empty quotes") << "\"\"" << QStringList{"", ""};
    // A quote that does not open a field is plain text.
    QTest::newRow("quote inside a field") << "5\" tall,x" << QStringList{"5\" tall", "x"};
    QTest::newRow("quoted field between tabs") << "x\t\"y,z\"\tw" << QStringList{"x", "y,z", "w"};
    QTest::newRow("quoted tab") << "\"a\tb\"\tc" << QStringList{"a\tb", "c"};
    // The character passed over is a whole surrogate pair, not one code unit of it.
    QTest::newRow("wide character after closing quote")
        << QString("\"a\"" + wide + "b") << QStringList{"a", "b"};
    QTest::newRow("wide characters in fields")
        << QString(wide + "\t" + wide + "," + wide) << QStringList{wide, wide, wide};
    // A line with nothing in it still gives one empty field.
    QTest::newRow("empty line") << "" << QStringList{""};
    QTest::newRow("blanks only") << "   " << QStringList{""};
    QTest::newRow("no delimiter") << "Ann 9 10" << QStringList{"Ann 9 10"};
}

void TestLineSplitter::fieldsOfALine() {
    QFETCH(QString, line);
    QFETCH(QStringList, fields);
    std::vector<QStringView> views;
    // The line is trimmed as the reader trims it, so trailing blanks and tabs never reach
    // SplitLine.
    gradesheets::SplitLine(platform::TrimTrailingView(line), views);
    QStringList actual;
    for (QStringView v : views) {
        actual.append(v.toString());
    }
    QCOMPARE(actual, fields);
}

void TestLineSplitter::reusedVectorHoldsOnlyTheNewLine() {
    std::vector<QStringView> fields;
    const QString first = QStringLiteral("a\tb\tc\td");
    const QString second = QStringLiteral("x,y");
    // The views point into first and second, which outlive the vector.
    gradesheets::SplitLine(first, fields);
    gradesheets::SplitLine(second, fields);
    // SplitLine empties the vector first, so the four fields of the first line leave only the two
    // of the second.
    QCOMPARE(fields.size(), std::size_t(2));
    QCOMPARE(fields[1], QStringView(u"y"));
}

QTEST_APPLESS_MAIN(TestLineSplitter)
#include "test_linesplitter.moc"
