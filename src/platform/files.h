#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>

class QFileDevice;
class QSaveFile;

namespace platform {

// The whole content of a file, links followed. Throws IOException, naming the path and the
// reason, when the file is missing, cannot be read, or is not a regular file (a folder, a named
// pipe, a device), which is refused without opening it.
QByteArray ReadWholeFile(const QString& path);

// Opens file to replace its target whole or not at all, through a temporary file beside it. A
// shared folder may let a user replace a file there but not create one; only then, and only for
// an existing file the user may write, is it written in place, which loses the old content should
// the write fail half-way.
bool OpenForReplacing(QSaveFile& file, QIODevice::OpenMode mode);

// Why a write to file failed: the system's reason, or, where a write was only cut short and the
// system gave none (Qt's buffered writes then say "Unknown error"), that the disk may be full.
QString WriteFailureReason(const QFileDevice& file);

} // namespace platform
