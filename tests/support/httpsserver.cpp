/*
 * Runs a local HTTPS test server on a system-chosen loopback port and answers each request by its
 * path from a route table. It reads the request head and records the path. It then answers at
 * once, stays silent, streams a generated body of any size, trickles a body in parts on a timer,
 * or sends a prefix and holds the rest until release. Each socket is parented to the server and
 * deleted once it disconnects.
 */
#include "support/httpsserver.h"

#include <QFile>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslSocket>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <utility>

namespace testing {
namespace {

// A missing certificate or key throws, so a misconfigured test fails at construction and not with
// a handshake error.
QByteArray readFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        throw std::runtime_error("test certificate missing: " + path.toStdString());
    }
    return f.readAll();
}

// A status it does not name goes without a reason phrase, as some servers send it.
QByteArray reasonFor(int status) {
    switch (status) {
    case 200:
        return "OK";
    case 204:
        return "No Content";
    case 302:
        return "Found";
    case 404:
        return "Not Found";
    default:
        return {};
    }
}

} // namespace

HttpsServer::HttpsServer(const QString& certificateFile, const QString& keyFile) {
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    config.setLocalCertificate(QSslCertificate(readFile(certificateFile), QSsl::Pem));
    config.setPrivateKey(QSslKey(readFile(keyFile), QSsl::Ec, QSsl::Pem));
    // Clients are not asked for certificates.
    config.setPeerVerifyMode(QSslSocket::VerifyNone);
    server_.setSslConfiguration(config);
    connect(&server_, &QSslServer::startedEncryptionHandshake, this, &HttpsServer::connectionStarted);
    connect(&server_, &QTcpServer::pendingConnectionAvailable, this, [this] {
        // Drains every pending connection, since one notification can stand for several.
        while (QTcpSocket* s = server_.nextPendingConnection()) {
            serve(static_cast<QSslSocket*>(s));
        }
    });
    // Port 0 lets the system choose a free port; folderUrl reads it back.
    if (!server_.listen(QHostAddress::LocalHost, 0)) {
        throw std::runtime_error("test server could not listen");
    }
}

HttpsServer::~HttpsServer() = default;

void HttpsServer::offerHttp2() {
    QSslConfiguration config = server_.sslConfiguration();
    config.setAllowedNextProtocols(
        {QSslConfiguration::ALPNProtocolHTTP2, QSslConfiguration::NextProtocolHttp1_1});
    server_.setSslConfiguration(config);
}

QString HttpsServer::folderUrl() const {
    return QStringLiteral("https://127.0.0.1:%1%2").arg(server_.serverPort()).arg(folderPath({}));
}

QString HttpsServer::folderPath(const QString& name) {
    return QStringLiteral("/classes/programs/") + name;
}

void HttpsServer::serve(QSslSocket* socket) {
    socket->setParent(this);
    connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
    auto buffer = std::make_shared<QByteArray>();
    connect(socket, &QSslSocket::readyRead, this, [this, socket, buffer] {
        // headComplete is taken before appending, so only the read that first completes the head
        // triggers an answer; later bytes on the same socket are ignored.
        const bool headComplete = buffer->contains("\r\n\r\n");
        *buffer += socket->readAll();
        const qsizetype end = buffer->indexOf("\r\n\r\n");
        if (!headComplete && end >= 0) {
            answer(socket, buffer->left(end));
        }
    });
}

void HttpsServer::answer(QSslSocket* socket, const QByteArray& head) {
    // Field 1 of the request line is the path; a line with no space yields an empty path through
    // value().
    const QList<QByteArray> requestLine = head.left(head.indexOf("\r\n")).split(' ');
    const QString path = QString::fromLatin1(requestLine.value(1));
    requests << path;
    const Route r = routes_.value(path, Route{.status = 404, .body = "Not found"});
    // A silent route sends nothing and leaves the socket open, so the client waits until its own
    // time-out.
    if (r.silent) {
        return;
    }
    // Streamed routes advertise their generated size, not the stored body's.
    const qint64 length = r.streamBytes >= 0 ? r.streamBytes : r.body.size();
    QByteArray response = "HTTP/1.1 " + QByteArray::number(r.status) + ' ' + reasonFor(r.status) +
                          "\r\nContent-Type: text/plain\r\nContent-Length: " + QByteArray::number(length) +
                          "\r\nConnection: close\r\n";
    if (!r.location.isEmpty()) {
        response += "Location: " + r.location + "\r\n";
    }
    response += "\r\n";
    if (r.streamBytes >= 0) {
        socket->write(response);
        stream(socket, r.streamBytes);
        return;
    }
    if (r.trickleMs >= 0) {
        socket->write(response);
        trickle(socket, r.body, r.trickleMs);
        return;
    }
    // A negative holdAfter means no hold: the whole body is sent and the socket closed.
    if (r.holdAfter < 0) {
        socket->write(response + r.body);
        socket->disconnectFromHost();
        return;
    }
    // With holdAfter 10, the head and the first 10 body bytes go out; the rest waits in held_ for
    // release, or the connection drops there when dropAtHold is set.
    socket->write(response + r.body.left(r.holdAfter));
    if (r.dropAtHold) {
        socket->flush();
        socket->disconnectFromHost();
        return;
    }
    held_.append({socket, r.body.mid(r.holdAfter)});
}

QByteArray HttpsServer::generatedBytes(qint64 offset, qint64 size) {
    QByteArray bytes(size, '\0');
    for (qint64 i = 0; i < size; ++i) {
        // Byte i of the stream is (offset + i) modulo 251, so a client can check any received
        // range against generatedBytes with the same offset.
        bytes[i] = char((offset + i) % 251);
    }
    return bytes;
}

void HttpsServer::stream(QSslSocket* socket, qint64 size) {
    // Topped up whenever the socket's buffers run low, so the server keeps only a little in
    // memory however long the body.
    // A whole number of the pattern's 251-byte periods, so every chunk starts alike.
    static constexpr qint64 kChunk = 251 * 4096;
    static const QByteArray chunk = generatedBytes(0, kChunk);
    auto sent = std::make_shared<qint64>(0);
    const auto topUp = [this, socket, size, sent] {
        // Writes only while less than one chunk is queued, counting plain and encrypted buffers,
        // and resumes on each encryptedBytesWritten.
        while (*sent < size && socket->bytesToWrite() + socket->encryptedBytesToWrite() < kChunk) {
            const qint64 n = std::min(kChunk, size - *sent);
            socket->write(chunk.constData(), n);
            *sent += n;
            streamedBytes += n;
            // disconnectFromHost waits for the queued bytes to be written before closing.
            if (*sent == size) {
                socket->disconnectFromHost();
            }
        }
    };
    connect(socket, &QSslSocket::encryptedBytesWritten, this, topUp);
    topUp();
}

void HttpsServer::trickle(QSslSocket* socket, const QByteArray& body, int intervalMs) {
    auto* timer = new QTimer(socket);
    auto sent = std::make_shared<int>(0);
    const auto next = [socket, body, timer, sent] {
        // The last part takes the remainder: a 10-byte body with kTrickleParts of 3 goes out as 3,
        // 3 and 4 bytes.
        const qsizetype part = body.size() / kTrickleParts;
        const bool last = ++*sent == kTrickleParts;
        socket->write(body.mid((*sent - 1) * part, last ? -1 : part));
        if (last) {
            timer->stop();
            socket->disconnectFromHost();
        }
    };
    connect(timer, &QTimer::timeout, socket, next);
    // The first part goes out at once; the timer, owned by the socket, sends each further part
    // every intervalMs.
    next();
    timer->start(intervalMs);
}

void HttpsServer::release() {
    // The held list is taken out first, so each hold is released once; sockets that no longer
    // exist or are no longer connected are skipped.
    for (const Held& h : std::exchange(held_, {})) {
        if (h.socket && h.socket->state() == QAbstractSocket::ConnectedState) {
            h.socket->write(h.rest);
            h.socket->disconnectFromHost();
        }
    }
}

} // namespace testing
