/*
 * Declares the Qt Network implementation: reachability with an interface fallback, and new access
 * managers.
 */
#pragma once

#include "platform/network.h"

namespace platform {

class QtNetwork final : public Network {
public:
    bool IsConnected() override;
    std::unique_ptr<QNetworkAccessManager> makeAccessManager() override;
};

} // namespace platform
