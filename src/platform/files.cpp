#include "platform/files.h"

#include "platform/exceptions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace platform {
namespace {

[[noreturn]] void cannotRead(const QString& path, const QString& reason, int errorNumber) {
    throw IOException(QStringLiteral("The file \u201C%1\u201D could not be read: %2.")
                          .arg(QDir::toNativeSeparators(path), reason),
                      errorNumber);
}

} // namespace

QByteArray ReadWholeFile(const QString& path) {
    // Checked before opening: opening a named pipe waits for a writer for good, and a device
    // such as /dev/zero never ends. A missing file is left to the open, which says so.
    const QFileInfo info(path);
    if (info.isDir()) {
        cannotRead(path, QStringLiteral("it is a folder, not a file"), QFileDevice::OpenError);
    }
    if (info.exists() && !info.isFile()) {
        cannotRead(path, QStringLiteral("it is not a regular file"), QFileDevice::OpenError);
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        cannotRead(path, file.errorString(), file.error());
    }
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        cannotRead(path, file.errorString(), file.error());
    }
    return bytes;
}

QString WriteFailureReason(const QFileDevice& file) {
    return file.error() == QFileDevice::NoError
               ? QStringLiteral("not everything could be written; the disk may be full")
               : file.errorString();
}

} // namespace platform
