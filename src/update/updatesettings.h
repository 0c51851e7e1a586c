#pragma once

#include <QString>

#include <chrono>

namespace update {

// Where the update window looks and how long it waits; tests point it at a server of their own.
struct UpdateSettings {
    QString baseUrl = QString::fromUtf8(TOLVANE_UPDATE_BASE_URL);
    std::chrono::milliseconds checkTimeout{30000};
    std::chrono::milliseconds downloadTimeout{60000};
};

// The update texts: empty until the first update window has opened, then kept for the run.
struct UpdateTexts {
    QString CurrentVersion;
    QString UpdateBaseURL;
};

} // namespace update
