#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSslServer>
#include <QStringList>

class QSslSocket;

namespace testing {

// A small HTTPS server on 127.0.0.1 that answers GET requests from a table of routes.
class HttpsServer final : public QObject {
    Q_OBJECT
public:
    struct Route {
        int status = 200;
        QByteArray body{};
        // Sends this many bytes of the body, then holds the rest until release(); -1: all at once.
        qsizetype holdAfter = -1;
        // With holdAfter: drops the connection there instead of holding.
        bool dropAtHold = false;
        // Never answers.
        bool silent = false;
        // Sent as the Location header, for a redirect.
        QByteArray location{};
        // Sends the body in kTrickleParts parts, one every this many milliseconds; -1: all at once.
        int trickleMs = -1;
        // In place of body: this many bytes of generatedBytes(), sent as fast as the client
        // takes them and never held whole.
        qint64 streamBytes = -1;
    };

    static constexpr int kTrickleParts = 8;

    // The content of a streamed body from offset on.
    static QByteArray generatedBytes(qint64 offset, qint64 size);

    // The certificate and key files (PEM) the server presents.
    HttpsServer(const QString& certificateFile, const QString& keyFile);
    ~HttpsServer() override;

    // The update folder's address on this server, ending in a slash.
    QString folderUrl() const;
    // A path inside the update folder.
    static QString folderPath(const QString& name);

    // Offers HTTP/2 besides HTTP/1.1 to the connections from now on, as servers on the web do.
    // It speaks only HTTP/1.1: a client that takes HTTP/2 gets no answer it can read.
    void offerHttp2();

    void route(const QString& path, Route route) { routes_.insert(path, std::move(route)); }
    // Sends the rest of every held answer.
    void release();

    // The paths requested so far, in order.
    QStringList requests;
    // Bytes of streamed bodies handed to the network so far.
    qint64 streamedBytes = 0;

signals:
    // A client has connected; its handshake has yet to succeed.
    void connectionStarted();

private:
    struct Held {
        QPointer<QSslSocket> socket;
        QByteArray rest;
    };
    void serve(QSslSocket* socket);
    void answer(QSslSocket* socket, const QByteArray& head);
    void stream(QSslSocket* socket, qint64 size);
    void trickle(QSslSocket* socket, const QByteArray& body, int intervalMs);

    QSslServer server_;
    QHash<QString, Route> routes_;
    QList<Held> held_;
};

} // namespace testing
