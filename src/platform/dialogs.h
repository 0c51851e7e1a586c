#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class QWidget;

namespace platform {

// The modal dialogs a command may show. The program uses Qt's; tests script the answers.
class Dialogs {
public:
    virtual ~Dialogs() = default;

    // The chosen file's path, or nothing when the user cancels.
    virtual std::optional<QString> openFile(QWidget* parent, const QStringList& nameFilters) = 0;
    virtual std::optional<QString> saveFile(QWidget* parent, const QStringList& nameFilters,
                                            const QString& proposedName) = 0;

    // The message of a failed command.
    virtual void showError(QWidget* parent, const QString& title, const QString& message) = 0;

    // A warning that asks whether to go on: true when the user chooses the proceed button, false
    // when the user cancels, which is the default.
    virtual bool askToProceed(QWidget* parent, const QString& title, const QString& message,
                              const QString& proceedText) = 0;
};

} // namespace platform
