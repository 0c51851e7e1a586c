#include "update/versioncheck.h"

namespace update {
namespace {

// Editors and web hosts often end the file with a line break; white space shows as blank, so none
// of it may tell two versions apart.
QString publishedText(const QString& body) {
    return body.trimmed();
}

} // namespace

int compareVersionTexts(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseSensitive);
}

Outcome judgePublished(const QString& body, const QString& currentVersion) {
    const QString published = publishedText(body);
    // An empty file, or a 204, publishes nothing to compare: the check failed.
    if (published.isEmpty()) {
        return Outcome::BrokenLink;
    }
    // A web page in place of the version file (an error page, a portal's login) holds markup.
    if (published.contains(QLatin1Char('<'))) {
        return Outcome::BrokenLink;
    }
    if (compareVersionTexts(published, currentVersion) > 0) {
        return Outcome::NewerPublished;
    }
    if (compareVersionTexts(currentVersion, published) > 0) {
        return Outcome::NewerOwn;
    }
    return Outcome::UpToDate;
}

QString outcomeMessage(Outcome outcome, const QString& body, const QString& currentVersion,
                       const QString& applicationName, const QString& lineEnd, bool darkAppearance) {
    switch (outcome) {
    case Outcome::NoNetwork:
        return QStringLiteral("Web connection was unsuccessful.") + lineEnd +
               QStringLiteral("Please check network or use a browser to access link.");
    case Outcome::BrokenLink:
        return QStringLiteral("There is a problem with the update link.") + lineEnd +
               QStringLiteral("Please use a browser to access link.");
    case Outcome::NewerPublished:
        return QStringLiteral("The newest version is ") + publishedText(body) + QStringLiteral(".") +
               lineEnd + QStringLiteral("You are running version ") + currentVersion + QStringLiteral(".") +
               lineEnd + lineEnd + QStringLiteral("Download latest version to desktop?");
    case Outcome::NewerOwn:
        return QStringLiteral("You are running version ") + currentVersion + lineEnd +
               QStringLiteral("which is newer than online ") + publishedText(body) + QStringLiteral(".");
    case Outcome::UpToDate: {
        QString message = QStringLiteral("You are running version ") + currentVersion + QStringLiteral(".") +
                          lineEnd + lineEnd + QStringLiteral("This 64 bit version of ") + applicationName +
                          QStringLiteral(" is up to date.");
        if (darkAppearance) {
            message += lineEnd + QStringLiteral("Currently running in dark mode.");
        }
        return message;
    }
    }
    return {};
}

} // namespace update
