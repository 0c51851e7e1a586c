#include "app/startup.h"
#include "platform/qtdialogs.h"
#include "platform/qtprinting.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    platform::QtDialogs dialogs;
    platform::QtPrinting printing;
    return app::AppMain(platform::Services{.dialogs = dialogs, .printing = printing});
}
