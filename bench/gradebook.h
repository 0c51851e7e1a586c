#pragma once

#include <QByteArray>

namespace bench {

// A tab-delimited grade book as a spreadsheet exports it, with CR LF line endings: a heading
// line, one line per person (a name and columns - 1 grades of one to three digits, a few of
// them missing) and a last line holding each column's maximum points. The same arguments
// always give the same bytes.
QByteArray GradeBook(int people, int columns);

// GradeBook(people, columns) whose person-th person (from 1) has a name of about nameBytes
// bytes, words of ASCII letters as a pasted remark would be.
QByteArray BookWithLongName(int people, int columns, qsizetype nameBytes, int person = 1);

} // namespace bench
