/*
 * Starts the program inside an exception reporter, all before Qt's event loop runs. The file types
 * come first, since the App takes them over when made; then come its version data, the menu
 * handlers, the first main window and the Opening event.
 */
#include "app/startup.h"

#include "app/app.h"
#include "gradesheets/window1.h"

#include <QAction>
#include <QApplication>
#include <QTimer>

#include <memory>

namespace app {

StartupSteps defaultStartupSteps() {
    return StartupSteps{.initFileTypes = InitInputFileTypes};
}

void InstallMenuHandlers(App& app) {
    struct Binding {
        const char* item;
        bool (App::*handler)();
    };
    static constexpr Binding kBindings[] = {
        {"FileOpen", &App::_FileOpen_Action},
        {"Checkforupdates", &App::_Checkforupdates_Action},
        {"FileNew", &App::_FileNew_Action},
    };
    for (const Binding& b : kBindings) {
        QAction* item = app.menu().item(QString::fromLatin1(b.item));
        // Each command runs under the App's reporter, so its exception is reported instead of
        // leaving the slot; the action is the connection's context, so the connection goes with
        // it.
        QObject::connect(item, &QAction::triggered, item,
                         [&app, handler = b.handler] { app.exceptions().run([&] { (app.*handler)(); }); });
    }
}

int AppMain(platform::Services services, const StartupSteps& steps) {
    // Qt needs no runtime, class registration, plug-in resolution or graphics-driver check of
    // ours; high-DPI scaling is on by default in Qt 6 and the palette follows the system theme.
    platform::ExceptionReporter startupReporter(services.dialogs);
    std::unique_ptr<App> app;
    const bool started = startupReporter.run([&] {
        FileTypes fileTypes;
        steps.initFileTypes(fileTypes);
        app = std::make_unique<App>(services, std::move(fileTypes));
        app->setVersionData(VersionData{2, 5, 0, 0, 2, QStringLiteral("2023"), {}, {}});
        InstallMenuHandlers(*app);
        app->ImplicitWindow1();
        app->Event_Opening();
    });
    if (!started) {
        // A start-up failure ends the program here, without an event loop.
        return 1;
    }
    return QApplication::exec();
}

} // namespace app
