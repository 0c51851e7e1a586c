#pragma once

#include "platform/network.h"
#include "platform/shell.h"

#include <QList>
#include <QSslCertificate>
#include <QStringList>

namespace testing {

// A network whose availability the test sets; its connections trust the given certificates
// besides the system's, so a test server's certificate is trusted by the test alone.
class FakeNetwork final : public platform::Network {
public:
    bool connected = true;
    QList<QSslCertificate> trusted;

    bool IsConnected() override { return connected; }
    std::unique_ptr<QNetworkAccessManager> makeAccessManager() override;
};

// A desktop in a folder of the test's choosing; opened files are recorded instead.
class FakeShell final : public platform::Shell {
public:
    QString folder;
    bool dark = false;
    bool openSucceeds = true;
    QStringList opened;

    QString desktopFolder() override { return folder; }
    bool openWithDefaultApplication(const QString& path) override;
    bool darkAppearance() override { return dark; }
};

} // namespace testing
