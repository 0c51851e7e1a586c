#pragma once

#include <QString>

#include <functional>

namespace gradesheets {

// The output rows as a list holds them. The count is asked again before every row.
struct OutputRows {
    std::function<qsizetype()> count;
    std::function<QString(qsizetype)> text;
};

// Writes every non-empty row as one line, unchanged, in UTF-8 with the platform's line ending.
// The file is replaced only once it has been written whole; on any failure an existing file at
// path keeps its content and an IOException names the path and the reason. The exception: where
// the folder takes no new file but the file exists and may be written, it is written in place,
// and a failure part-way leaves it cut short.
void WritePagesFile(const QString& path, const OutputRows& rows);

} // namespace gradesheets
