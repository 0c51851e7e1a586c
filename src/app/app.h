#pragma once

#include "app/filetypes.h"
#include "app/menu.h"
#include "platform/exceptionreporter.h"
#include "platform/implicitwindow.h"
#include "platform/services.h"
#include "update/updatesettings.h"

#include <QString>

#include <cstdint>

namespace gradesheets {
class Window1;
}
namespace platform {
class Network;
class Shell;
} // namespace platform
namespace update {
class WindowDownload;
}

namespace app {

struct VersionData {
    std::int64_t MajorVersion = 0;
    std::int64_t MinorVersion = 0;
    std::int64_t BugVersion = 0;
    std::int64_t NonReleaseVersion = 0;
    std::int64_t StageCode = 0; // 2: beta
    QString LongVersion;
    QString ShortVersion;
    QString PackageInfo;
};

// The application object: lives for the whole run, owns the menu, the seams handed to the
// windows and the accessors of the windows' one instance each.
class App final {
public:
    explicit App(platform::Services services, FileTypes fileTypes = {});
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // Raised once the application has started.
    void Event_Opening();

    // Menu handlers; each returns false.
    bool _FileOpen_Action();
    bool _Checkforupdates_Action();
    bool _FileNew_Action();

    bool IsEventImplemented(const QString& eventName) const;

    void setVersionData(VersionData data) { versionData_ = std::move(data); }
    const VersionData& versionData() const { return versionData_; }

    // Application-wide texts, empty until Event_Opening has run.
    const QString& LineEnd() const { return lineEnd_; }
    const QString& ApplicationName() const { return applicationName_; }

    // The page setup last confirmed in this run, offered to every later print from any main
    // window; empty until then.
    QString PrinterSettings;

    Menu& menu() { return menu_; }
    platform::Services& services() { return services_; }
    platform::ExceptionReporter& exceptions() { return reporter_; }
    const FileTypes& fileTypes() const { return fileTypes_; }

    // The main window: the open one, or a new one made, built and shown.
    gradesheets::Window1& ImplicitWindow1();
    gradesheets::Window1* openWindow1() const;

    // The update window: the open one, or a new one made, built (running the version check)
    // and shown.
    update::WindowDownload& ImplicitWindowDownload();
    update::WindowDownload* openWindowDownload() const;

    update::UpdateSettings& updateSettings() { return updateSettings_; }
    update::UpdateTexts& updateTexts() { return updateTexts_; }
    platform::Network& network() const;
    platform::Shell& shell() const;

private:
    platform::Services services_;
    platform::ExceptionReporter reporter_;
    Menu menu_;
    VersionData versionData_;
    FileTypes fileTypes_;
    QString lineEnd_;
    QString applicationName_;
    platform::ImplicitWindow<gradesheets::Window1> window1_;
    update::UpdateSettings updateSettings_;
    update::UpdateTexts updateTexts_;
    platform::ImplicitWindow<update::WindowDownload> windowDownload_;
};

} // namespace app
