#pragma once

#include <QByteArray>
#include <QString>

namespace platform {

// The whole content of a file. Throws IOException, naming the path and the system's reason,
// when the file is missing, is a folder or cannot be read.
QByteArray ReadWholeFile(const QString& path);

} // namespace platform
