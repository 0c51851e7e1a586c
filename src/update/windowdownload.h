#pragma once

#include "platform/desktopwindow.h"
#include "update/connectionwrapper.h"

#include <QString>

#include <exception>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace app {
class App;
}

namespace update {

// The update window: says whether a newer release is published and, when one is, downloads it
// to the desktop and opens it.
class WindowDownload final : public platform::DesktopWindow {
    Q_OBJECT
public:
    // The connection of the release download, and the one of the version request.
    class _wrapper_FileDownloader final : public ConnectionWrapper {
    public:
        using ConnectionWrapper::ConnectionWrapper;
    };
    class _wrapper_Checker final : public ConnectionWrapper {
    public:
        using ConnectionWrapper::ConnectionWrapper;
    };

    explicit WindowDownload(app::App& app);
    ~WindowDownload() override;

    // Controls and connection objects, reached by name.
    QProgressBar* ProgressBar1() const;              // the download's progress, shown while it runs
    QLabel* StaticText2() const;                     // the "Downloading to desktop..." notice
    QLabel* StaticText1() const;                     // the message: what the version check found
    QPushButton* PushButton1() const;                // "Close", or "Later" when a download is offered
    QPushButton* PushButton2() const;                // "Download", the default button, shown when offered
    QLabel* StaticText3() const;                     // the product name, in bold
    QLineEdit* EditField1() const;                   // the update folder's address; never read back
    QLabel* Label1() const;                          // the credit at the top right
    platform::URLConnection* FileDownloader() const; // the connection that downloads the release
    platform::URLConnection* Checker() const;        // the connection that asks for the version

    // Control and connection events.
    void PushButton1_Pressed(QPushButton* button);
    void PushButton2_Pressed(QPushButton* button);
    void FileDownloader_FileReceived(platform::URLConnection* connection, const QString& address, int status,
                                     const QString& file);
    void FileDownloader_ReceivingProgressed(platform::URLConnection* connection, qint64 received,
                                            qint64 total);

    bool IsEventImplemented(const QString& eventName) const;

protected:
    void CreateControls() override;
    void Layout() override;
    void Event_Opening() override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void _CreateControls0();
    void bindEvents();
    // Back to the offered state once no transfer runs, so "Download" reads as a retry.
    void hideDownloadProgress();

    app::App& app_;
};

} // namespace update
