/*
 * Builds the Qt application and its Qt-backed dialog, printing, network and shell services, then
 * runs the program with them and returns its exit code.
 */
#include "app/startup.h"
#include "platform/qtdialogs.h"
#include "platform/qtnetwork.h"
#include "platform/qtprinting.h"
#include "platform/qtshell.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    platform::QtDialogs dialogs;
    platform::QtPrinting printing;
    platform::QtNetwork network;
    platform::QtShell shell;
    return app::AppMain(
        platform::Services{.dialogs = dialogs, .printing = printing, .network = &network, .shell = &shell});
}
