#pragma once

#include "platform/dialogs.h"

#include <deque>
#include <optional>
#include <vector>

namespace testing {

// Dialogs that answer from a script: each open or save dialog takes the next queued answer,
// and cancels when none is left. Errors are recorded instead of shown.
class ScriptedDialogs final : public platform::Dialogs {
public:
    struct Error {
        QString title;
        QString message;
    };

    std::deque<std::optional<QString>> openAnswers;
    std::deque<std::optional<QString>> saveAnswers;

    std::vector<QStringList> openFilters;
    std::vector<std::pair<QStringList, QString>> saveRequests; // filters, proposed name
    std::vector<Error> errors;
    // Each question's answer, proceed or not; a question without one is cancelled.
    std::deque<bool> proceedAnswers;
    std::vector<Error> questions; // title and message, as errors are

    // Dialogs shown while the busy cursor was up, which would hide that the program waits on the user.
    int shownUnderBusyCursor = 0;

    std::optional<QString> openFile(QWidget* parent, const QStringList& nameFilters) override;
    std::optional<QString> saveFile(QWidget* parent, const QStringList& nameFilters,
                                    const QString& proposedName) override;
    void showError(QWidget* parent, const QString& title, const QString& message) override;
    bool askToProceed(QWidget* parent, const QString& title, const QString& message,
                      const QString& proceedText) override;
};

} // namespace testing
