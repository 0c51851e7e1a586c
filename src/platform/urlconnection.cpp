#include "platform/urlconnection.h"

#include "platform/exceptions.h"
#include "platform/network.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSaveFile>
#include <QTimer>
#include <QUrl>

namespace platform {
namespace {

QVariant statusOf(const QNetworkReply& reply) {
    return reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
}

QString seconds(std::chrono::milliseconds t) {
    return QString::number(double(t.count()) / 1000.0);
}

IOException writeFailure(const QString& target, const QString& why) {
    return IOException(QStringLiteral("\"%1\" could not be written: %2").arg(target, why));
}

struct LaterDeleter {
    void operator()(QObject* o) const { o->deleteLater(); }
};

} // namespace

URLConnection::URLConnection(Network& network, QObject* parent) : QObject(parent), network_(network) {}

URLConnection::~URLConnection() {
    Disconnect();
}

QNetworkAccessManager& URLConnection::manager() {
    if (!manager_) {
        manager_ = network_.makeAccessManager();
    }
    return *manager_;
}

URLConnection::Answer URLConnection::SendSync(const QString& method, const QString& address,
                                              std::chrono::milliseconds timeout) {
    std::unique_ptr<QNetworkReply, LaterDeleter> reply(
        manager().sendCustomRequest(QNetworkRequest(QUrl(address)), method.toLatin1()));
    // Qt's own transfer time-out fires only on silence; a trickling server must not hold the
    // program longer than the limit, so a timer bounds the whole request.
    bool timedOut = false;
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    connect(&timer, &QTimer::timeout, &loop, [&] {
        timedOut = true;
        reply->abort();
    });
    // The answer is held in memory and shown as text: a server must not send without end.
    bool tooLarge = false;
    connect(reply.get(), &QNetworkReply::downloadProgress, &loop, [&](qint64 received, qint64) {
        if (received > kMaxSyncAnswerBytes && !tooLarge) {
            tooLarge = true;
            reply->abort();
        }
    });
    timer.start(timeout);
    if (!reply->isFinished()) {
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    if (timedOut) {
        throw NetworkException(
            QStringLiteral("%1 did not answer within %2 seconds.").arg(address, seconds(timeout)));
    }
    if (tooLarge) {
        throw NetworkException(QStringLiteral("%1 sent more than %2 KiB, which is not the expected answer.")
                                   .arg(address)
                                   .arg(kMaxSyncAnswerBytes / 1024));
    }
    if (!reply->isFinished()) {
        // The loop was ended from outside, by the program quitting.
        reply->abort();
        throw NetworkException(QStringLiteral("The request to %1 was cancelled.").arg(address));
    }
    const QVariant status = statusOf(*reply);
    if (!status.isValid()) {
        throw NetworkException(
            QStringLiteral("%1 could not be reached: %2").arg(address, reply->errorString()));
    }
    return Answer{status.toInt(), reply->readAll()};
}

void URLConnection::Send(const QString& method, const QString& address, const QString& target,
                         std::chrono::milliseconds timeout) {
    Disconnect();
    auto file = std::make_unique<QSaveFile>(target);
    if (!file->open(QIODevice::WriteOnly)) {
        throw writeFailure(target, file->errorString());
    }
    QNetworkRequest request{QUrl(address)};
    request.setTransferTimeout(int(timeout.count()));
    file_ = std::move(file);
    address_ = address;
    received_ = 0;
    reply_ = manager().sendCustomRequest(request, method.toLatin1());
    connect(reply_, &QNetworkReply::readyRead, this, &URLConnection::writeArrived);
    connect(reply_, &QNetworkReply::finished, this, &URLConnection::transferFinished);
}

void URLConnection::Disconnect() {
    if (reply_) {
        reply_->disconnect(this);
        reply_->abort();
        reply_->deleteLater();
        reply_ = nullptr;
    }
    // An uncommitted save file removes its temporary file; the target stays as it was.
    file_.reset();
}

void URLConnection::writeArrived() {
    const QByteArray data = reply_->readAll();
    if (data.isEmpty()) {
        return;
    }
    if (file_->write(data) != data.size()) {
        fail(std::make_exception_ptr(writeFailure(file_->fileName(), file_->errorString())));
        return;
    }
    // Counted here rather than taken from Qt's progress signal, which Qt holds back while data
    // comes in quick succession and so can lag behind a transfer that then stalls.
    received_ += data.size();
    const QVariant length = reply_->header(QNetworkRequest::ContentLengthHeader);
    emit ReceivingProgressed(received_, length.isValid() ? length.toLongLong() : -1);
}

void URLConnection::transferFinished() {
    writeArrived();
    if (!reply_) {
        return;
    }
    const QVariant status = statusOf(*reply_);
    const int code = status.toInt();
    if (status.isValid() && !isSuccess(code)) {
        const QString reason = reply_->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
        fail(std::make_exception_ptr(NetworkException(
            QStringLiteral("%1 answered %2 %3; nothing was saved.").arg(address_).arg(code).arg(reason))));
        return;
    }
    if (reply_->error() != QNetworkReply::NoError) {
        fail(std::make_exception_ptr(NetworkException(
            QStringLiteral("The transfer of %1 failed: %2").arg(address_, reply_->errorString()))));
        return;
    }
    reply_->deleteLater();
    reply_ = nullptr;
    const QString target = file_->fileName();
    const bool saved = file_->commit();
    const QString why = file_->errorString();
    file_.reset();
    if (!saved) {
        emit Error(std::make_exception_ptr(writeFailure(target, why)));
        return;
    }
    emit FileReceived(address_, code, target);
}

void URLConnection::fail(std::exception_ptr failure) {
    Disconnect();
    emit Error(failure);
}

} // namespace platform
