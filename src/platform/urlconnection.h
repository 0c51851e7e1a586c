#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>
#include <exception>
#include <memory>

class QNetworkAccessManager;
class QNetworkReply;
class QSaveFile;

namespace platform {

class Network;

// An HTTP connection: a blocking request that returns the answer, and a transfer into a file
// that reports through signals on the main thread. Certificates are always validated.
class URLConnection : public QObject {
    Q_OBJECT
public:
    // Whether an HTTP status reports success (2xx).
    static bool isSuccess(int status) { return status >= 200 && status < 300; }

    struct Answer {
        int status = 0;
        QByteArray body;
        bool succeeded() const { return isSuccess(status); }
    };

    explicit URLConnection(Network& network, QObject* parent = nullptr);
    ~URLConnection() override;

    // Blocks until the answer has arrived or the time is up; timers and painting go on meanwhile,
    // user input waits. A complete answer is returned, whatever its status; a request that gets
    // none, or only part of one (refused, timed out, cut short, certificate not trusted, a redirect
    // refused), raises NetworkException. An answer longer than kMaxSyncAnswerBytes is refused the
    // same way.
    Answer SendSync(const QString& method, const QString& address, std::chrono::milliseconds timeout);
    static constexpr qint64 kMaxSyncAnswerBytes = 64 * 1024;

    // Starts a transfer of the answer into the file target and returns at once; a running
    // transfer is stopped first. The data goes to a temporary file beside the target, which
    // replaces the target only once a successful answer with a body has arrived in full; an
    // answer without one is an Error, and an error status one as soon as its head arrives.
    // timeout limits a silence, not the whole transfer: any stretch with nothing arriving,
    // redirects included.
    void Send(const QString& method, const QString& address, const QString& target,
              std::chrono::milliseconds timeout);

    // Stops a running transfer and discards what it had written.
    void Disconnect();

    // How much of a transfer Qt holds in memory before it stops reading from the network until
    // the program has written what arrived: a disk slower than the network costs no more.
    static constexpr qint64 kReadBufferBytes = 4 * 1024 * 1024;
    // Data that has arrived and waits to be written.
    qint64 bytesWaiting() const;
    // Holds up the writing, as a stalled disk would; lets a test show that the data waiting
    // stays within kReadBufferBytes.
    void setWritingHeld(bool held);

signals:
    // total is -1 while the server has not announced it.
    void ReceivingProgressed(qint64 received, qint64 total);
    void FileReceived(const QString& address, int status, const QString& file);
    // A transfer that ended without a file: a NetworkException or an IOException.
    void Error(std::exception_ptr failure);

private:
    QNetworkAccessManager& manager();
    void headArrived();
    void writeArrived();
    void transferFinished();
    void silenceLasted();
    void fail(std::exception_ptr failure);

    Network& network_;
    std::unique_ptr<QNetworkAccessManager> manager_;
    QNetworkReply* reply_ = nullptr;
    std::unique_ptr<QSaveFile> file_;
    QString address_;
    std::chrono::milliseconds timeout_{0};
    // Qt's own transfer time-out lapses once it has followed a redirect.
    QTimer silence_;
    // Whether the address now asked has sent the head of its answer.
    bool answered_ = false;
    qint64 received_ = 0;
    bool writingHeld_ = false;
    bool finishedWhileHeld_ = false;
};

} // namespace platform
