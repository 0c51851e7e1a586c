#pragma once

#include <memory>

class QNetworkAccessManager;

namespace platform {

// The network as the update check sees it, handed in so tests can run against a local server.
class Network {
public:
    virtual ~Network() = default;

    // Whether a network connection is available at all.
    virtual bool IsConnected() = 0;

    // A new access manager for one connection object; tests give one that trusts their server.
    virtual std::unique_ptr<QNetworkAccessManager> makeAccessManager() = 0;
};

} // namespace platform
