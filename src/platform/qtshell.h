/*
 * Answers the Shell questions through Qt's standard paths, desktop services and application
 * palette.
 */
#pragma once

#include "platform/shell.h"

namespace platform {

class QtShell final : public Shell {
public:
    QString desktopFolder() override;
    bool openWithDefaultApplication(const QString& path) override;
    bool darkAppearance() override;
};

} // namespace platform
