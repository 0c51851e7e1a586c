#include "gradesheets/gradefile.h"

#include "gradesheets/linesplitter.h"
#include "platform/textops.h"

#include <QStringDecoder>

#include <array>
#include <vector>

namespace gradesheets {
namespace {

// Windows-1252 bytes 0x80 to 0x9F; 0 marks the five it leaves undefined.
constexpr std::array<char16_t, 32> kWindows1252High = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

QString decode(QStringConverter::Encoding encoding, QByteArrayView bytes, bool* valid = nullptr) {
    // Stateless, so an incomplete sequence at the very end is reported and replaced, not held
    // back for input that never comes; a second mark after the one removed is kept as text.
    QStringDecoder decoder(encoding,
                           QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    QString text = decoder.decode(bytes);
    if (valid) {
        *valid = !decoder.hasError();
    }
    return text;
}

// Qt's UTF-16 decoder lets unpaired surrogates through; left alone, a lone high surrogate at a
// field's end would pair with a lone low one at the next field's start on a page line. A last
// odd byte is an incomplete character, even when it follows the mark alone.
QString decodeUtf16(QStringConverter::Encoding encoding, QByteArrayView bytes) {
    const qsizetype whole = bytes.size() - bytes.size() % 2;
    QString text = decode(encoding, bytes.first(whole));
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            ++i;
        } else if (c.isSurrogate()) {
            text[i] = QChar::ReplacementCharacter;
        }
    }
    if (whole < bytes.size()) {
        text += QChar::ReplacementCharacter;
    }
    return text;
}

} // namespace

QString DecodeWindows1252(QByteArrayView bytes) {
    QString text(bytes.size(), Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(text.data());
    for (const char byte : bytes) {
        const auto b = static_cast<unsigned char>(byte);
        const char16_t mapped = (b >= 0x80 && b < 0xA0) ? kWindows1252High[b - 0x80] : 0;
        *out++ = mapped ? mapped : char16_t(b);
    }
    return text;
}

QString DecodeGradeFile(QByteArrayView bytes) {
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        return decode(QStringConverter::Utf8, bytes.sliced(3));
    }
    if (bytes.startsWith("\xFF\xFE")) {
        return decodeUtf16(QStringConverter::Utf16LE, bytes.sliced(2));
    }
    if (bytes.startsWith("\xFE\xFF")) {
        return decodeUtf16(QStringConverter::Utf16BE, bytes.sliced(2));
    }
    bool valid = false;
    QString text = decode(QStringConverter::Utf8, bytes, &valid);
    return valid ? text : DecodeWindows1252(bytes);
}

QStringView TextLines::readLine() {
    const qsizetype start = position_;
    const qsizetype end = text_.size();
    qsizetype i = start;
    while (i < end && text_[i] != u'\n' && text_[i] != u'\r') {
        ++i;
    }
    position_ = i + 1;
    if (i + 1 < end && text_[i] == u'\r' && text_[i + 1] == u'\n') {
        ++position_;
    }
    return text_.sliced(start, i - start);
}

void ReadGradeLines(QStringView text, platform::CellTable& a, std::int64_t& person, std::int64_t& nxmax,
                    QStringList& inputRows) {
    std::vector<QStringView> fields;
    TextLines lines(text);
    while (!lines.atEnd()) {
        ++person;
        const QStringView line = platform::TrimTrailingView(lines.readLine());
        inputRows.append(line.toString());
        if (person > a.rowUpperBound()) {
            a.resize(a.columnUpperBound(), person);
        }
        SplitLine(line, fields);
        // Field i raises the column bound to exactly i when it goes past it; so a line's fields
        // end with the bound at the larger of the old bound and the line's field count.
        const auto i = std::int64_t(fields.size());
        if (i > a.columnUpperBound()) {
            a.resize(i, a.rowUpperBound());
        }
        a.setRow(person, 1, fields);
        if (nxmax < i) {
            nxmax = i;
        }
    }
}

} // namespace gradesheets
