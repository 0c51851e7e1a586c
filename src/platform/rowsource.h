#pragma once

#include <QString>

namespace platform {

// Rows that are made on demand, for lists too long to hold as texts.
class RowSource {
public:
    virtual ~RowSource() = default;
    virtual qsizetype rowCount() const = 0;
    virtual QString rowText(qsizetype row) const = 0;
};

} // namespace platform
