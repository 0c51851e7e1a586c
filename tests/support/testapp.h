#pragma once

#include "app/app.h"
#include "support/fakeseams.h"
#include "support/recordingprinting.h"
#include "support/scripteddialogs.h"

#include <QStringList>

#include <memory>

namespace platform {
class ListBox;
}

namespace testing {

// Closes every window and lets them go, so each test starts from nothing on screen.
void closeAllWindows();

// Every row of a list, in order.
QStringList rowsOf(const platform::ListBox* list);

// A started application whose seams answer from scripts.
class TestApp final {
public:
    TestApp();
    // Prints through the given printing instead of the recording one.
    explicit TestApp(platform::Printing& printingOverride);
    ~TestApp();

    ScriptedDialogs dialogs;
    RecordingPrinting printing;
    FakeNetwork network;
    FakeShell shell;

    platform::Services services();
    app::App& app() { return *app_; }

    // Triggers the menu item of that name, as a user choosing it would.
    void trigger(const QString& itemName);

private:
    platform::Printing* printing_;
    std::unique_ptr<app::App> app_;
};

} // namespace testing
