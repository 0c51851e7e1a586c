/*
 * Text operations that count in Unicode code points over Qt's UTF-16 strings. Character positions
 * become UTF-16 offsets by walking the text and stepping over each surrogate pair, and a lone
 * surrogate counts as one character. ASCII checks and unit-count bounds let several functions skip
 * that walk. Numbers are read without the locale through std::from_chars, doubles are cut to
 * 64-bit integers with saturation, and TextAreaRoundTrip folds line and paragraph ends into line
 * feeds.
 */
#include "platform/textops.h"

#include <QChar>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <string_view>

namespace platform {
namespace {

// Lets TrailingCharacters take its tail without counting the whole text.
bool isAscii(QStringView text) {
    for (QChar c : text) {
        if (c.unicode() >= 0x80) {
            return false;
        }
    }
    return true;
}

// UTF-16 offset of the character at a code-point position, or text.size() past the end.
qsizetype unitOffset(QStringView text, qsizetype characters) {
    qsizetype i = 0;
    // Stops at the end, so a position past it gives text.size(). For "a😀b", two characters step i
    // from 0 to 1, then to 3.
    for (qsizetype n = 0; n < characters && i < text.size(); ++n) {
        i += (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) ? 2 : 1;
    }
    return i;
}

} // namespace

qsizetype CharacterCount(QStringView text) {
    qsizetype n = 0;
    // "a😀b" has four units and counts as three characters.
    for (qsizetype i = 0; i < text.size(); ++i, ++n) {
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            ++i;
        }
    }
    return n;
}

qsizetype FindSubstring(QStringView text, QStringView what) {
    const qsizetype units = text.indexOf(what);
    // Not found (-1) and a match at the start (0) mean the same in characters, so no counting is
    // needed.
    if (units <= 0) {
        return units;
    }
    // The units before the match counted as characters: in "😀x", x is at unit 2 and character 1.
    return CharacterCount(text.first(units));
}

QString CharactersFrom(QStringView text, qsizetype position) {
    // A negative position gives a null QString, and zero gives the whole text.
    if (position <= 0) {
        return position < 0 ? QString() : text.toString();
    }
    return text.sliced(unitOffset(text, position)).toString();
}

QString LeadingCharacters(QStringView text, qsizetype n) {
    if (n <= 0) {
        return {};
    }
    // Each character takes at least one unit, so n at least the unit count covers every character.
    if (n >= text.size()) {
        return text.toString();
    }
    return text.first(unitOffset(text, n)).toString();
}

QString TrailingCharacters(QStringView text, qsizetype n) {
    if (n <= 0) {
        return {};
    }
    if (n >= text.size()) {
        return text.toString();
    }
    // If the last n units are all ASCII, they are n whole characters and none is half of a pair.
    if (isAscii(text.last(n))) {
        return text.last(n).toString();
    }
    const qsizetype total = CharacterCount(text);
    // For "a😀b" with n=2, total is 3, the offset of character 1 is unit 1, and the result is "😀b".
    return n >= total ? text.toString() : text.sliced(unitOffset(text, total - n)).toString();
}

QString ReplaceFirst(QStringView text, QStringView what, QStringView by) {
    // An empty what leaves the text unchanged.
    const qsizetype at = what.isEmpty() ? -1 : text.indexOf(what);
    if (at < 0) {
        return text.toString();
    }
    return text.first(at) + by + text.sliced(at + what.size());
}

QStringView TrimTrailingView(QStringView text) {
    qsizetype end = text.size();
    while (end > 0) {
        const QChar c = text[end - 1];
        // A pair is tested as one code point, so supplementary white space goes as a whole. A lone
        // surrogate is not space and stops the trim.
        if (c.isLowSurrogate() && end > 1 && text[end - 2].isHighSurrogate()) {
            if (!QChar::isSpace(QChar::surrogateToUcs4(text[end - 2], c))) {
                break;
            }
            end -= 2;
        } else if (c.isSpace()) {
            --end;
        } else {
            break;
        }
    }
    return text.first(end);
}

QString TrimTrailing(QStringView text) {
    return TrimTrailingView(text).toString();
}

double TextToDouble(QStringView text) {
    qsizetype i = 0;
    while (i < text.size() && text[i].isSpace()) {
        ++i;
    }
    // Only ASCII can take part in a number; copy the candidate run so from_chars can read it.
    std::string ascii;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        ascii.push_back(char(text[i].unicode()));
        ++i;
    }
    const bool negativeSign = !ascii.empty() && ascii[0] == '-';
    const std::size_t signLength = ascii.size();
    while (i < text.size()) {
        const char16_t c = text[i].unicode();
        // Signs are taken anywhere so that exponents such as "1e-5" are kept; from_chars stops
        // where the run stops being a number.
        if ((c >= u'0' && c <= u'9') || c == u'.' || c == u'e' || c == u'E' || c == u'+' || c == u'-') {
            ascii.push_back(char(c));
            ++i;
        } else {
            break;
        }
    }
    double value = 0.0;
    const char* first = ascii.data() + signLength;
    const char* last = ascii.data() + ascii.size();
    // "+-5" and "--5" read as 0.
    if (first != last && (*first == '+' || *first == '-')) {
        return 0.0; // one sign at most
    }
    // from_chars rejects a leading '+' and reads the longest valid prefix, which is what we want.
    const auto result = std::from_chars(first, last, value, std::chars_format::general);
    if (result.ec == std::errc::result_out_of_range) {
        // Too large or too small for a Double: tell the two apart by the exponent's sign.
        const std::string_view number(first, result.ptr);
        const auto e = number.find_first_of("eE");
        // "1e-400" gives 0 and "1e400" gives infinity; the sign is applied afterwards, so "-1e400"
        // gives -infinity.
        const bool tiny = e != std::string_view::npos && e + 1 < number.size() && number[e + 1] == '-';
        value = tiny ? 0.0 : std::numeric_limits<double>::infinity();
    } else if (result.ec != std::errc()) {
        return 0.0;
    }
    return negativeSign ? -value : value;
}

std::int64_t CutToInt64(double value) {
    if (std::isnan(value)) {
        return 0;
    }
    // 2^63 is exact as a double, while the int64 maximum is not, so values are compared against
    // 2^63; -2^63 is exactly the minimum.
    constexpr double limit = 9223372036854775808.0; // 2^63
    if (value >= limit) {
        return std::numeric_limits<std::int64_t>::max();
    }
    if (value <= -limit) {
        return std::numeric_limits<std::int64_t>::min();
    }
    return static_cast<std::int64_t>(value); // truncates toward zero
}

QString CharacterFromCode(char32_t code) {
    return QString::fromUcs4(&code, 1);
}

QString EndOfLineWindows() {
    return QStringLiteral("\r\n");
}

QString TextAreaRoundTrip(QString text) {
    constexpr QChar kBeginningOfFrame(0xFDD0);
    constexpr QChar kEndOfFrame(0xFDD1);
    // Nearly every text holds none of them: a look that vectorises spares a row of megabytes the
    // searches below.
    const char16_t* begin = reinterpret_cast<const char16_t*>(text.constData());
    // Carriage returns, line feeds, a no-break space (0xA0), the separators and the frame
    // characters all fall outside this range, so they send the text down the replace chain.
    if (std::all_of(begin, begin + text.size(), [](char16_t c) { return c >= u' ' && c < 0xA0; })) {
        return text;
    }
    // "\r\n" goes first so that "a\r\nb" becomes "a\nb" rather than "a\n\nb".
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
        .replace(u'\r', u'\n')
        .replace(QChar::ParagraphSeparator, u'\n')
        .replace(QChar::LineSeparator, u'\n')
        .replace(kBeginningOfFrame, u'\n')
        .replace(kEndOfFrame, u'\n')
        .replace(QChar::Nbsp, u' ');
}

} // namespace platform
