/*
 * Keeps the known file types and turns their names into open-dialog name filters.
 * InitInputFileTypes makes each input type as a shared, unchangeable FileType, lists it in
 * InputFileTypes and registers a copy by Name. nameFilters then looks up the names of a
 * ";"-separated filter in that registry, so a type must be registered before a dialog filter
 * naming it is built.
 */
#include "app/filetypes.h"

#include <algorithm>

namespace app {
namespace {

// Glob patterns from the Extensions text: ".csv; .txt" gives "*.csv" and "*.txt", since blanks and
// one leading dot are dropped; empty entries, as from ";;", add nothing.
QStringList patterns(const FileType& type) {
    QStringList result;
    for (QStringView extension : QStringView(type.Extensions).split(u';')) {
        extension = extension.trimmed();
        if (extension.startsWith(u'.')) {
            extension = extension.sliced(1);
        }
        if (!extension.isEmpty()) {
            result.append(QStringLiteral("*.") + extension);
        }
    }
    return result;
}

// Describes one filter line: "text/plain" with the patterns "*.txt" and "*.asc" gives "text/plain
// (*.txt *.asc)".
QString filterEntry(const QString& description, const QStringList& patterns) {
    return description + QStringLiteral(" (") + patterns.join(u' ') + u')';
}

} // namespace

QString FileTypeRegistry::registerType(const FileType& type) {
    // The first type of a name wins: a later one with the same Name is dropped, not merged, yet
    // its Name is still returned.
    if (!find(type.Name)) {
        types_.push_back(type);
    }
    return type.Name;
}

const FileType* FileTypeRegistry::find(QStringView name) const {
    const auto it =
        std::find_if(types_.begin(), types_.end(), [name](const FileType& t) { return t.Name == name; });
    return it == types_.end() ? nullptr : &*it;
}

QStringList FileTypeRegistry::nameFilters(QStringView filter) const {
    QStringList all;
    QStringList perType;
    // Unknown names are skipped. The combined entry keeps each pattern once, in first-seen order:
    // TSV then CSV gives "*.tsv *.txt *.csv", as CSV's "*.txt" is already listed.
    for (QStringView name : filter.split(u';')) {
        const FileType* type = find(name.trimmed());
        if (!type) {
            continue;
        }
        const QStringList own = patterns(*type);
        for (const QString& p : own) {
            if (!all.contains(p)) {
                all.append(p);
            }
        }
        perType.append(filterEntry(type->Name, own));
    }
    // No known type with an extension means no filters at all, not a lone combined entry.
    if (all.isEmpty()) {
        return {};
    }
    perType.prepend(filterEntry(QStringLiteral("Grade files"), all));
    return perType;
}

void InitInputFileTypes(FileTypes& types) {
    const auto make = [&types](std::shared_ptr<const FileType>& reference, FileType values) {
        reference = std::make_shared<const FileType>(std::move(values));
        types.InputFileTypes.push_back(reference);
        types.registry.registerType(*reference);
    };
    const QString text = QStringLiteral("TEXT");
    const QString publicText = QStringLiteral("public.text");
    make(types.TsvFileType, {.Name = QStringLiteral("text/tab-separated-values"),
                             .Extensions = QStringLiteral(".tsv;.txt"),
                             .MacType = text,
                             .MacCreator = QStringLiteral("XCEL"),
                             .MIMEType = QString(),
                             .Imported = true,
                             .ConformsTo = publicText,
                             .UTI = publicText});
    make(types.CsvFileType, {.Name = QStringLiteral("text/comma-separated-values"),
                             .Extensions = QStringLiteral(".csv; .txt"),
                             .MacType = text,
                             .MacCreator = QString(),
                             .MIMEType = QString(),
                             .Imported = true,
                             .ConformsTo = publicText,
                             .UTI = publicText});
    make(types.TextFileType,
         {.Name = QStringLiteral("text/plain"),
          .Extensions = QStringLiteral(
              ".asc;.ascii;.bas;.c;.class;.cp;.cpp;.h;.hp;.hpp;.i3;.java;.m2;.m3;.mak;.text;.txt"),
          .MacType = text,
          .MacCreator = QString(),
          .MIMEType = QString(),
          .Imported = true,
          .ConformsTo = QStringLiteral("public.data, public.content"),
          .UTI = publicText});
}

} // namespace app
