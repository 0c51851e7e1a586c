#pragma once

#include <QString>

namespace update {

// The program's own version text, ordered as text against the published one.
inline const QString CurrentVersionText = QStringLiteral("2.50 September 26, 2023");

// The ways a version check can end.
enum class Outcome { NoNetwork, BrokenLink, NewerPublished, NewerOwn, UpToDate };

// Orders two whole texts by their UTF-16 code units: case counts, the machine's locale does not,
// digits and letters sort in their natural order and a text sorts after its own beginning.
// Below 0, 0 or above 0 as a sorts before, with or after b.
int compareVersionTexts(const QString& a, const QString& b);

// What a successful answer's body says. White space at either end (line breaks, spaces, tabs and the
// rest of Unicode's) is no part of the published text; a body with nothing else says nothing, which
// is a broken link.
Outcome judgePublished(const QString& body, const QString& currentVersion);

// The message the update window shows for an outcome; body, applicationName and darkAppearance
// matter only to the outcomes that mention them. The body is shown as judgePublished reads it.
QString outcomeMessage(Outcome outcome, const QString& body, const QString& currentVersion,
                       const QString& applicationName, const QString& lineEnd, bool darkAppearance);

} // namespace update
