#include "platform/urlconnection.h"

#include "platform/exceptions.h"
#include "platform/files.h"
#include "platform/network.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSaveFile>
#include <QTimer>
#include <QUrl>

#include <utility>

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

// Writes all of data. A write cut short (a disk that has just filled) says nothing about why, so
// the rest is tried once more: that write fails with the system's reason.
bool writeAll(QFileDevice& file, const QByteArray& data) {
    qint64 written = file.write(data);
    if (written >= 0 && written < data.size()) {
        const qint64 more = file.write(data.constData() + written, data.size() - written);
        written = more < 0 ? -1 : written + more;
    }
    return written == data.size();
}

// Whether a status refuses the request (404 and the like); a redirect is not yet an answer.
bool isRefusal(int status) {
    return status >= 400;
}

// Whether the reply's error is only Qt's word for an error status (404 and the like) on an
// answer that arrived whole, rather than a failure to get the answer.
bool isStatusError(const QNetworkReply& reply) {
    return isRefusal(statusOf(reply).toInt()) && reply.error() >= QNetworkReply::ContentAccessDenied;
}

// Named as the address that answered, as in transferFinished().
NetworkException statusFailure(const QNetworkReply& reply) {
    const int code = statusOf(reply).toInt();
    const QString reason = reply.attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
    const QString answer = reason.isEmpty() ? QString::number(code) : QString::number(code) + u' ' + reason;
    return NetworkException(
        QStringLiteral("%1 answered %2; nothing was saved.").arg(reply.url().toString(), answer));
}

QString noAnswerWithin(const QString& address, std::chrono::milliseconds timeout) {
    return QStringLiteral("%1 did not answer within %2 seconds.").arg(address, seconds(timeout));
}

// Keeps answered saying whether the address a reply now asks has sent the head of its answer:
// after a redirect Qt keeps the redirect's status, which says nothing of the address it led to.
void trackAnswered(QNetworkReply& reply, QObject& context, bool& answered) {
    answered = false;
    QObject::connect(&reply, &QNetworkReply::metaDataChanged, &context, [&answered] { answered = true; });
    QObject::connect(&reply, &QNetworkReply::redirected, &context, [&answered] { answered = false; });
}

// Why a request got no complete answer, naming the cause and the address it concerns. Qt refuses
// a redirect to an address without encryption and a chain of too many; a certificate it does not
// trust ends the handshake. answered: whether the address last asked sent the head of an answer.
QString failureOf(const QNetworkReply& reply, const QString& address, bool answered) {
    const QString reached = reply.url().toString();
    const auto unreachable = [&](const QString& how) {
        if (reached != address) {
            return QStringLiteral("%1 redirected to %2, which could not be reached%3: %4")
                .arg(address, reached, how, reply.errorString());
        }
        return QStringLiteral("%1 could not be reached%2: %3").arg(address, how, reply.errorString());
    };
    switch (reply.error()) {
    case QNetworkReply::InsecureRedirectError:
        return QStringLiteral("%1 redirected to an address without encryption; the redirect was refused as "
                              "unsafe.")
            .arg(address);
    case QNetworkReply::TooManyRedirectsError:
        return QStringLiteral("%1 redirected too many times; the redirects were followed up to the limit and "
                              "then given up.")
            .arg(address);
    case QNetworkReply::SslHandshakeFailedError:
        return unreachable(QStringLiteral(" securely"));
    default:
        if (!answered) {
            return unreachable({});
        }
        // Qt numbers the failures of the connection itself below its proxy, content and protocol
        // errors; the others mean the answer came whole but could not be used.
        if (reply.error() <= QNetworkReply::UnknownNetworkError) {
            return QStringLiteral("The answer from %1 broke off: %2").arg(reached, reply.errorString());
        }
        return QStringLiteral("%1 gave no usable answer: %2").arg(reached, reply.errorString());
    }
}

struct LaterDeleter {
    void operator()(QObject* o) const { o->deleteLater(); }
};

} // namespace

URLConnection::URLConnection(Network& network, QObject* parent) : QObject(parent), network_(network) {
    silence_.setSingleShot(true);
    connect(&silence_, &QTimer::timeout, this, &URLConnection::silenceLasted);
}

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
    bool answered = false;
    QEventLoop loop;
    trackAnswered(*reply, loop, answered);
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
        throw NetworkException(noAnswerWithin(address, timeout));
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
    // A status alone is no answer: the body may have been cut short or a redirect refused.
    if (reply->error() != QNetworkReply::NoError && !isStatusError(*reply)) {
        throw NetworkException(failureOf(*reply, address, answered));
    }
    return Answer{statusOf(*reply).toInt(), reply->readAll()};
}

void URLConnection::Send(const QString& method, const QString& address, const QString& target,
                         std::chrono::milliseconds timeout) {
    Disconnect();
    auto file = std::make_unique<QSaveFile>(target);
    // Unbuffered, so a write cut short shows at once with its reason.
    if (!file->open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        throw writeFailure(target, file->errorString());
    }
    QNetworkRequest request{QUrl(address)};
    // Qt keeps to the read buffer's bound below over HTTP/1.1 only; over HTTP/2 it takes in
    // everything the server sends, however far the writing lags behind.
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    file_ = std::move(file);
    address_ = address;
    timeout_ = timeout;
    received_ = 0;
    writingHeld_ = false;
    finishedWhileHeld_ = false;
    reply_ = manager().sendCustomRequest(request, method.toLatin1());
    // Without a bound Qt reads on however far the writing lags behind.
    reply_->setReadBufferSize(kReadBufferBytes);
    // Qt follows a redirect with a request of its own that forgets the bound; it is given again
    // once that request is under way.
    connect(
        reply_, &QNetworkReply::redirected, reply_,
        [reply = reply_] { reply->setReadBufferSize(kReadBufferBytes); }, Qt::QueuedConnection);
    trackAnswered(*reply_, *this, answered_);
    silence_.start(timeout);
    // Bound to this, not to the timer, so that a reply let go by Disconnect() starts it no more.
    connect(reply_, &QNetworkReply::metaDataChanged, this, &URLConnection::headArrived);
    connect(reply_, &QNetworkReply::redirected, this, [this] { silence_.start(); });
    connect(reply_, &QNetworkReply::readyRead, this, &URLConnection::writeArrived);
    connect(reply_, &QNetworkReply::finished, this, &URLConnection::transferFinished);
}

void URLConnection::Disconnect() {
    silence_.stop();
    if (reply_) {
        reply_->disconnect(this);
        reply_->abort();
        reply_->deleteLater();
        reply_ = nullptr;
    }
    // An uncommitted save file removes its temporary file; the target stays as it was.
    file_.reset();
}

qint64 URLConnection::bytesWaiting() const {
    return reply_ ? reply_->bytesAvailable() : 0;
}

void URLConnection::setWritingHeld(bool held) {
    writingHeld_ = held;
    if (held || !reply_) {
        return;
    }
    if (std::exchange(finishedWhileHeld_, false)) {
        transferFinished();
    } else {
        writeArrived();
    }
}

void URLConnection::headArrived() {
    silence_.start();
    // The error page that follows a refusal is never saved; a server sending it slowly must not
    // keep the window saying it downloads.
    if (isRefusal(statusOf(*reply_).toInt())) {
        fail(std::make_exception_ptr(statusFailure(*reply_)));
    }
}

void URLConnection::writeArrived() {
    silence_.start();
    if (writingHeld_) {
        return;
    }
    const QByteArray data = reply_->readAll();
    if (data.isEmpty()) {
        return;
    }
    // An error answer's body (a 404 page) is neither saved nor counted as progress.
    const QVariant status = statusOf(*reply_);
    if (status.isValid() && !isSuccess(status.toInt())) {
        return;
    }
    if (!writeAll(*file_, data)) {
        fail(std::make_exception_ptr(writeFailure(file_->fileName(), WriteFailureReason(*file_))));
        return;
    }
    // Counted here rather than taken from Qt's progress signal, which Qt holds back while data
    // comes in quick succession and so can lag behind a transfer that then stalls.
    received_ += data.size();
    // Time spent writing is no silence of the server's.
    silence_.start();
    const QVariant length = reply_->header(QNetworkRequest::ContentLengthHeader);
    emit ReceivingProgressed(received_, length.isValid() ? length.toLongLong() : -1);
}

void URLConnection::transferFinished() {
    if (writingHeld_) {
        silence_.stop();
        finishedWhileHeld_ = true;
        return;
    }
    writeArrived();
    silence_.stop();
    if (!reply_) {
        return;
    }
    // The error first: a refused redirect leaves the redirect's status behind.
    if (reply_->error() != QNetworkReply::NoError && !isStatusError(*reply_)) {
        fail(std::make_exception_ptr(NetworkException(failureOf(*reply_, address_, answered_))));
        return;
    }
    // Named as the address that answered, which a redirect makes another than the one asked.
    const QString answerer = reply_->url().toString();
    const QVariant status = statusOf(*reply_);
    const int code = status.toInt();
    if (status.isValid() && !isSuccess(code)) {
        fail(std::make_exception_ptr(statusFailure(*reply_)));
        return;
    }
    // No body is no archive, and must not take the place of the one there may be.
    if (received_ == 0) {
        fail(std::make_exception_ptr(
            NetworkException(QStringLiteral("%1 sent an empty file; nothing was saved.").arg(answerer))));
        return;
    }
    reply_->deleteLater();
    reply_ = nullptr;
    const QString target = file_->fileName();
    const bool saved = file_->commit();
    const QString why = WriteFailureReason(*file_);
    file_.reset();
    if (!saved) {
        emit Error(std::make_exception_ptr(writeFailure(target, why)));
        return;
    }
    emit FileReceived(address_, code, target);
}

void URLConnection::silenceLasted() {
    const QString silent = reply_->url().toString();
    fail(std::make_exception_ptr(NetworkException(
        answered_ ? QStringLiteral("The answer from %1 broke off: nothing more arrived within %2 seconds.")
                        .arg(silent, seconds(timeout_))
                  : noAnswerWithin(silent, timeout_))));
}

void URLConnection::fail(std::exception_ptr failure) {
    Disconnect();
    emit Error(failure);
}

} // namespace platform
