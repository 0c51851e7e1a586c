/*
 * Implements the application object. It keeps the injected services, an exception reporter on
 * their dialogs and the file types, and holds the main and update windows in ImplicitWindow
 * holders that make a window only when one is asked for. Menu handlers bring their window to the
 * front and return false. The network and shell accessors throw NilObjectException when that
 * service was not supplied.
 */
#include "app/app.h"

#include "gradesheets/window1.h"
#include "platform/exceptions.h"
#include "platform/textops.h"
#include "update/windowdownload.h"

namespace app {

// The factories capture this, so each window they make is handed the App itself.
App::App(platform::Services services, FileTypes fileTypes)
    : services_(services), reporter_(services.dialogs), fileTypes_(std::move(fileTypes)),
      window1_([this] { return std::make_unique<gradesheets::Window1>(*this); }),
      windowDownload_([this] { return std::make_unique<update::WindowDownload>(*this); }) {}

App::~App() = default;

void App::Event_Opening() {
    lineEnd_ = platform::EndOfLineWindows();
    applicationName_ = QStringLiteral("Tolvane");
}

bool App::_FileNew_Action() {
    gradesheets::Window1& window = ImplicitWindow1();
    window.show();
    // show alone can leave an already open window behind others; raise and activateWindow bring it
    // forward with focus.
    window.raise();
    window.activateWindow();
    return false;
}

bool App::_FileOpen_Action() {
    ImplicitWindow1().processopen();
    return false;
}

bool App::_Checkforupdates_Action() {
    update::WindowDownload& window = ImplicitWindowDownload();
    window.show();
    window.raise();
    window.activateWindow();
    return false;
}

bool App::IsEventImplemented(const QString& eventName) const {
    return eventName == QLatin1String("Opening");
}

gradesheets::Window1& App::ImplicitWindow1() {
    return window1_.get();
}

gradesheets::Window1* App::openWindow1() const {
    return window1_.lookup();
}

update::WindowDownload& App::ImplicitWindowDownload() {
    return windowDownload_.get();
}

update::WindowDownload* App::openWindowDownload() const {
    return windowDownload_.lookup();
}

platform::Network& App::network() const {
    if (!services_.network) {
        throw platform::NilObjectException(QStringLiteral("The program was started without network access."));
    }
    return *services_.network;
}

platform::Shell& App::shell() const {
    if (!services_.shell) {
        throw platform::NilObjectException(QStringLiteral("The program was started without desktop access."));
    }
    return *services_.shell;
}

} // namespace app
