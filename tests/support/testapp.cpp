/*
 * Builds a started application over scripted seams: the constructor registers the input file
 * types, creates App with services(), installs menu handlers and sends the opening event, in that
 * order.
 */
#include "support/testapp.h"

#include "app/startup.h"
#include "platform/listbox.h"

#include <QAction>
#include <QApplication>

namespace testing {

void closeAllWindows() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        w->close();
    }
    // Runs pending deferred deletes now, so closed windows are destroyed before the next test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QStringList rowsOf(const platform::ListBox* list) {
    QStringList rows;
    for (qsizetype i = 0; i < list->RowCount(); ++i) {
        rows << list->CellTextAt(i);
    }
    return rows;
}

TestApp::TestApp(platform::Printing& printingOverride) : printing_(&printingOverride) {
    app::FileTypes fileTypes;
    app::InitInputFileTypes(fileTypes);
    app_ = std::make_unique<app::App>(services(), std::move(fileTypes));
    app::InstallMenuHandlers(*app_);
    app_->Event_Opening();
}

TestApp::TestApp() : TestApp(printing) {}

TestApp::~TestApp() = default;

// Built anew on each call; printing_ points at the override or at the recording member.
platform::Services TestApp::services() {
    return platform::Services{
        .dialogs = dialogs, .printing = *printing_, .network = &network, .shell = &shell};
}

void TestApp::trigger(const QString& itemName) {
    app_->menu().item(itemName)->trigger();
}

} // namespace testing
