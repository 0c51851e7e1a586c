#include "platform/qtnetwork.h"

#include <QNetworkAccessManager>
#include <QNetworkInformation>
#include <QNetworkInterface>

#include <algorithm>

namespace platform {
namespace {

bool anyInterfaceBesidesLoopbackUp() {
    const QList<QNetworkInterface> interfaces = QNetworkInterface::allInterfaces();
    return std::any_of(interfaces.begin(), interfaces.end(), [](const QNetworkInterface& i) {
        const auto flags = i.flags();
        return flags.testFlag(QNetworkInterface::IsUp) && flags.testFlag(QNetworkInterface::IsRunning) &&
               !flags.testFlag(QNetworkInterface::IsLoopBack);
    });
}

} // namespace

bool QtNetwork::IsConnected() {
    // The system's reachability answer counts where it knows one; without a backend, or when it
    // cannot tell, a running interface other than loopback is taken as a connection.
    if (QNetworkInformation::instance() ||
        QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability)) {
        switch (QNetworkInformation::instance()->reachability()) {
        case QNetworkInformation::Reachability::Online:
            return true;
        case QNetworkInformation::Reachability::Disconnected:
            return false;
        default:
            break;
        }
    }
    return anyInterfaceBesidesLoopbackUp();
}

std::unique_ptr<QNetworkAccessManager> QtNetwork::makeAccessManager() {
    return std::make_unique<QNetworkAccessManager>();
}

} // namespace platform
