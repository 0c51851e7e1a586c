#pragma once

#include "app/app.h"
#include "support/scripteddialogs.h"

#include <memory>

namespace testing {

// A started application whose seams answer from scripts.
class TestApp final {
public:
    TestApp();
    ~TestApp();

    ScriptedDialogs dialogs;

    platform::Services services();
    app::App& app() { return *app_; }

    // Triggers the menu item of that name, as a user choosing it would.
    void trigger(const QString& itemName);

private:
    std::unique_ptr<app::App> app_;
};

} // namespace testing
