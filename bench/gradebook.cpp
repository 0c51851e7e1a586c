/*
 * Generates the tab-delimited grade books the benchmark opens. A generator with a fixed seed,
 * restarted on every call, picks each name and grade, so equal arguments give equal bytes.
 * BookWithLongName takes a GradeBook result and swaps one person's name for a long run of words.
 */
#include "gradebook.h"

#include <array>
#include <cstdint>

namespace bench {
namespace {

constexpr std::array<const char*, 5> kKinds = {"HW ", "Quiz ", "Lab report ", "Midterm exam ", "Project "};
constexpr std::array<int, 5> kMaxima = {10, 20, 50, 100, 200};
constexpr std::array<const char*, 8> kFirstNames = {"Ann",    "Bo",    "Carmen", "Dmitri",
                                                    "Esther", "Farid", "Grace",  "Hiroshi"};
constexpr std::array<const char*, 8> kLastNames = {"Smith",    "Okafor", "Lindqvist", "Garcia",
                                                   "Nakamura", "Olsen",  "Haddad",    "Kowalski"};

// The kinds repeat every five columns: column 2 is "Lab report ", column 5 is "HW " and column 7
// is "Lab report " again.
int kindOf(int column) {
    return column % int(kKinds.size());
}

} // namespace

QByteArray GradeBook(int people, int columns) {
    // Each call to next advances a 64-bit linear congruential state and takes its top 31 bits
    // modulo below, giving a value from 0 to below - 1.
    std::uint64_t state = 0x9E3779B97F4A7C15u;
    const auto next = [&state](int below) {
        state = state * 6364136223846793005u + 1442695040888963407u;
        return int((state >> 33) % std::uint64_t(below));
    };

    QByteArray book;
    // The reserve is an estimate of the bytes per line: a 24-byte name and four bytes a grade.
    book.reserve(qsizetype(people + 2) * (24 + 4 * qsizetype(columns)));
    book += "Name";
    // Column 1 holds the names, so the labels start at column 2 and are numbered from 1: "Lab
    // report 1", "Midterm exam 2" and so on.
    for (int c = 2; c <= columns; ++c) {
        book += '\t';
        book += kKinds[std::size_t(kindOf(c))];
        book += QByteArray::number(c - 1);
    }
    book += "\r\n";
    for (int p = 1; p <= people; ++p) {
        book += kFirstNames[std::size_t(next(int(kFirstNames.size())))];
        book += ' ';
        book += kLastNames[std::size_t(next(int(kLastNames.size())))];
        book += ' ';
        book += QByteArray::number(p);
        for (int c = 2; c <= columns; ++c) {
            book += '\t';
            // When next(100) gives 0, 1 or 2 (about three grades in a hundred), the field is left
            // empty between its tabs.
            if (next(100) >= 3) { // a few grades are not in yet
                book += QByteArray::number(next(kMaxima[std::size_t(kindOf(c))] + 1));
            }
        }
        book += "\r\n";
    }
    book += "Maximum";
    for (int c = 2; c <= columns; ++c) {
        book += '\t';
        book += QByteArray::number(kMaxima[std::size_t(kindOf(c))]);
    }
    book += "\r\n";
    return book;
}

QByteArray BookWithLongName(int people, int columns, qsizetype nameBytes, int person) {
    QByteArray book = GradeBook(people, columns);
    qsizetype start = 0;
    // Each pass moves start past one line ending. With person 1 it skips only the heading and
    // lands on the first person's line.
    for (int line = 0; line < person; ++line) {
        start = book.indexOf('\n', start) + 1;
    }
    static constexpr char kWords[] = "Long remark about this person ";
    QByteArray name;
    name.reserve(nameBytes + qsizetype(sizeof kWords));
    while (name.size() < nameBytes) {
        name += kWords;
    }
    // Only the name field is replaced, from the start of the line up to its first tab, so every
    // grade on the line is kept.
    book.replace(start, book.indexOf('\t', start) - start, name);
    return book;
}

} // namespace bench
