/*
 * Table-driven checks of the platform text helpers. Counting and slicing go by code point, so a
 * character outside the BMP, which Qt stores as two UTF-16 units, counts as one. TrimTrailing
 * removes only trailing white space, and TextToDouble reads the leading number regardless of
 * locale, giving 0 where no number starts. CutToInt64 truncates toward zero and saturates, and
 * ReplaceFirst and FindSubstring work on the first match, counted in code points. Each _data
 * function fills a QTest table whose columns its paired test fetches by name and type.
 */
#include "platform/textops.h"

#include <QLocale>
#include <QTest>

#include <limits>

using namespace platform;

class TestTextOps : public QObject {
    Q_OBJECT
private slots:
    void charactersAreCodePoints_data();
    void charactersAreCodePoints();
    void trimTrailing_data();
    void trimTrailing();
    void textToDouble_data();
    void textToDouble();
    void textToDoubleIgnoresLocale();
    void cutToInt64Saturates();
    void replaceFirst();
};

// "Zoë" counts three characters; U+1D49C (a letter outside the BMP) counts one.
static const QString kZoe = QStringLiteral("Zo\u00EB");
// kWide is three code points but four UTF-16 units, so a helper that counted QChars would slice it
// at the wrong places.
static const QString kWide = QString::fromUcs4(U"\U0001D49Cab");

void TestTextOps::charactersAreCodePoints_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<qsizetype>("count");
    QTest::addColumn<QString>("leading2");
    QTest::addColumn<QString>("trailing2");
    QTest::addColumn<QString>("from1");
    QTest::newRow("ascii") << QStringLiteral("Ann") << qsizetype(3) << QStringLiteral("An")
                           << QStringLiteral("nn") << QStringLiteral("nn");
    QTest::newRow("accent") << kZoe << qsizetype(3) << QStringLiteral("Zo") << QStringLiteral("o\u00EB")
                            << QStringLiteral("o\u00EB");
    QTest::newRow("outside BMP") << kWide << qsizetype(3) << QString::fromUcs4(U"\U0001D49Ca")
                                 << QStringLiteral("ab") << QStringLiteral("ab");
    // Empty input gives a count of 0 and an empty result from every helper.
    QTest::newRow("empty") << QString() << qsizetype(0) << QString() << QString() << QString();
}

void TestTextOps::charactersAreCodePoints() {
    QFETCH(QString, text);
    QFETCH(qsizetype, count);
    QFETCH(QString, leading2);
    QFETCH(QString, trailing2);
    QFETCH(QString, from1);
    QCOMPARE(CharacterCount(text), count);
    QCOMPARE(LeadingCharacters(text, 2), leading2);
    QCOMPARE(TrailingCharacters(text, 2), trailing2);
    QCOMPARE(CharactersFrom(text, 1), from1);
    // Counts past the end clamp to the whole text, while a negative or zero count gives an empty
    // string.
    QCOMPARE(LeadingCharacters(text, 99), text);
    QCOMPARE(TrailingCharacters(text, 99), text);
    QCOMPARE(LeadingCharacters(text, -3), QString());
    QCOMPARE(TrailingCharacters(text, 0), QString());
    // Starting at the character count or beyond it gives an empty string rather than an error.
    QCOMPARE(CharactersFrom(text, count), QString());
    QCOMPARE(CharactersFrom(text, count + 5), QString());
}

void TestTextOps::trimTrailing_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("trimmed");
    QTest::newRow("blanks") << QStringLiteral("Ann\t9   ") << QStringLiteral("Ann\t9");
    QTest::newRow("trailing tabs") << QStringLiteral("Ann\t9\t\t") << QStringLiteral("Ann\t9");
    // A no-break space and a carriage return are trimmed like blanks and tabs.
    QTest::newRow("no-break space and CR") << QStringLiteral("x\u00A0\r") << QStringLiteral("x");
    QTest::newRow("leading kept") << QStringLiteral("  x ") << QStringLiteral("  x");
    QTest::newRow("only blanks") << QStringLiteral(" \t ") << QString();
    QTest::newRow("comma is no blank") << QStringLiteral("Ann,9,") << QStringLiteral("Ann,9,");
    // The trim has to leave the surrogate pair at the start of kWide whole.
    QTest::newRow("wide last char") << kWide + QStringLiteral(" ") << kWide;
}

void TestTextOps::trimTrailing() {
    QFETCH(QString, text);
    QFETCH(QString, trimmed);
    QCOMPARE(TrimTrailing(text), trimmed);
}

void TestTextOps::textToDouble_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");
    QTest::newRow("decimal") << QStringLiteral("12.9") << 12.9;
    QTest::newRow("leading blank") << QStringLiteral(" 7") << 7.0;
    QTest::newRow("trailing letters") << QStringLiteral("12abc") << 12.0;
    QTest::newRow("letters") << QStringLiteral("abc") << 0.0;
    QTest::newRow("empty") << QString() << 0.0;
    // Only a point is taken as a decimal separator, so reading stops at the comma and gives 12.
    QTest::newRow("comma is no decimal point") << QStringLiteral("12,9") << 12.0;
    QTest::newRow("negative fraction") << QStringLiteral("-0.5") << -0.5;
    QTest::newRow("plus sign") << QStringLiteral("+3") << 3.0;
    QTest::newRow("exponent") << QStringLiteral("1e3") << 1000.0;
    // An exponent marker with no digits after it is dropped, leaving the mantissa 2.
    QTest::newRow("dangling exponent") << QStringLiteral("2e") << 2.0;
    QTest::newRow("lone sign") << QStringLiteral("-") << 0.0;
    // A second sign means no number starts at all, so the result is 0, just as for letters.
    QTest::newRow("two minus signs") << QStringLiteral("--5") << 0.0;
    QTest::newRow("plus then minus") << QStringLiteral("+-5") << 0.0;
    QTest::newRow("leading point") << QStringLiteral(".5") << 0.5;
    // Overflow reads as infinity and underflow as 0, not as an error.
    QTest::newRow("huge") << QStringLiteral("1e400") << std::numeric_limits<double>::infinity();
    QTest::newRow("tiny") << QStringLiteral("1e-400") << 0.0;
}

void TestTextOps::textToDouble() {
    QFETCH(QString, text);
    QFETCH(double, value);
    QCOMPARE(TextToDouble(text), value);
}

void TestTextOps::textToDoubleIgnoresLocale() {
    // Saves the Qt default locale so the German default set next can be put back. The C locale is
    // switched to German as well, which shows that neither locale changes how a point or a comma
    // is read.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    std::setlocale(LC_ALL, "de_DE.UTF-8");
    QCOMPARE(TextToDouble(u"12.9"), 12.9);
    QCOMPARE(TextToDouble(u"12,9"), 12.0);
    std::setlocale(LC_ALL, "C");
    QLocale::setDefault(saved);
}

void TestTextOps::cutToInt64Saturates() {
    constexpr auto max = std::numeric_limits<std::int64_t>::max();
    constexpr auto min = std::numeric_limits<std::int64_t>::min();
    QCOMPARE(CutToInt64(12.9), std::int64_t(12));
    // Truncation goes toward zero, so -0.5 becomes 0 and -12.9 becomes -12.
    QCOMPARE(CutToInt64(-0.5), std::int64_t(0));
    QCOMPARE(CutToInt64(-12.9), std::int64_t(-12));
    // Values outside the int64 range saturate to its maximum or minimum, and NaN maps to 0.
    QCOMPARE(CutToInt64(1e30), max);
    QCOMPARE(CutToInt64(-1e30), min);
    QCOMPARE(CutToInt64(std::numeric_limits<double>::infinity()), max);
    QCOMPARE(CutToInt64(std::numeric_limits<double>::quiet_NaN()), std::int64_t(0));
    // Twenty nines read as a double beyond the int64 range, so the chain clamps to the maximum.
    QCOMPARE(CutToInt64(TextToDouble(u"99999999999999999999")), max);
}

void TestTextOps::replaceFirst() {
    // Only the first quote is removed; the two later ones stay in place.
    QCOMPARE(ReplaceFirst(u"\"a\"b\"", u"\"", u""), QStringLiteral("a\"b\""));
    QCOMPARE(ReplaceFirst(u"abc", u"x", u""), QStringLiteral("abc"));
    // The position is counted in code points: the comma follows three characters, even though it
    // sits at UTF-16 index four.
    QCOMPARE(FindSubstring(QString(kWide + QStringLiteral(",")), u","), qsizetype(3));
    QCOMPARE(FindSubstring(u"abc", u","), qsizetype(-1));
    // CharacterFromCode takes a code point: 12 gives a single control character, and a code above
    // U+FFFF gives a surrogate pair.
    QCOMPARE(CharacterFromCode(12), QString(QChar(12)));
    QCOMPARE(CharacterFromCode(0x1D49C), QString::fromUcs4(U"\U0001D49C"));
}

QTEST_GUILESS_MAIN(TestTextOps)
#include "test_textops.moc"
