#pragma once

#include <QString>
#include <QStringView>

#include <cstdint>

// The text operations the program's commands are written in. Positions and counts are in
// characters, which here means Unicode code points: "Zoë" is three characters and so is a
// name holding one character outside the Basic Multilingual Plane plus two letters.
namespace platform {

// Number of characters in the text.
qsizetype CharacterCount(QStringView text);

// 0-based character position of the first occurrence of what, or -1.
qsizetype FindSubstring(QStringView text, QStringView what);

// The characters from a 0-based character position on; empty at or past the end.
QString CharactersFrom(QStringView text, qsizetype position);

// The first n characters; the whole text when n is at least its length, empty for n <= 0.
QString LeadingCharacters(QStringView text, qsizetype n);

// The last n characters; the whole text when n is at least its length, empty for n <= 0.
QString TrailingCharacters(QStringView text, qsizetype n);

// The text with the first occurrence of what replaced by by.
QString ReplaceFirst(QStringView text, QStringView what, QStringView by);

// The text without trailing white space (any Unicode white space, tabs included).
QString TrimTrailing(QStringView text);
QStringView TrimTrailingView(QStringView text);

// The value of the decimal number the text begins with, after leading white space, read the
// same on every machine whatever its locale; 0 when the text begins with no number.
double TextToDouble(QStringView text);

// A Double cut toward zero to a 64-bit integer; out-of-range values saturate, NaN gives 0.
std::int64_t CutToInt64(double value);

// The one-character text of a Unicode code point.
QString CharacterFromCode(char32_t code);

// The form feed (code 12): each page's last row holds it alone, and where a text goes to paper
// it marks the end of a page.
inline constexpr QChar kFormFeed = u'\f';

// The text a text area gives back for text inserted as plain text: whatever ends a paragraph or
// a line there (a carriage return, alone or before a line feed, the paragraph and line separators,
// and the two characters it keeps for frames) comes back as a line feed, and a no-break space as
// a blank.
QString TextAreaRoundTrip(QString text);

// Carriage return followed by line feed, whatever the platform.
QString EndOfLineWindows();

} // namespace platform
