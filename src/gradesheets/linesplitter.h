#pragma once

#include <QStringView>

#include <vector>

namespace gradesheets {

// Splits one line of a grade file into its fields, from the left. The delimiter is chosen
// field by field: a field runs to the next tab when a tab is left anywhere in the rest of the
// line, else to the next comma. A field that begins with a double quote runs to the next
// double quote; the one character after that quote is passed over as its delimiter, and a
// missing closing quote makes the rest of the line the last field. Quotes cannot be escaped.
// A delimiter that ends the line leaves one more, empty, field; an empty line is one empty
// field. The work is linear in the line's length.
//
// fields is cleared first and then holds views into line, so a caller that reads many lines
// can keep reusing one vector.
void SplitLine(QStringView line, std::vector<QStringView>& fields);

} // namespace gradesheets
