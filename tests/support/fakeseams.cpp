/*
 * Test doubles for the network and shell. The network's access managers add the test's
 * certificates to every request, and the shell records opened paths and answers with a chosen
 * result.
 */
#include "support/fakeseams.h"

#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QSslConfiguration>

namespace testing {
namespace {

class TrustingAccessManager final : public QNetworkAccessManager {
public:
    explicit TrustingAccessManager(QList<QSslCertificate> trusted) : trusted_(std::move(trusted)) {}

protected:
    QNetworkReply* createRequest(Operation op, const QNetworkRequest& original, QIODevice* data) override {
        // The request is copied because the original is const; the test's certificates are added
        // to the configured ones, not put in their place.
        QNetworkRequest request(original);
        QSslConfiguration config = request.sslConfiguration();
        config.addCaCertificates(trusted_);
        request.setSslConfiguration(config);
        return QNetworkAccessManager::createRequest(op, request, data);
    }

private:
    QList<QSslCertificate> trusted_;
};

} // namespace

std::unique_ptr<QNetworkAccessManager> FakeNetwork::makeAccessManager() {
    return std::make_unique<TrustingAccessManager>(trusted);
}

bool FakeShell::openWithDefaultApplication(const QString& path) {
    opened << path;
    return openSucceeds;
}

} // namespace testing
