#pragma once

#include <QString>

#include <functional>
#include <optional>

class QPrinter;

namespace platform {

// Why the print system refused the job that Qt last handed it from this thread for printer, in
// its own words; nothing when it took the job or when the platform does not tell. Asked right
// after the painter on printer has ended, since Qt itself drops the answer.
std::optional<QString> RefusedJobReason(const QPrinter& printer);

using RefusedJobCheck = std::function<std::optional<QString>(const QPrinter& printer)>;

} // namespace platform
