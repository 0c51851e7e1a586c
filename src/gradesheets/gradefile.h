#pragma once

#include "platform/celltable.h"

#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <cstdint>

namespace gradesheets {

// The text of a grade file's bytes. A byte-order mark decides the encoding (UTF-8, UTF-16LE or
// UTF-16BE) and is not part of the text; without one, bytes that are valid UTF-8 are read as
// UTF-8 and anything else as Windows-1252, the encoding of the legacy spreadsheet exports.
// Nothing is lost: an invalid sequence under a mark, an unpaired surrogate or a last odd byte
// of UTF-16 becomes U+FFFD, and every byte has a Windows-1252 character.
QString DecodeGradeFile(QByteArrayView bytes);

// Windows-1252 decoding on every platform, whatever codecs Qt was built with. The five bytes
// that code page leaves undefined map to the C1 controls of the same value.
QString DecodeWindows1252(QByteArrayView bytes);

// The lines of a text, read one at a time. CR LF, LF and a lone CR each end a line; a last line
// without an ending is read as well, and a final line ending starts no further line.
class TextLines final {
public:
    explicit TextLines(QStringView text) : text_(text) {}

    bool atEnd() const { return position_ >= text_.size(); }
    // The next line without its ending; call only while !atEnd().
    QStringView readLine();

private:
    QStringView text_;
    qsizetype position_ = 0;
};

// Reads the lines of a grade file's text into the cell table, line r into row r and field i
// into column i: person counts the lines, nxmax is raised to the field count of each line's
// last field, and each line, without its trailing white space, is appended to inputRows. A
// bound of the table grows by exactly what a line needs and never shrinks. The caller empties
// the table and sets the counts first; a failure part-way leaves what was read until then.
void ReadGradeLines(QStringView text, platform::CellTable& a, std::int64_t& person, std::int64_t& nxmax,
                    QStringList& inputRows);

} // namespace gradesheets
