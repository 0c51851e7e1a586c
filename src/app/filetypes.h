#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <memory>
#include <vector>

namespace app {

// A kind of file the open dialog can list.
struct FileType final {
    QString Name;       // what a dialog filter calls the type by
    QString Extensions; // separated by ";", blanks allowed around them
    QString MacType;
    QString MacCreator;
    QString MIMEType;
    bool Imported = false;
    QString ConformsTo;
    QString UTI;

    bool operator==(const FileType&) const = default;
};

// The registered file types, in the order they were registered.
class FileTypeRegistry final {
public:
    // Registers a copy of the type unless one of its name is registered already, and returns
    // its Name.
    QString registerType(const FileType& type);

    const std::vector<FileType>& registered() const { return types_; }
    const FileType* find(QStringView name) const;

    // The open dialog's name filters for a filter that names registered types, separated by
    // ";": one filter listing every named type's extensions, then one per type.
    QStringList nameFilters(QStringView filter) const;

private:
    std::vector<FileType> types_;
};

// The program's input file types and the registry that makes them known; built once at
// start-up, before the application object, which then owns them.
struct FileTypes final {
    FileTypeRegistry registry;
    std::vector<std::shared_ptr<const FileType>> InputFileTypes;
    std::shared_ptr<const FileType> TsvFileType;
    std::shared_ptr<const FileType> CsvFileType;
    std::shared_ptr<const FileType> TextFileType;
};

// Builds, lists and registers the tab-separated, comma-separated and plain-text types, each
// complete before it is registered and before the next is made.
void InitInputFileTypes(FileTypes& types);

} // namespace app
