#pragma once

#include <QString>

namespace platform {

// What the program asks of the user's desktop environment, handed in so tests never touch the
// real desktop or start another program.
class Shell {
public:
    virtual ~Shell() = default;

    // The user's desktop folder; it may not exist yet.
    virtual QString desktopFolder() = 0;

    // Opens the file with the application the system associates with it; false when that failed.
    virtual bool openWithDefaultApplication(const QString& path) = 0;

    // Whether the system appearance is dark.
    virtual bool darkAppearance() = 0;
};

} // namespace platform
