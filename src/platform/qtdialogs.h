/*
 * Declares the Qt implementation of Dialogs, whose methods open modal file and message windows
 * over the given parent widget and return once the user has answered.
 */
#pragma once

#include "platform/dialogs.h"

namespace platform {

class QtDialogs final : public Dialogs {
public:
    std::optional<QString> openFile(QWidget* parent, const QStringList& nameFilters) override;
    std::optional<QString> saveFile(QWidget* parent, const QStringList& nameFilters,
                                    const QString& proposedName) override;
    void showError(QWidget* parent, const QString& title, const QString& message) override;
    bool askToProceed(QWidget* parent, const QString& title, const QString& message,
                      const QString& proceedText) override;
};

} // namespace platform
