#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

namespace testing {

// The line ending a text file gets on this platform.
#ifdef Q_OS_WIN
inline const QByteArray kPlatformLineEnd = QByteArrayLiteral("\r\n");
#else
inline const QByteArray kPlatformLineEnd = QByteArrayLiteral("\n");
#endif

// The bytes of a file, or "<missing>".
inline QByteArray contentOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

} // namespace testing
