/*
 * Reads and resets the process's peak resident memory through /proc on Linux; elsewhere the read
 * gives no value and the reset reports failure.
 */
#include "platform/peakmemory.h"

#ifdef __linux__
#include <fstream>
#include <string>
#endif

namespace platform {

#ifdef __linux__

std::optional<std::int64_t> PeakResidentBytes() {
    std::ifstream status("/proc/self/status");
    std::string key;
    // Each pass reads one whitespace-separated token as a candidate key, then skips the rest of
    // its line.
    while (status >> key) {
        if (key == "VmHWM:") {
            std::int64_t kilobytes = 0;
            if (status >> kilobytes) {
                // VmHWM is given in kB: 2048 becomes 2,097,152 bytes.
                return kilobytes * 1024;
            }
            return std::nullopt;
        }
        status.ignore(1 << 20, '\n');
    }
    return std::nullopt;
}

bool ResetPeakResident() {
    // Writing 5 to clear_refs resets VmHWM to the current resident size (Linux 4.0 and later).
    std::ofstream clearRefs("/proc/self/clear_refs");
    // True only when both the write and the flush succeed.
    return bool(clearRefs << "5" << std::flush);
}

#else

std::optional<std::int64_t> PeakResidentBytes() {
    return std::nullopt;
}
bool ResetPeakResident() {
    return false;
}

#endif

} // namespace platform
