/*
 * Checks that InitInputFileTypes fills an empty FileTypes with the tab, comma and plain-text input
 * types, in that order. Each type must be reachable both through the InputFileTypes list and
 * through its own pointer, and the same three must reach the registry. The registry is then
 * checked to keep the first registration of a name and to turn names into open-dialog filters.
 */
#include "app/filetypes.h"

#include <QTest>

using app::FileType;

class TestFileTypes : public QObject {
    Q_OBJECT
private slots:
    void threeTypesListedAndRegisteredInOrder();
    void registeringAgainChangesNothing();
    void openDialogFilters();
};

void TestFileTypes::threeTypesListedAndRegisteredInOrder() {
    app::FileTypes types;
    // All three pointers start null, so the later comparisons prove that InitInputFileTypes set
    // them.
    QVERIFY(!types.TsvFileType && !types.CsvFileType && !types.TextFileType);
    app::InitInputFileTypes(types);

    const QString text = QStringLiteral("TEXT");
    const QString publicText = QStringLiteral("public.text");
    const std::vector<FileType> expected{
        {"text/tab-separated-values", ".tsv;.txt", text, "XCEL", "", true, publicText, publicText},
        {"text/comma-separated-values", ".csv; .txt", text, "", "", true, publicText, publicText},
        {"text/plain", ".asc;.ascii;.bas;.c;.class;.cp;.cpp;.h;.hp;.hpp;.i3;.java;.m2;.m3;.mak;.text;.txt",
         text, "", "", true, "public.data, public.content", publicText},
    };
    QCOMPARE(types.InputFileTypes.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        // The list holds pointers, so each one is dereferenced and compared field by field, with
        // the expected name labelling any failure.
        QVERIFY2(*types.InputFileTypes[i] == expected[i], qPrintable(expected[i].Name));
    }
    QCOMPARE(types.InputFileTypes[0], types.TsvFileType);
    QCOMPARE(types.InputFileTypes[1], types.CsvFileType);
    QCOMPARE(types.InputFileTypes[2], types.TextFileType);
    // Registered once each, in order, with the values it was finished with.
    QVERIFY(types.registry.registered() == expected);
}

void TestFileTypes::registeringAgainChangesNothing() {
    app::FileTypes types;
    app::InitInputFileTypes(types);
    FileType changed = *types.CsvFileType;
    changed.Extensions = QStringLiteral(".dat");
    // Registering a name that is already known returns that name and keeps the stored entry, so
    // the .dat extensions never replace the first ones.
    QCOMPARE(types.registry.registerType(changed), QStringLiteral("text/comma-separated-values"));
    QCOMPARE(types.registry.registered().size(), std::size_t(3));
    QCOMPARE(types.registry.find(u"text/comma-separated-values")->Extensions, QStringLiteral(".csv; .txt"));
}

void TestFileTypes::openDialogFilters() {
    app::FileTypes types;
    app::InitInputFileTypes(types);
    // Names and extensions are split on semicolons with blanks trimmed, so ".csv; .txt" yields
    // "*.csv *.txt".
    const QStringList filters =
        types.registry.nameFilters(u"text/tab-separated-values; text/comma-separated-values; text/plain");
    const QString plain = QStringLiteral(
        "*.asc *.ascii *.bas *.c *.class *.cp *.cpp *.h *.hp *.hpp *.i3 *.java *.m2 *.m3 *.mak *.text");
    // The first filter joins every type's patterns once each. *.txt comes from the tab type, and
    // the later .txt of the comma and plain types is dropped. Each type then gets its own filter
    // keeping all of its patterns.
    QCOMPARE(filters, (QStringList{
                          "Grade files (*.tsv *.txt *.csv " + plain + ")",
                          "text/tab-separated-values (*.tsv *.txt)",
                          "text/comma-separated-values (*.csv *.txt)",
                          "text/plain (" + plain + " *.txt)",
                      }));
    // An unknown name yields no filters at all, not even the combined one.
    QCOMPARE(types.registry.nameFilters(u"text/unknown"), QStringList());
}

QTEST_APPLESS_MAIN(TestFileTypes)
#include "test_filetypes.moc"
