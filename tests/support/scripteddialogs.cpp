/*
 * Every dialog counts itself in shownUnderBusyCursor if any override cursor is up, records what it
 * was asked, then takes the front of its answer queue.
 */
#include "support/scripteddialogs.h"

#include <QGuiApplication>

namespace testing {
namespace {

// swap moves the answer out before the pop; an empty queue yields nullopt, read as cancel.
std::optional<QString> next(std::deque<std::optional<QString>>& answers) {
    std::optional<QString> answer;
    if (!answers.empty()) {
        answer.swap(answers.front());
        answers.pop_front();
    }
    return answer;
}

// Any override cursor counts here, not only the wait cursor.
bool busyCursorUp() {
    return QGuiApplication::overrideCursor() != nullptr;
}

} // namespace

std::optional<QString> ScriptedDialogs::openFile(QWidget*, const QStringList& nameFilters) {
    shownUnderBusyCursor += busyCursorUp();
    openFilters.push_back(nameFilters);
    return next(openAnswers);
}

std::optional<QString> ScriptedDialogs::saveFile(QWidget*, const QStringList& nameFilters,
                                                 const QString& proposedName) {
    shownUnderBusyCursor += busyCursorUp();
    saveRequests.emplace_back(nameFilters, proposedName);
    return next(saveAnswers);
}

void ScriptedDialogs::showError(QWidget*, const QString& title, const QString& message) {
    shownUnderBusyCursor += busyCursorUp();
    errors.push_back({title, message});
}

// proceedText is ignored; a missing answer returns false.
bool ScriptedDialogs::askToProceed(QWidget*, const QString& title, const QString& message, const QString&) {
    shownUnderBusyCursor += busyCursorUp();
    questions.push_back({title, message});
    bool proceed = false;
    if (!proceedAnswers.empty()) {
        proceed = proceedAnswers.front();
        proceedAnswers.pop_front();
    }
    return proceed;
}

} // namespace testing
