#pragma once

#include <QByteArray>
#include <QString>

namespace platform {

// The whole content of a file, links followed. Throws IOException, naming the path and the
// reason, when the file is missing, cannot be read, or is not a regular file (a folder, a named
// pipe, a device), which is refused without opening it.
QByteArray ReadWholeFile(const QString& path);

} // namespace platform
