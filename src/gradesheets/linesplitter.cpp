#include "gradesheets/linesplitter.h"

namespace gradesheets {
namespace {

constexpr char16_t kQuote = u'"';
constexpr char16_t kTab = u'\t';
constexpr char16_t kComma = u',';

// UTF-16 units taken by the character at position i: the character passed over after a
// closing quote is one character, which may be a surrogate pair.
qsizetype characterUnits(QStringView text, qsizetype i) {
    return (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) ? 2 : 1;
}

// Grade fields are a few characters long: a plain loop finds their end sooner than a
// vectorised search that first has to set itself up.
qsizetype find(QStringView text, char16_t c, qsizetype from) {
    const char16_t* s = text.utf16();
    for (qsizetype i = from; i < text.size(); ++i) {
        if (s[i] == c) {
            return i;
        }
    }
    return -1;
}

qsizetype findLast(QStringView text, char16_t c) {
    const char16_t* s = text.utf16();
    for (qsizetype i = text.size() - 1; i >= 0; --i) {
        if (s[i] == c) {
            return i;
        }
    }
    return -1;
}

} // namespace

void SplitLine(QStringView line, std::vector<QStringView>& fields) {
    fields.clear();
    const qsizetype end = line.size();
    // "Is a tab left in the rest?" must not rescan the rest for every field.
    const qsizetype lastTab = findLast(line, kTab);
    qsizetype rest = 0;
    for (;;) {
        if (rest < end && line[rest] == kQuote) {
            const qsizetype close = find(line, kQuote, rest + 1);
            if (close < 0) {
                fields.push_back(line.sliced(rest + 1));
                return;
            }
            fields.push_back(line.sliced(rest + 1, close - rest - 1));
            const qsizetype after = close + 1;
            rest = after < end ? after + characterUnits(line, after) : end;
            continue;
        }
        // A comma ends a field only once no tab is left in the rest of the line.
        const qsizetype delimiter = find(line, lastTab >= rest ? kTab : kComma, rest);
        if (delimiter < 0) {
            fields.push_back(line.sliced(rest));
            return;
        }
        fields.push_back(line.sliced(rest, delimiter - rest));
        rest = delimiter + 1;
    }
}

} // namespace gradesheets
