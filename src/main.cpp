#include "app/startup.h"
#include "platform/qtdialogs.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    platform::QtDialogs dialogs;
    return app::AppMain(platform::Services{.dialogs = dialogs});
}
