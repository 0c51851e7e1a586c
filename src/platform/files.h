#pragma once

#include <QByteArray>
#include <QString>

class QFileDevice;

namespace platform {

// The whole content of a file, links followed. Throws IOException, naming the path and the
// reason, when the file is missing, cannot be read, or is not a regular file (a folder, a named
// pipe, a device), which is refused without opening it.
QByteArray ReadWholeFile(const QString& path);

// Why a write to file failed: the system's reason, or, where a write was only cut short and the
// system gave none, that the disk may be full.
QString WriteFailureReason(const QFileDevice& file);

} // namespace platform
