#include "gradesheets/pagesfile.h"

#include "platform/exceptions.h"
#include "platform/files.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace gradesheets {
namespace {

[[noreturn]] void fail(const QString& path, const QSaveFile& file) {
    throw platform::IOException(QStringLiteral("The pages could not be saved to \"%1\": %2.")
                                    .arg(QDir::toNativeSeparators(path), platform::WriteFailureReason(file)),
                                int(file.error()));
}

} // namespace

void WritePagesFile(const QString& path, const OutputRows& rows) {
    QSaveFile file(path);
    // The file appears whole or not at all, through a temporary file beside it. A shared folder
    // may let a user replace a file there but not create one; only then, and only for an existing
    // file the user may write, is it written in place, which loses the old content should the
    // write fail half-way.
    const QFileInfo target(path);
    file.setDirectWriteFallback(target.isFile() && target.isWritable());
    // Unbuffered, so a write cut short (a full disk) shows in the count instead of passing
    // unnoticed through Qt's buffer.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text | QIODevice::Unbuffered)) {
        fail(path, file);
    }
    // Written a megabyte at a time: the pages of a large book would take hundreds of megabytes
    // more if held whole. The file still appears only once it has been written whole.
    constexpr qsizetype kChunk = 1 << 20;
    QByteArray bytes;
    bytes.reserve(kChunk + 4096);
    const auto flush = [&] {
        if (file.write(bytes) != bytes.size()) {
            fail(path, file);
        }
        bytes.resize(0);
    };
    for (qsizetype i = 0; i < rows.count(); ++i) {
        const QString text = rows.text(i);
        if (!text.isEmpty()) {
            bytes += text.toUtf8();
            bytes += '\n';
            if (bytes.size() >= kChunk) {
                flush();
            }
        }
    }
    flush();
    if (!file.commit()) {
        fail(path, file);
    }
}

} // namespace gradesheets
