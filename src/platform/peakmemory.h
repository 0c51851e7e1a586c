#pragma once

#include <cstdint>
#include <optional>

namespace platform {

// The process's peak resident memory in bytes so far, where the system reports it.
std::optional<std::int64_t> PeakResidentBytes();

// Starts a new peak from the current resident memory; false where the system cannot.
bool ResetPeakResident();

} // namespace platform
