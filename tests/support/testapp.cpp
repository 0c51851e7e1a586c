#include "support/testapp.h"

#include "app/startup.h"

#include <QAction>

namespace testing {

TestApp::TestApp(platform::Printing& printingOverride) : printing_(&printingOverride) {
    app::FileTypes fileTypes;
    app::InitInputFileTypes(fileTypes);
    app_ = std::make_unique<app::App>(services(), std::move(fileTypes));
    app::InstallMenuHandlers(*app_);
    app_->Event_Opening();
}

TestApp::TestApp() : TestApp(printing) {}

TestApp::~TestApp() = default;

platform::Services TestApp::services() {
    return platform::Services{.dialogs = dialogs, .printing = *printing_, .network = &network, .shell = &shell};
}

void TestApp::trigger(const QString& itemName) { app_->menu().item(itemName)->trigger(); }

} // namespace testing
